#include "physics/BoxGeometry.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <utility>

#include "physics/RayCastHit.h"
#include "physics/Transform.h"
#include "runtime/ClassBuilder.h"

namespace physics {

BoxGeometry::BoxGeometry(double hx, double hy, double hz) : halfX(hx), halfY(hy), halfZ(hz) {}

int32_t BoxGeometry::type() const {
    return BOX;
}

std::unique_ptr<btCollisionShape> BoxGeometry::makeCollisionShape() const {
    // The box keeps its margin inside the half extents, so its faces lie where asked; a
    // thin box gets a margin that fits in it.
    auto shape = std::make_unique<btBoxShape>(btVector3(halfX, halfY, halfZ));
    return shape;
}

double BoxGeometry::volume() const {
    return 8 * halfX * halfY * halfZ;
}

bool BoxGeometry::isValid() const {
    return std::isfinite(halfX) && std::isfinite(halfY) && std::isfinite(halfZ) && halfX > 0 && halfY > 0 && halfZ > 0;
}

bool BoxGeometry::rayCast(Vec3* b, Vec3* e, Transform* t, RayCastHit* hit) const {
    if (!b || !e || !hit || !b->isFinite() || !e->isFinite() || !isValid()) return false;
    if (b->x == e->x && b->y == e->y && b->z == e->z) return false;
    static const Mat3 identity;
    const Mat3& r = t && t->rotation ? *t->rotation : identity;
    const double px = t && t->position ? t->position->x : 0, py = t && t->position ? t->position->y : 0,
                 pz = t && t->position ? t->position->z : 0;
    // The segment in the box's frame: the transposed rotation undoes the placement.
    const double bw[3] = {b->x - px, b->y - py, b->z - pz}, ew[3] = {e->x - px, e->y - py, e->z - pz};
    const double rows[3][3] = {{r.e00, r.e10, r.e20}, {r.e01, r.e11, r.e21}, {r.e02, r.e12, r.e22}};
    const double half[3] = {halfX, halfY, halfZ};
    double enter = 0, leave = 1;
    int face = -1;
    double faceSign = 0;
    for (int a = 0; a < 3; ++a) {
        const double from = rows[a][0] * bw[0] + rows[a][1] * bw[1] + rows[a][2] * bw[2];
        const double to = rows[a][0] * ew[0] + rows[a][1] * ew[1] + rows[a][2] * ew[2];
        const double d = to - from;
        if (d == 0) {
            if (from < -half[a] || from > half[a]) return false;
            continue;
        }
        double t0 = (-half[a] - from) / d, t1 = (half[a] - from) / d;
        double sign = -1;  // entering through the face on the minus side
        if (t0 > t1) std::swap(t0, t1), sign = 1;
        if (t0 > enter) enter = t0, face = a, faceSign = sign;
        if (t1 < leave) leave = t1;
        if (enter > leave) return false;
    }
    // A segment that starts inside the box enters through no face: no hit, as a ray leaving
    // a solid does not meet its surface.
    if (face < 0) return false;
    hit->fraction = enter;
    hit->position->set(b->x + (e->x - b->x) * enter, b->y + (e->y - b->y) * enter, b->z + (e->z - b->z) * enter);
    // The face's normal back in world space: column `face` of the rotation.
    const double n[3] = {rows[face][0] * faceSign, rows[face][1] * faceSign, rows[face][2] * faceSign};
    hit->normal->set(n[0], n[1], n[2]);
    return true;
}

bool BoxGeometry::containsPoint(double x, double y, double z) const {
    return std::abs(x) <= halfX && std::abs(y) <= halfY && std::abs(z) <= halfZ;
}

void BoxGeometry::reflect(rt::ClassBuilder<BoxGeometry>& c) {
    c.name("physics.BoxGeometry")
        .parent<Geometry>()
        .ctor<double, double, double>({0.5, 0.5, 0.5})
        .fieldReadOnly("halfX", &BoxGeometry::halfX)
        .fieldReadOnly("halfY", &BoxGeometry::halfY)
        .fieldReadOnly("halfZ", &BoxGeometry::halfZ);
}

}  // namespace physics
