/*
 * Derives a capsule's Bullet shape, volume, validity and point test from its radius and
 * halfHeight.
 */
#include "physics/CapsuleGeometry.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <numbers>

#include "runtime/ClassBuilder.h"

namespace physics {

CapsuleGeometry::CapsuleGeometry(double r, double h) : radius(r), halfHeight(h) {}

int32_t CapsuleGeometry::type() const {
    return CAPSULE;
}

std::unique_ptr<btCollisionShape> CapsuleGeometry::makeCollisionShape() const {
    // Bullet takes the full distance between the cap centres, hence the doubling.
    return std::make_unique<btCapsuleShape>(radius, 2 * halfHeight);
}

double CapsuleGeometry::volume() const {
    // A cylinder plus two caps that make one sphere: radius 1 and halfHeight 1 give pi * (2 +
    // 4/3), about 10.47.
    return std::numbers::pi * radius * radius * (2 * halfHeight + 4.0 / 3.0 * radius);
}

// A halfHeight of 0 is valid and leaves a sphere.
bool CapsuleGeometry::isValid() const {
    return std::isfinite(radius) && std::isfinite(halfHeight) && radius > 0 && halfHeight >= 0;
}

// Within radius of the axis segment between the centres of the caps.
bool CapsuleGeometry::containsPoint(double x, double y, double z) const {
    // With both sizes 0.5, y = 0.9 clamps to 0.5, so along is 0.4.
    const double nearest = y > halfHeight ? halfHeight : (y < -halfHeight ? -halfHeight : y);
    const double along = y - nearest;
    return x * x + along * along + z * z <= radius * radius;
}

void CapsuleGeometry::reflect(rt::ClassBuilder<CapsuleGeometry>& c) {
    c.name("physics.CapsuleGeometry")
        .parent<Geometry>()
        .ctor<double, double>({0.5, 0.5})
        .fieldReadOnly("radius", &CapsuleGeometry::radius)
        .fieldReadOnly("halfHeight", &CapsuleGeometry::halfHeight);
}

}  // namespace physics
