#pragma once

#include "physics/Mat3.h"
#include "physics/Vec3.h"

namespace physics {

// A place and orientation: a point maps to rotation * point + position.
class Transform : public rt::RefObj {
    RT_CLASS(Transform)
public:
    rt::Ref<Vec3> position;
    rt::Ref<Mat3> rotation;

    Transform();
};

}  // namespace physics
