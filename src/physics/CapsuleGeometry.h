#pragma once

#include "physics/Geometry.h"

namespace physics {

// A capsule along the local y axis. halfHeight is half its straight part: the caps lie
// beyond it, so the whole capsule is 2 * (halfHeight + radius) long.
class CapsuleGeometry : public Geometry {
    RT_CLASS(CapsuleGeometry)
public:
    double radius, halfHeight;

    CapsuleGeometry(double radius = 0.5, double halfHeight = 0.5);

    int32_t type() const override;
    std::unique_ptr<btCollisionShape> makeCollisionShape() const override;
    double volume() const override;
    bool isValid() const override;
    bool containsPoint(double x, double y, double z) const override;
};

}  // namespace physics
