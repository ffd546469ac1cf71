#include "physics/ConeGeometry.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <numbers>

#include "runtime/ClassBuilder.h"

namespace physics {

namespace {
// The cone carries its margin outside its surface; a small one keeps its size true.
std::unique_ptr<btCollisionShape> makeCone(double radius, double halfHeight) {
    auto cone = std::make_unique<btConeShape>(radius, 2 * halfHeight);
    cone->setMargin(0.001);
    return cone;
}
}  // namespace

ConeGeometry::ConeGeometry(double r, double h) : radius(r), halfHeight(h) {}

int32_t ConeGeometry::type() const {
    return CONE;
}

std::unique_ptr<btCollisionShape> ConeGeometry::makeCollisionShape() const {
    return makeCone(radius, halfHeight);
}

double ConeGeometry::volume() const {
    return std::numbers::pi * radius * radius * 2 * halfHeight / 3;
}

bool ConeGeometry::isValid() const {
    return std::isfinite(radius) && std::isfinite(halfHeight) && radius > 0 && halfHeight >= 0;
}

// The cone narrows linearly from its base at -halfHeight to its tip at +halfHeight.
bool ConeGeometry::containsPoint(double x, double y, double z) const {
    if (!(std::abs(y) <= halfHeight)) return false;
    const double reach = halfHeight > 0 ? radius * (halfHeight - y) / (2 * halfHeight) : radius;
    return x * x + z * z <= reach * reach;
}

void ConeGeometry::reflect(rt::ClassBuilder<ConeGeometry>& c) {
    c.name("physics.ConeGeometry")
        .parent<Geometry>()
        .ctor<double, double>({0.5, 0.5})
        .fieldReadOnly("radius", &ConeGeometry::radius)
        .fieldReadOnly("halfHeight", &ConeGeometry::halfHeight);
}

}  // namespace physics
