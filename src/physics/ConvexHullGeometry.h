#pragma once

#include <vector>

#include "physics/Geometry.h"

namespace physics {

// The convex hull of points added one by one. Its margin is next to nothing: the usual
// collision margin would inflate small hulls (a ramp cell) by a visible amount.
class ConvexHullGeometry : public Geometry {
    RT_CLASS(ConvexHullGeometry)
public:
    static constexpr double MARGIN = 0.001;

    ConvexHullGeometry();
    void addVertex(double x, double y, double z);
    int32_t vertexCount() const { return int32_t(points_.size() / 3); }
    // x, y and z of each vertex in the order added.
    const std::vector<double>& points() const { return points_; }

    int32_t type() const override;
    std::unique_ptr<btCollisionShape> makeCollisionShape() const override;
    double volume() const override;
    bool isValid() const override;

private:
    std::vector<double> points_;  // x, y, z per vertex
};

}  // namespace physics
