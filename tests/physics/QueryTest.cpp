#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/SphereGeometry.h"

using namespace physics;
using namespace physics::testing;

namespace {

struct ShapeList : AabbTestCallback {
    std::vector<Shape*> shapes;
    void process(Shape* s) override { shapes.push_back(s); }
};

struct HitList : RayCastCallback {
    struct Hit {
        Shape* shape;
        double fraction, x, y, z, nx, ny, nz;
    };
    std::vector<Hit> hits;
    void process(Shape* s, RayCastHit* h) override {
        hits.push_back(
            {s, h->fraction, h->position->x, h->position->y, h->position->z, h->normal->x, h->normal->y, h->normal->z});
    }
};

rt::Ref<Aabb> boxOf(double x0, double y0, double z0, double x1, double y1, double z1) {
    auto b = rt::make<Aabb>();
    b->set(x0, y0, z0, x1, y1, z1);
    return b;
}

}  // namespace

// The broad phase learns a teleport at once: a box query right after setPosition, with no
// step between, finds the body at its new place and no longer at the old.
TEST(PhysicsQuery, BoxQuerySeesATeleportAtOnce) {
    auto w = rt::make<World>();
    auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)));
    w->addRigidBody(b);
    ShapeList here, there;
    b->setPosition(10, 0, 0);
    w->aabbTest(&here, boxOf(-1, -1, -1, 1, 1, 1).get());
    w->aabbTest(&there, boxOf(9, -1, -1, 11, 1, 1).get());
    EXPECT_TRUE(here.shapes.empty());
    ASSERT_EQ(there.shapes.size(), 1u);
    EXPECT_EQ(there.shapes[0], b->getShape(0));
}

// The query reports shapes, not bodies: of a body with two shapes far apart only the one
// inside the box.
TEST(PhysicsQuery, BoxQueryReportsTheShapesInsideOnly) {
    auto w = rt::make<World>();
    auto far = shapeOf(rt::make<SphereGeometry>(0.5));
    far->position->set(5, 0, 0);
    auto b = bodyOf(RigidBodyConfig::STATIC, 0, 0, 0, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)));
    b->addShape(rt::make<Shape>(far));
    w->addRigidBody(b);
    ShapeList q;
    w->aabbTest(&q, boxOf(4, -1, -1, 6, 1, 1).get());
    ASSERT_EQ(q.shapes.size(), 1u);
    EXPECT_EQ(q.shapes[0], b->getShape(1));
}

// A ray down the z axis (along y for the kit's y-axis geometries) onto each geometry.
TEST(PhysicsQuery, RaysHitEveryGeometryWhereItsSurfaceIs) {
    auto hull = rt::make<ConvexHullGeometry>();
    for (int i = 0; i < 8; ++i) hull->addVertex(i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.25 : -0.25);
    struct Case {
        rt::Ref<Geometry> g;
        bool alongY;
        double surface;  // distance of the hit surface from the origin
    } cases[] = {
        {rt::make<SphereGeometry>(0.5), false, 0.5},    {rt::make<BoxGeometry>(1, 1, 0.25), false, 0.25},
        {rt::make<CylinderGeometry>(0.5, 1), true, 1},  {rt::make<ConeGeometry>(0.5, 1), true, 1},
        {rt::make<CapsuleGeometry>(0.5, 1), true, 1.5}, {hull, false, 0.25},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.g->type());
        auto w = rt::make<World>();
        w->addRigidBody(bodyOf(RigidBodyConfig::STATIC, 0, 0, 0, shapeOf(c.g)));
        HitList hits;
        auto from = rt::make<Vec3>(0, c.alongY ? 10 : 0, c.alongY ? 0 : 10);
        auto to = rt::make<Vec3>(0, 0, 0);
        w->rayCast(&hits, from.get(), to.get());
        ASSERT_EQ(hits.hits.size(), 1u);
        EXPECT_NEAR(hits.hits[0].fraction, (10 - c.surface) / 10, 0.0015);
        EXPECT_NEAR(c.alongY ? hits.hits[0].ny : hits.hits[0].nz, 1, 1e-3);
        EXPECT_NEAR(c.alongY ? hits.hits[0].y : hits.hits[0].z, c.surface, 0.015);
    }
}

// Every shape a ray crosses is reported, not only the nearest; misses and zero-length rays
// report nothing.
TEST(PhysicsQuery, RaysReportEveryShapeHit) {
    auto w = rt::make<World>();
    auto upper = shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5));
    upper->position->set(0, 0, 3);
    auto b = bodyOf(RigidBodyConfig::STATIC, 0, 0, 0, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)));
    b->addShape(rt::make<Shape>(upper));
    w->addRigidBody(b);
    w->addRigidBody(bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 6, shapeOf(rt::make<SphereGeometry>(0.5))));
    HitList hits;
    w->rayCast(&hits, rt::make<Vec3>(0, 0, 10).get(), rt::make<Vec3>(0, 0, -10).get());
    ASSERT_EQ(hits.hits.size(), 3u);
    std::vector<double> fractions;
    for (auto& h : hits.hits) fractions.push_back(h.fraction);
    std::sort(fractions.begin(), fractions.end());
    EXPECT_NEAR(fractions[0], 3.5 / 20, 1e-6);
    EXPECT_NEAR(fractions[1], 6.5 / 20, 1e-6);
    EXPECT_NEAR(fractions[2], 9.5 / 20, 1e-6);

    HitList none;
    w->rayCast(&none, rt::make<Vec3>(5, 5, 10).get(), rt::make<Vec3>(5, 5, -10).get());
    w->rayCast(&none, rt::make<Vec3>(0, 0, 0).get(), rt::make<Vec3>(0, 0, 0).get());
    EXPECT_TRUE(none.hits.empty());
}

// Moves only mark the body; the box query and the ray still see its last place, and a body
// that leaves the world with a move pending is forgotten (no stale refresh after it is gone).
TEST(PhysicsQuery, QueriesSeeTheLastOfSeveralMoves) {
    auto w = rt::make<World>();
    auto b = bodyOf(RigidBodyConfig::STATIC, 0, 0, 0, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)));
    w->addRigidBody(b);
    b->setPosition(10, 0, 0);
    b->setPosition(20, 0, 0);
    for (double x : {0.0, 10.0, 20.0}) {
        ShapeList q;
        HitList r;
        w->aabbTest(&q, boxOf(x - 1, -1, -1, x + 1, 1, 1).get());
        w->rayCast(&r, rt::make<Vec3>(x, 0, 5).get(), rt::make<Vec3>(x, 0, -5).get());
        EXPECT_EQ(q.shapes.size(), x == 20 ? 1u : 0u) << x;
        EXPECT_EQ(r.hits.size(), x == 20 ? 1u : 0u) << x;
    }
    b->setPosition(30, 0, 0);
    w->removeRigidBody(b.get());
    b = nullptr;
    w->step(1.0 / 120);
    ShapeList q;
    w->aabbTest(&q, boxOf(29, -1, -1, 31, 1, 1).get());
    EXPECT_TRUE(q.shapes.empty());
}
