#pragma once

#include "runtime/Class.h"

namespace physics {

// The limits and motor of a joint about its axis. Limits hold when lowerLimit <= upperLimit
// (radians; 0 and 0 lock the joint); the motor drives toward motorSpeed (radians per second)
// with an impulse of at most motorMaxImpulse per step when that is above 0.
class RotationalLimitMotor : public rt::RefObj {
    RT_CLASS(RotationalLimitMotor)
public:
    double lowerLimit = 1;
    double upperLimit = 0;
    double motorSpeed = 0;
    double motorMaxImpulse = 0;

    RotationalLimitMotor();
};

}  // namespace physics
