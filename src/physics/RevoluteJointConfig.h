#pragma once

#include "physics/RigidBody.h"
#include "physics/RotationalLimitMotor.h"

namespace physics {

// What a hinge between two bodies is made from: the anchor and axis in each body's frame.
class RevoluteJointConfig : public rt::RefObj {
    RT_CLASS(RevoluteJointConfig)
public:
    rt::Ref<RigidBody> rigidBody1;
    rt::Ref<RigidBody> rigidBody2;
    rt::Ref<Vec3> localAnchor1;
    rt::Ref<Vec3> localAnchor2;
    rt::Ref<Vec3> localAxis1;
    rt::Ref<Vec3> localAxis2;
    rt::Ref<RotationalLimitMotor> limitMotor;
    // Whether the two bodies still collide with each other.
    bool allowCollision = false;

    RevoluteJointConfig();
};

}  // namespace physics
