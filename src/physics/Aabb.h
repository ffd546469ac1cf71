#pragma once

#include "runtime/Class.h"

namespace physics {

// An axis-aligned box of the kit.
class Aabb : public rt::RefObj {
    RT_CLASS(Aabb)
public:
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;

    Aabb();
    void set(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
    bool overlaps(const Aabb& other) const;
    bool isFinite() const;
};

}  // namespace physics
