/*
 * Stores vertices as flat x, y, z triples and derives from them Bullet's hull shape, a volume and
 * the face planes used for point tests. The planes are cached: adding a vertex marks them stale,
 * and the next point test rebuilds them. Coordinates are stored unchecked, so isValid is where an
 * empty hull or a non-finite value shows up.
 */
#include "physics/ConvexHullGeometry.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "runtime/ClassBuilder.h"

namespace physics {

ConvexHullGeometry::ConvexHullGeometry() = default;

void ConvexHullGeometry::addVertex(double x, double y, double z) {
    points_.insert(points_.end(), {x, y, z});
    // The stale planes can stay for now, as faces() clears them before rebuilding.
    facesKnown_ = false;
    changed();
}

int32_t ConvexHullGeometry::type() const {
    return CONVEX_HULL;
}

std::unique_ptr<btCollisionShape> ConvexHullGeometry::makeCollisionShape() const {
    auto hull = std::make_unique<btConvexHullShape>();
    // The false puts off the box update for each point; the single recalcLocalAabb comes after
    // setMargin because the cached box includes the margin.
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
    // The remainder i % 3 picks the axis. Points (0,0,0), (2,0,0), (0,3,0) and (0,0,1) give 2 * 3
    // * 1 = 6, though their hull holds 1; points in one axis plane give 0.
    for (size_t i = 0; i < points_.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], points_[i]);
        hi[i % 3] = std::max(hi[i % 3], points_[i]);
    }
    return (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
}

bool ConvexHullGeometry::isValid() const {
    return !points_.empty() && std::all_of(points_.begin(), points_.end(), [](double v) { return std::isfinite(v); });
}

namespace {

// How far outside a face a point may lie and still count as on it: the rounding of the hull's
// own arithmetic, not a margin.
constexpr double kOnFace = 1e-9;

}  // namespace

const std::vector<ConvexHullGeometry::Plane>& ConvexHullGeometry::faces() const {
    if (facesKnown_) return faces_;
    // Set before the early returns, so an invalid or flat hull is remembered as having no faces
    // instead of being computed again on each test.
    facesKnown_ = true;
    faces_.clear();
    if (!isValid() || vertexCount() < 4) return faces_;
    btConvexHullComputer hull;
    hull.compute(points_.data(), 3 * int(sizeof(double)), vertexCount(), 0, 0);
    const int n = hull.vertices.size();
    if (n < 4) return faces_;
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < n; ++i) centre += hull.vertices[i];
    centre /= btScalar(n);
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        const btVector3& b = hull.vertices[first->getTargetVertex()];
        const btVector3& c = hull.vertices[first->getNextEdgeOfFace()->getTargetVertex()];
        btVector3 normal = (b - a).cross(c - a);
        const btScalar length = normal.length();
        // Negated so that a NaN length is skipped along with the zero of three collinear corners.
        if (!(length > 0)) continue;
        normal /= length;
        double d = -normal.dot(a);
        // Oriented by the hull's centre, which lies inside; a centre on a face means the hull
        // is flat.
        const double centreSide = normal.dot(centre) + d;
        if (std::abs(centreSide) <= kOnFace) {
            faces_.clear();
            return faces_;
        }
        // With the centre at z = 0.5, a top face z = 1 found as normal (0,0,-1), d = 1 gives 0.5,
        // so it flips to (0,0,1), d = -1.
        if (centreSide > 0) normal = -normal, d = -d;
        faces_.push_back({normal.x(), normal.y(), normal.z(), d});
    }
    return faces_;
}

bool ConvexHullGeometry::containsPoint(double x, double y, double z) const {
    const std::vector<Plane>& planes = faces();
    // all_of is true for an empty list, so without this a hull with no faces would contain every
    // point.
    if (planes.empty()) return false;
    return std::all_of(planes.begin(), planes.end(),
                       [&](const Plane& p) { return p.nx * x + p.ny * y + p.nz * z + p.d <= kOnFace; });
}

void ConvexHullGeometry::reflect(rt::ClassBuilder<ConvexHullGeometry>& c) {
    c.name("physics.ConvexHullGeometry")
        .parent<Geometry>()
        .ctor<>()
        .method("addVertex", &ConvexHullGeometry::addVertex)
        .method("get_vertexCount", &ConvexHullGeometry::vertexCount);
}

}  // namespace physics
