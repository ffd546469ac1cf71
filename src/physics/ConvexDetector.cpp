#include "physics/ConvexDetector.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "physics/BulletConvert.h"
#include "physics/DetectorResult.h"
#include "runtime/ClassBuilder.h"

namespace physics {

namespace {

struct DeepestPoint : btDiscreteCollisionDetectorInterface::Result {
    bool found = false;
    btVector3 normal, onB;
    double distance = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normalOnBInWorld, const btVector3& pointInWorldOnB, btScalar depth) override {
        if (found && depth >= distance) return;
        found = true;
        normal = normalOnBInWorld;
        onB = pointInWorldOnB;
        distance = depth;
    }
};

// Below this distance between the sphere's centre and the box's inner core, the pair is left
// to the general search, which also handles overlapping cores.
constexpr double kCoreGap = 0.01;

// A sphere and a box touch as the general search finds them, each shape the core it keeps
// inside its margin (the sphere's centre, the box shrunk by its margin): the cores' nearest
// points, moved out by the margins. For a point against a box the nearest point is the
// centre clamped into the box, found exactly where the search iterates towards it. False when
// the cores lie too close for this (the search's work then); true with the result filled
// when they touch within reach, or with nothing when they do not.
bool sphereAgainstBox(DetectorResult& result, const btSphereShape& sphere, const btBoxShape& box,
                      const btTransform& sphereAt, const btTransform& boxAt, bool sphereFirst) {
    const btVector3& centre = sphereAt.getOrigin();
    const btVector3 local = boxAt.invXform(centre);
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    btVector3 clamped(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                      std::clamp(local.z(), -half.z(), half.z()));
    const btVector3 nearest = boxAt(clamped);
    const btVector3 gap = centre - nearest;
    const double length = gap.length();
    if (!(length > kCoreGap)) return false;
    const double mSphere = sphere.getMargin(), mBox = box.getMargin();
    const double distance = length - mSphere - mBox;
    if (distance > ConvexDetector::REACH) return true;
    // From the second shape toward the first; the point lies on the second shape's surface.
    const btVector3 toSphere = gap / length;
    const btVector3 normal = sphereFirst ? toSphere : -toSphere;
    const btVector3 onSecond = sphereFirst ? nearest + toSphere * mBox : centre - toSphere * mSphere;
    result.normal->set(normal.x(), normal.y(), normal.z());
    result.addPoint(onSecond.x(), onSecond.y(), onSecond.z(), -distance, 0);
    return true;
}

}  // namespace

ConvexDetector::ConvexDetector() = default;

void ConvexDetector::detectImpl(DetectorResult* result, Geometry* g1, Geometry* g2, Transform* t1, Transform* t2) {
    if (!result || !g1 || !g2 || g1->type() > Geometry::CONVEX_HULL || g2->type() > Geometry::CONVEX_HULL) return;
    auto* a = static_cast<btConvexShape*>(g1->form());
    auto* b = static_cast<btConvexShape*>(g2->form());
    if (!a || !b) return;
    // Loose items are spheres on cells that are boxes: the common pair has a closed form.
    const int ta = a->getShapeType(), tb = b->getShapeType();
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE &&
        sphereAgainstBox(*result, *static_cast<btSphereShape*>(a), *static_cast<btBoxShape*>(b), toBt(t1), toBt(t2),
                         true))
        return;
    if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE &&
        sphereAgainstBox(*result, *static_cast<btSphereShape*>(b), *static_cast<btBoxShape*>(a), toBt(t2), toBt(t1),
                         false))
        return;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(a, b, &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = toBt(t1);
    input.m_transformB = toBt(t2);
    double reach = REACH + a->getMargin() + b->getMargin();
    input.m_maximumDistanceSquared = reach * reach;
    DeepestPoint out;
    gjk.getClosestPoints(input, out, nullptr);
    if (!out.found || out.distance > REACH) return;
    result->normal->set(out.normal.x(), out.normal.y(), out.normal.z());
    result->addPoint(out.onB.x(), out.onB.y(), out.onB.z(), -out.distance, 0);
}

void ConvexDetector::reflect(rt::ClassBuilder<ConvexDetector>& c) {
    c.name("physics.ConvexDetector").parent<Detector>().ctor<>();
}

}  // namespace physics
