#pragma once

#include "physics/Geometry.h"

namespace physics {

// A cone along the local y axis, its tip at +halfHeight and its base at -halfHeight.
class ConeGeometry : public Geometry {
    RT_CLASS(ConeGeometry)
public:
    double radius, halfHeight;

    ConeGeometry(double radius = 0.5, double halfHeight = 0.5);

    int32_t type() const override;
    std::unique_ptr<btCollisionShape> makeCollisionShape() const override;
    double volume() const override;
    bool isValid() const override;
    bool containsPoint(double x, double y, double z) const override;
};

}  // namespace physics
