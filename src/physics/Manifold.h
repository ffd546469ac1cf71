#pragma once

#include "physics/Vec3.h"

namespace physics {

// One set of contact points of a contact, with its normal (from the contact's second body
// toward its first) and whether its points touch. A contact makes one for a position of its
// manifolds when asked and keeps it current from then on.
class Manifold : public rt::RefObj {
    RT_CLASS(Manifold)
public:
    rt::Ref<Vec3> normal;
    int32_t numPoints = 0;

    Manifold();
    bool isTouching() const { return numPoints > 0; }
};

}  // namespace physics
