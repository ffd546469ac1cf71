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
    // Behind every face of the hull; a flat hull (fewer than four points off one plane) holds
    // no point.
    bool containsPoint(double x, double y, double z) const override;

private:
    // One face: its outward unit normal and offset, n . p + d = 0 on the face.
    struct Plane {
        double nx, ny, nz, d;
    };
    // The faces of the hull as it is now, worked out on the first point test after a change.
    const std::vector<Plane>& faces() const;

    std::vector<double> points_;  // x, y, z per vertex
    mutable std::vector<Plane> faces_;
    mutable bool facesKnown_ = false;
};

}  // namespace physics
