/*
 * Gives a body configuration its starting vectors and matrix and registers its fields with the
 * runtime as physics.RigidBodyConfig.
 */
#include "physics/RigidBodyConfig.h"

#include "runtime/ClassBuilder.h"

namespace physics {

// Makes new objects for each configuration, so moving one's position in place leaves the others
// alone. The remaining fields keep the header's initial values.
RigidBodyConfig::RigidBodyConfig()
    : position(rt::make<Vec3>()),
      rotation(rt::make<Mat3>()),
      linearVelocity(rt::make<Vec3>()),
      angularVelocity(rt::make<Vec3>()) {}

void RigidBodyConfig::reflect(rt::ClassBuilder<RigidBodyConfig>& c) {
    c.name("physics.RigidBodyConfig")
        .ctor<>()
        .field("type", &RigidBodyConfig::type)
        .field("position", &RigidBodyConfig::position)
        .field("rotation", &RigidBodyConfig::rotation)
        .field("linearVelocity", &RigidBodyConfig::linearVelocity)
        .field("angularVelocity", &RigidBodyConfig::angularVelocity)
        .field("linearDamping", &RigidBodyConfig::linearDamping)
        .field("angularDamping", &RigidBodyConfig::angularDamping)
        .field("autoSleepEnabled", &RigidBodyConfig::autoSleepEnabled);
}

}  // namespace physics
