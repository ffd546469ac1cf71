#pragma once

#include "runtime/Class.h"

namespace physics {

class Shape;

// Told of every shape whose box overlaps the query box of World.aabbTest.
class AabbTestCallback : public rt::RefObj {
    RT_CLASS(AabbTestCallback)
public:
    AabbTestCallback();
    virtual void process(Shape* shape);
};

}  // namespace physics
