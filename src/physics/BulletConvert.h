#pragma once

// Conversions between the kit's values and Bullet's; included only by the kit's sources.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>

#include "physics/Mat3.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "runtime/ScriptException.h"

// Debian's Bullet libraries are built in double precision; a build that sees single
// precision headers would lay out every Bullet object differently and corrupt memory.
static_assert(sizeof(btScalar) == sizeof(double), "Bullet must be used in double precision");

namespace physics {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

inline btMatrix3x3 toBt(const Mat3& m) {
    return {m.e00, m.e01, m.e02, m.e10, m.e11, m.e12, m.e20, m.e21, m.e22};
}

inline void fromBt(const btMatrix3x3& b, Mat3& m) {
    m.e00 = b[0][0], m.e01 = b[0][1], m.e02 = b[0][2];
    m.e10 = b[1][0], m.e11 = b[1][1], m.e12 = b[1][2];
    m.e20 = b[2][0], m.e21 = b[2][1], m.e22 = b[2][2];
}

// A kit transform as Bullet's; none stands for the identity.
inline btTransform toBt(const Transform* t) {
    return t ? btTransform(toBt(*t->rotation), toBt(*t->position)) : btTransform::getIdentity();
}

inline void fromBt(const btTransform& b, Transform& t) {
    t.position->set(b.getOrigin().x(), b.getOrigin().y(), b.getOrigin().z());
    fromBt(b.getBasis(), *t.rotation);
}

// Exactly the identity, no entry a negative zero: a place times it is that place bit for bit,
// so a shape so placed stands where a compound of its own would put it.
inline bool isIdentity(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != (r == c ? 1 : 0) || std::signbit(m[r][c])) return false;
        if (t.getOrigin()[r] != 0 || std::signbit(t.getOrigin()[r])) return false;
    }
    return true;
}

// A value that would poison the world is refused with a warning; the caller keeps the old.
inline bool refuseNonFinite(bool finite, const char* what) {
    if (!finite) std::printf("WARNING: physics: refused a non-finite %s\n", what);
    return !finite;
}

}  // namespace physics
