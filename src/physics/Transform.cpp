/*
 * Creates a transform's own position and rotation objects and registers both as fields under the
 * name physics.Transform.
 */
#include "physics/Transform.h"

#include "runtime/ClassBuilder.h"

namespace physics {

Transform::Transform() : position(rt::make<Vec3>()), rotation(rt::make<Mat3>()) {}

void Transform::reflect(rt::ClassBuilder<Transform>& c) {
    c.name("physics.Transform")
        .ctor<>()
        .field("position", &Transform::position)
        .field("rotation", &Transform::rotation);
}

}  // namespace physics
