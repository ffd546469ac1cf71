#include "physics/BoxGeometry.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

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

void BoxGeometry::reflect(rt::ClassBuilder<BoxGeometry>& c) {
    c.name("physics.BoxGeometry")
        .parent<Geometry>()
        .ctor<double, double, double>({0.5, 0.5, 0.5})
        .fieldReadOnly("halfX", &BoxGeometry::halfX)
        .fieldReadOnly("halfY", &BoxGeometry::halfY)
        .fieldReadOnly("halfZ", &BoxGeometry::halfZ);
}

}  // namespace physics
