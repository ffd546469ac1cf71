#include "physics/ConvexHullGeometry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "runtime/ClassBuilder.h"

namespace physics {

ConvexHullGeometry::ConvexHullGeometry() = default;

void ConvexHullGeometry::addVertex(double x, double y, double z) {
    points_.insert(points_.end(), {x, y, z});
    changed();
}

int32_t ConvexHullGeometry::type() const {
    return CONVEX_HULL;
}

std::unique_ptr<btCollisionShape> ConvexHullGeometry::makeCollisionShape() const {
    auto hull = std::make_unique<btConvexHullShape>();
    for (size_t i = 0; i + 2 < points_.size(); i += 3)
        hull->addPoint(btVector3(points_[i], points_[i + 1], points_[i + 2]), false);
    hull->setMargin(MARGIN);
    hull->recalcLocalAabb();
    return hull;
}

double ConvexHullGeometry::volume() const {
    // The box around the points: mass only needs to grow with size.
    if (points_.empty()) return 0;
    double lo[3] = {points_[0], points_[1], points_[2]}, hi[3] = {lo[0], lo[1], lo[2]};
    for (size_t i = 0; i < points_.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], points_[i]);
        hi[i % 3] = std::max(hi[i % 3], points_[i]);
    }
    return (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
}

bool ConvexHullGeometry::isValid() const {
    return !points_.empty() && std::all_of(points_.begin(), points_.end(), [](double v) { return std::isfinite(v); });
}

void ConvexHullGeometry::reflect(rt::ClassBuilder<ConvexHullGeometry>& c) {
    c.name("physics.ConvexHullGeometry")
        .parent<Geometry>()
        .ctor<>()
        .method("addVertex", &ConvexHullGeometry::addVertex)
        .method("get_vertexCount", &ConvexHullGeometry::vertexCount);
}

}  // namespace physics
