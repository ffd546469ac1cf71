#include "physics/DetectorResult.h"

#include <algorithm>
#include <utility>

#include "runtime/ClassBuilder.h"

namespace physics {

DetectorResult::DetectorResult() : normal(rt::make<Vec3>()) {}

// Only the points in use are written (by addPoint) and read, so only they are emptied: a
// result is cleared for every pair of a custom geometry in every step.
void DetectorResult::clear() {
    std::fill(points.begin(), points.begin() + numPoints, Point());
    numPoints = 0;
    normal->set(0, 0, 0);
}

void DetectorResult::addPoint(double x2, double y2, double z2, double depth, int32_t id) {
    if (numPoints >= MAX_POINTS) return;
    Point& p = points[size_t(numPoints++)];
    p.position2[0] = x2, p.position2[1] = y2, p.position2[2] = z2;
    p.position1[0] = x2 - normal->x * depth;
    p.position1[1] = y2 - normal->y * depth;
    p.position1[2] = z2 - normal->z * depth;
    p.depth = depth;
    p.id = id;
}

void DetectorResult::swap() {
    normal->set(-normal->x, -normal->y, -normal->z);
    for (int32_t i = 0; i < numPoints; ++i) std::swap(points[size_t(i)].position1, points[size_t(i)].position2);
}

void DetectorResult::reflect(rt::ClassBuilder<DetectorResult>& c) {
    c.name("physics.DetectorResult")
        .ctor<>()
        .fieldReadOnly("numPoints", &DetectorResult::numPoints)
        .fieldReadOnly("normal", &DetectorResult::normal)
        .method("clear", &DetectorResult::clear)
        .method("addPoint", &DetectorResult::addPoint);
}

}  // namespace physics
