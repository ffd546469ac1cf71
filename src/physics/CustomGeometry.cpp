/*
 * Supplies the defaults of a custom geometry, valid and of volume 1, and wraps it in a Bullet
 * shape that asks computeAabb for its box.
 */
#include "physics/CustomGeometry.h"

#include "physics/Aabb.h"
#include "physics/CustomCollisionShape.h"
#include "physics/Transform.h"
#include "runtime/ClassBuilder.h"

namespace physics {

CustomGeometry::CustomGeometry() = default;

int32_t CustomGeometry::type() const {
    return CUSTOM;
}

std::unique_ptr<btCollisionShape> CustomGeometry::makeCollisionShape() const {
    // The shape keeps a reference to this geometry, which must therefore outlive it.
    return std::make_unique<CustomCollisionShape>(*this);
}

double CustomGeometry::volume() const {
    return 1;
}

bool CustomGeometry::isValid() const {
    return true;
}

void CustomGeometry::computeAabb(Aabb* out, Transform* t) const {
    if (!out) return;
    // A null transform counts as the origin.
    double x = t ? t->position->x : 0, y = t ? t->position->y : 0, z = t ? t->position->z : 0;
    out->set(x, y, z, x, y, z);
}

bool CustomGeometry::rayCast(Vec3*, Vec3*, Transform*, RayCastHit*) const {
    return false;
}

void CustomGeometry::reflect(rt::ClassBuilder<CustomGeometry>& c) {
    c.name("physics.CustomGeometry").parent<Geometry>().ctor<>();
}

}  // namespace physics
