/*
 * Fills a new hinge configuration with defaults and exposes its fields by name. Both axes start as
 * x, while the two bodies stay null until the caller sets them.
 */
#include "physics/RevoluteJointConfig.h"

#include "runtime/ClassBuilder.h"

namespace physics {

// Each configuration gets vectors and a limit motor of its own, so editing them in one does not
// change another.
RevoluteJointConfig::RevoluteJointConfig()
    : localAnchor1(rt::make<Vec3>()),
      localAnchor2(rt::make<Vec3>()),
      localAxis1(rt::make<Vec3>(1, 0, 0)),
      localAxis2(rt::make<Vec3>(1, 0, 0)),
      limitMotor(rt::make<RotationalLimitMotor>()) {}

void RevoluteJointConfig::reflect(rt::ClassBuilder<RevoluteJointConfig>& c) {
    c.name("physics.RevoluteJointConfig")
        .ctor<>()
        .field("rigidBody1", &RevoluteJointConfig::rigidBody1)
        .field("rigidBody2", &RevoluteJointConfig::rigidBody2)
        .field("localAnchor1", &RevoluteJointConfig::localAnchor1)
        .field("localAnchor2", &RevoluteJointConfig::localAnchor2)
        .field("localAxis1", &RevoluteJointConfig::localAxis1)
        .field("localAxis2", &RevoluteJointConfig::localAxis2)
        .field("limitMotor", &RevoluteJointConfig::limitMotor)
        .field("allowCollision", &RevoluteJointConfig::allowCollision);
}

}  // namespace physics
