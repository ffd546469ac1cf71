#include "world/objects/BodyContacts.h"

#include <cmath>

#include "physics/Contact.h"
#include "physics/RigidBody.h"

namespace world {

namespace {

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
            physics::Manifold* m = c->getManifold(i);
            if (m && m->isTouching() && visit(m->normal->x * away, m->normal->y * away, m->normal->z * away))
                return true;
        }
    }
    return false;
}

}  // namespace

bool BodyContacts::anyNormal(const physics::RigidBody& body, const Visit& visit) {
    return forEachBodyNormal(body, visit);
}

bool BodyContacts::faces(const physics::RigidBody& body, double vx, double vy, double vz, double cosine) {
    const double vl = std::sqrt(vx * vx + vy * vy + vz * vz);
    return forEachBodyNormal(body, [&](double nx, double ny, double nz) {
        return nx * vx + ny * vy + nz * vz > cosine * std::sqrt(nx * nx + ny * ny + nz * nz) * vl;
    });
}

bool BodyContacts::restsOn(const physics::RigidBody& body, double gravity,
                           const std::function<void(double, double, double)>& seen) {
    const double s = bodyContactSign(gravity);
    double lastX = 0, lastY = 0;
    return forEachBodyNormal(body, [&](double nx, double ny, double nz) {
        if (seen) seen(nx, ny, nz);
        if (std::abs(nz) > 0.5 && bodyContactSign(nz) == s) return true;
        if (std::abs(nx) > 0.5) {
            if (bodyContactSign(nx) == -lastX) return true;
            lastX = bodyContactSign(nx);
        }
        if (std::abs(ny) > 0.5) {
            if (bodyContactSign(ny) == -lastY) return true;
            lastY = bodyContactSign(ny);
        }
        return false;
    });
}

}  // namespace world
