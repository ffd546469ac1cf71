#pragma once

#include "runtime/Class.h"

namespace physics {

// A point or direction of the kit, in world units (z up).
class Vec3 : public rt::RefObj {
    RT_CLASS(Vec3)
public:
    double x = 0, y = 0, z = 0;

    Vec3(double x = 0, double y = 0, double z = 0);
    void set(double x, double y, double z);
    bool isFinite() const;
};

}  // namespace physics
