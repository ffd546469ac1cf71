/*
 * Answers questions about the directions in which a body is touched, from the normals of its
 * touching contacts. A single walk over the body's contact list feeds all of the tests, either
 * directly or through a gathered Normals copy. Both routes share the same predicates, so they
 * agree as long as the contacts do not change. The walk ends as soon as a predicate answers true,
 * and that true is also its result.
 */
#include "world/objects/BodyContacts.h"

#include <cmath>

#include "physics/Contact.h"
#include "physics/RigidBody.h"

namespace world {

namespace {

// Zero has a sign of its own, 0, which keeps it from matching a normal's 1 or -1 in RestTest.
double bodyContactSign(double v) {
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

// The walk itself, with the visitor inlined: loose items ask it twice per update each.
template <class Visitor>
bool forEachBodyNormal(const physics::RigidBody& body, Visitor&& visit) {
    for (physics::Contact* c = body.firstContact(); c; c = c->nextOf(&body)) {
        if (!c->isTouching() || !c->otherOf(&body)) continue;
        // The kit's normals point from the contact's second body toward its first.
        const double away = c->sideOf(&body) == 0 ? -1.0 : 1.0;
        for (int32_t i = 0; i < c->getNumManifolds(); ++i) {
            const physics::Contact::ManifoldState* m = c->manifoldState(i);
            if (m && m->isTouching() && visit(m->nx * away, m->ny * away, m->nz * away)) return true;
        }
    }
    return false;
}

// The resting rule over normals in their order: one along gravity's sign, or two opposite
// sideways ones.
class RestTest {
public:
    // With gravity 0 the vertical rule cannot match, since a normal past 0.5 has sign 1 or -1;
    // wedging alone then counts as rest.
    explicit RestTest(double gravity) : s_(bodyContactSign(gravity)) {}
    // Keeps state between calls, so a new walk needs a new RestTest. (0.8, 0, 0) stores lastX_ =
    // 1, and a later (-0.9, 0, 0) has sign -1 and answers true. The starting 0 matches neither
    // side.
    bool operator()(double nx, double ny, double nz) {
        if (std::abs(nz) > 0.5 && bodyContactSign(nz) == s_) return true;
        if (std::abs(nx) > 0.5) {
            if (bodyContactSign(nx) == -lastX_) return true;
            lastX_ = bodyContactSign(nx);
        }
        if (std::abs(ny) > 0.5) {
            if (bodyContactSign(ny) == -lastY_) return true;
            lastY_ = bodyContactSign(ny);
        }
        return false;
    }

private:
    double s_, lastX_ = 0, lastY_ = 0;
};

// Whether n faces v: n . v > cosine x |n| x |v|, with |v| given.
bool facing(double nx, double ny, double nz, double vx, double vy, double vz, double vl, double cosine) {
    return nx * vx + ny * vy + nz * vz > cosine * std::sqrt(nx * nx + ny * ny + nz * nz) * vl;
}

}  // namespace

bool BodyContacts::anyNormal(const physics::RigidBody& body, const Visit& visit) {
    return forEachBodyNormal(body, visit);
}

bool BodyContacts::faces(const physics::RigidBody& body, double vx, double vy, double vz, double cosine) {
    // A zero direction faces nothing: both sides of the comparison become 0 and the test is
    // strict.
    const double vl = std::sqrt(vx * vx + vy * vy + vz * vz);
    return forEachBodyNormal(
        body, [&](double nx, double ny, double nz) { return facing(nx, ny, nz, vx, vy, vz, vl, cosine); });
}

bool BodyContacts::restsOn(const physics::RigidBody& body, double gravity,
                           const std::function<void(double, double, double)>& seen) {
    RestTest rests(gravity);
    return forEachBodyNormal(body, [&](double nx, double ny, double nz) {
        if (seen) seen(nx, ny, nz);
        return rests(nx, ny, nz);
    });
}

void BodyContacts::gather(const physics::RigidBody& body, Normals& out) {
    out.count = 0;
    // A ninth normal stops the walk, which makes whole false while count stays at 8; check whole
    // before using the list.
    out.whole = !forEachBodyNormal(body, [&out](double nx, double ny, double nz) {
        if (out.count == Normals::kMax) return true;
        double* n = out.n[out.count++];
        n[0] = nx, n[1] = ny, n[2] = nz;
        return false;
    });
}

bool BodyContacts::restsOn(const Normals& normals, double gravity) {
    RestTest rests(gravity);
    for (int i = 0; i < normals.count; ++i)
        if (rests(normals.n[i][0], normals.n[i][1], normals.n[i][2])) return true;
    return false;
}

bool BodyContacts::faces(const Normals& normals, double vx, double vy, double vz, double cosine) {
    const double vl = std::sqrt(vx * vx + vy * vy + vz * vz);
    for (int i = 0; i < normals.count; ++i)
        if (facing(normals.n[i][0], normals.n[i][1], normals.n[i][2], vx, vy, vz, vl, cosine)) return true;
    return false;
}

}  // namespace world
