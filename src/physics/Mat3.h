#pragma once

#include "physics/Vec3.h"
#include "runtime/Class.h"

namespace physics {

// A rotation matrix of the kit; eRC is row R, column C.
class Mat3 : public rt::RefObj {
    RT_CLASS(Mat3)
public:
    double e00 = 1, e01 = 0, e02 = 0;
    double e10 = 0, e11 = 1, e12 = 0;
    double e20 = 0, e21 = 0, e22 = 1;

    Mat3();
    void identity();
    void copyFrom(const Mat3& other);
    bool isFinite() const;
    // The Euler angles of the rotation in XYZ order, written into out.
    void toEulerXyz(Vec3& out) const;
    rt::Ref<Vec3> toEulerXyz_() const;  // the same as a new vector, for scripts
};

}  // namespace physics
