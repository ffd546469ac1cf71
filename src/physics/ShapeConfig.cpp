/*
 * Gives a shape configuration its placement objects and registers its fields with the runtime as
 * physics.ShapeConfig.
 */
#include "physics/ShapeConfig.h"

#include "runtime/ClassBuilder.h"

namespace physics {

// Leaves geometry null. It has to be set before a Shape is built from the configuration, because
// the Shape constructor throws without one.
ShapeConfig::ShapeConfig() : position(rt::make<Vec3>()), rotation(rt::make<Mat3>()) {}

void ShapeConfig::reflect(rt::ClassBuilder<ShapeConfig>& c) {
    c.name("physics.ShapeConfig")
        .ctor<>()
        .field("position", &ShapeConfig::position)
        .field("rotation", &ShapeConfig::rotation)
        .field("friction", &ShapeConfig::friction)
        .field("restitution", &ShapeConfig::restitution)
        .field("density", &ShapeConfig::density)
        .field("geometry", &ShapeConfig::geometry)
        .field("collisionGroup", &ShapeConfig::collisionGroup)
        .field("collisionMask", &ShapeConfig::collisionMask)
        .field("contactCallback", &ShapeConfig::contactCallback)
        .field("allowCollide", &ShapeConfig::allowCollide);
}

}  // namespace physics
