/*
 * Declares the set of starting values for a body, all public and open to change.
 */
#pragma once

#include "physics/Mat3.h"
#include "physics/Vec3.h"

namespace physics {

// What a rigid body is made from.
class RigidBodyConfig : public rt::RefObj {
    RT_CLASS(RigidBodyConfig)
public:
    enum Type : int32_t { DYNAMIC = 0, STATIC = 1, KINEMATIC = 2 };

    // Held as int32_t rather than Type, so it can store numbers outside the three enumerators.
    int32_t type = DYNAMIC;
    rt::Ref<Vec3> position;
    rt::Ref<Mat3> rotation;
    rt::Ref<Vec3> linearVelocity;
    rt::Ref<Vec3> angularVelocity;
    double linearDamping = 0;
    double angularDamping = 0;
    bool autoSleepEnabled = true;

    RigidBodyConfig();
};

}  // namespace physics
