#pragma once

#include "physics/Geometry.h"

namespace physics {

// A cylinder along the local y axis; halfHeight is half its length.
class CylinderGeometry : public Geometry {
    RT_CLASS(CylinderGeometry)
public:
    double radius, halfHeight;

    CylinderGeometry(double radius = 0.5, double halfHeight = 0.5);

    int32_t type() const override;
    std::unique_ptr<btCollisionShape> makeCollisionShape() const override;
    double volume() const override;
    bool isValid() const override;
    bool containsPoint(double x, double y, double z) const override;
};

}  // namespace physics
