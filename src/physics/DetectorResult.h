#pragma once

#include <array>

#include "physics/Vec3.h"

namespace physics {

// What a detector found for an ordered pair of geometries: up to four points, each with its
// position on the first and on the second geometry, its depth (positive when they overlap)
// and an id, and one normal pointing from the second geometry toward the first.
class DetectorResult : public rt::RefObj {
    RT_CLASS(DetectorResult)
public:
    static constexpr int32_t MAX_POINTS = 4;
    struct Point {
        double position1[3] = {0, 0, 0};
        double position2[3] = {0, 0, 0};
        double depth = 0;
        int32_t id = 0;
    };

    int32_t numPoints = 0;
    rt::Ref<Vec3> normal;
    std::array<Point, MAX_POINTS> points;

    DetectorResult();
    void clear();
    // Adds a point given on the second geometry; its place on the first lies depth behind it
    // along the normal. Points beyond the fourth are dropped.
    void addPoint(double x2, double y2, double z2, double depth, int32_t id);
    // The same pair seen the other way round: positions exchanged, normal reversed.
    void swap();
};

}  // namespace physics
