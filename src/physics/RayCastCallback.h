#pragma once

#include "runtime/Class.h"

namespace physics {

class RayCastHit;
class Shape;

// Told of every shape a ray of World.rayCast hits, with the hit; in no promised order.
class RayCastCallback : public rt::RefObj {
    RT_CLASS(RayCastCallback)
public:
    RayCastCallback();
    virtual void process(Shape* shape, RayCastHit* hit);
};

}  // namespace physics
