#include "physics/ConvexDetector.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "physics/BulletConvert.h"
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

}  // namespace

ConvexDetector::ConvexDetector() = default;

void ConvexDetector::detectImpl(DetectorResult* result, Geometry* g1, Geometry* g2, Transform* t1, Transform* t2) {
    if (!result || !g1 || !g2 || g1->type() > Geometry::CONVEX_HULL || g2->type() > Geometry::CONVEX_HULL) return;
    auto* a = static_cast<btConvexShape*>(g1->form());
    auto* b = static_cast<btConvexShape*>(g2->form());
    if (!a || !b) return;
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
