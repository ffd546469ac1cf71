/*
 * Gives a y-axis cylinder its Bullet shape, volume, validity check and point test, all from radius
 * and halfHeight.
 */
#include "physics/CylinderGeometry.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <numbers>

#include "runtime/ClassBuilder.h"

namespace physics {

CylinderGeometry::CylinderGeometry(double r, double h) : radius(r), halfHeight(h) {}

int32_t CylinderGeometry::type() const {
    return CYLINDER;
}

std::unique_ptr<btCollisionShape> CylinderGeometry::makeCollisionShape() const {
    // Bullet takes half extents here, so halfHeight goes in undoubled.
    return std::make_unique<btCylinderShape>(btVector3(radius, halfHeight, radius));
}

double CylinderGeometry::volume() const {
    // The default 0.5 and 0.5 give pi * 0.25 * 1, about 0.785.
    return std::numbers::pi * radius * radius * 2 * halfHeight;
}

bool CylinderGeometry::isValid() const {
    // A zero halfHeight passes as a flat disc, a zero radius does not.
    return std::isfinite(radius) && std::isfinite(halfHeight) && radius > 0 && halfHeight >= 0;
}

bool CylinderGeometry::containsPoint(double x, double y, double z) const {
    return std::abs(y) <= halfHeight && x * x + z * z <= radius * radius;
}

void CylinderGeometry::reflect(rt::ClassBuilder<CylinderGeometry>& c) {
    // Sizes are read-only because the cached collision form would not follow a change.
    c.name("physics.CylinderGeometry")
        .parent<Geometry>()
        .ctor<double, double>({0.5, 0.5})
        .fieldReadOnly("radius", &CylinderGeometry::radius)
        .fieldReadOnly("halfHeight", &CylinderGeometry::halfHeight);
}

}  // namespace physics
