/*
 * Implements the ball geometry: its Bullet shape, volume, size check and point test all follow
 * from the one radius, which the runtime sees as read-only.
 */
#include "physics/SphereGeometry.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <numbers>

#include "runtime/ClassBuilder.h"

namespace physics {

SphereGeometry::SphereGeometry(double r) : radius(r) {}

int32_t SphereGeometry::type() const {
    return SPHERE;
}

std::unique_ptr<btCollisionShape> SphereGeometry::makeCollisionShape() const {
    return std::make_unique<btSphereShape>(radius);
}

double SphereGeometry::volume() const {
    return 4.0 / 3.0 * std::numbers::pi * radius * radius * radius;
}

bool SphereGeometry::isValid() const {
    // Refuses NaN, infinity, zero and negative radii; a Shape built on such a geometry throws.
    return std::isfinite(radius) && radius > 0;
}

bool SphereGeometry::containsPoint(double x, double y, double z) const {
    // Compares squares, so no root is needed, and the surface counts as inside: radius 0.5
    // contains (0.5, 0, 0).
    return x * x + y * y + z * z <= radius * radius;
}

void SphereGeometry::reflect(rt::ClassBuilder<SphereGeometry>& c) {
    c.name("physics.SphereGeometry")
        .parent<Geometry>()
        .ctor<double>({0.5})
        .fieldReadOnly("radius", &SphereGeometry::radius);
}

}  // namespace physics
