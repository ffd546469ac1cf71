/*
 * Declares a geometry described by its radius alone.
 */
#pragma once

#include "physics/Geometry.h"

namespace physics {

// A ball around the shape's origin.
class SphereGeometry : public Geometry {
    RT_CLASS(SphereGeometry)
public:
    // The constructor stores it unchecked and isValid judges it later. The default of 0.5 makes a
    // ball one unit across.
    double radius;

    explicit SphereGeometry(double radius = 0.5);

    int32_t type() const override;
    std::unique_ptr<btCollisionShape> makeCollisionShape() const override;
    double volume() const override;
    bool isValid() const override;
    bool containsPoint(double x, double y, double z) const override;
};

}  // namespace physics
