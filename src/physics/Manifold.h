#pragma once

#include "physics/Vec3.h"

namespace physics {

// One set of contact points of a contact, with its normal (from the contact's second body
// toward its first) and whether its points touch.
class Manifold : public rt::RefObj {
    RT_CLASS(Manifold)
public:
    rt::Ref<Vec3> normal;
    int32_t numPoints = 0;
    // The kit's own: what the detector that fills the manifold placed it for in the last
    // step (a detector giving a contact one manifold per part of a custom geometry keys
    // them by part); -1 for none. Its points belong to that placement only.
    int64_t tag = -1;

    Manifold();
    bool isTouching() const { return numPoints > 0; }
};

}  // namespace physics
