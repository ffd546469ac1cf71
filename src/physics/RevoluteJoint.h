#pragma once

#include "physics/Joint.h"
#include "physics/RevoluteJointConfig.h"

namespace physics {

// A hinge: the two anchors stay together and the two axes aligned; the bodies turn about
// the axis within the configuration's limits, driven by its motor.
class RevoluteJoint : public Joint {
    RT_CLASS(RevoluteJoint)
public:
    explicit RevoluteJoint(const rt::Ref<RevoluteJointConfig>& config);
    // The angle of body 2 about the axis relative to body 1, in radians.
    double getAngle() const;
};

}  // namespace physics
