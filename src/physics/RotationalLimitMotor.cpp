/*
 * Registers the joint limit and motor fields with the runtime as physics.RotationalLimitMotor.
 */
#include "physics/RotationalLimitMotor.h"

#include "runtime/ClassBuilder.h"

namespace physics {

// The header's values stand: lowerLimit 1 lies above upperLimit 0, so a new object limits nothing.
RotationalLimitMotor::RotationalLimitMotor() = default;

void RotationalLimitMotor::reflect(rt::ClassBuilder<RotationalLimitMotor>& c) {
    c.name("physics.RotationalLimitMotor")
        .ctor<>()
        .field("lowerLimit", &RotationalLimitMotor::lowerLimit)
        .field("upperLimit", &RotationalLimitMotor::upperLimit)
        .field("motorSpeed", &RotationalLimitMotor::motorSpeed)
        .field("motorMaxImpulse", &RotationalLimitMotor::motorMaxImpulse);
}

}  // namespace physics
