#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "physics/ConvexDetector.h"
#include "physics/CustomGeometry.h"
#include "physics/SphereGeometry.h"
#include "runtime/ScriptException.h"

using namespace physics;
using namespace physics::testing;

namespace {

// An endless floor at the height of its transform, with no shape of its own for Bullet.
class Floor : public CustomGeometry {
public:
    void computeAabb(Aabb* out, Transform* t) const override {
        out->set(-1000, -1000, t->position->z - 1, 1000, 1000, t->position->z);
    }
};

// Puts one point under the other shape's box when it reaches down to the floor. It expects
// the floor first; installed swapped it serves pairs with the floor second.
class FloorDetector : public Detector {
public:
    using Detector::Detector;
    bool fail = false;
    void detectImpl(DetectorResult* r, Geometry* floor, Geometry* other, Transform* tf, Transform* to) override {
        if (fail) rt::throwError("detector failed");
        EXPECT_EQ(floor->type(), Geometry::CUSTOM);
        auto box = rt::make<Aabb>();
        other->computeAabb(box.get(), to);
        double top = tf->position->z;
        if (box->minZ > top + 0.01) return;
        r->normal->set(0, 0, -1);  // from the other shape toward the floor
        r->addPoint((box->minX + box->maxX) / 2, (box->minY + box->maxY) / 2, box->minZ, top - box->minZ, 0);
    }
};

struct FloorWorld {
    rt::Ref<World> world = rt::make<World>();
    rt::Ref<FloorDetector> first = rt::make<FloorDetector>(false), second = rt::make<FloorDetector>(true);
    rt::Ref<RigidBody> floor, ball;
    rt::Ref<LogCallback> log = rt::make<LogCallback>();

    explicit FloorWorld(bool floorFirst) {
        world->setGravity(0, 0, -10);
        CollisionMatrix* m = world->getCollisionMatrix();
        for (int32_t t = 0; t <= Geometry::CONVEX_HULL; ++t) {
            m->setDetector(t, Geometry::CUSTOM, second);
            m->setDetector(Geometry::CUSTOM, t, first);
        }
        m->setDetector(Geometry::CUSTOM, Geometry::CUSTOM, rt::make<Detector>());
        floor = bodyOf(RigidBodyConfig::STATIC, 0, 0, 0, shapeOf(rt::make<Floor>()));
        floor->getShape(0)->userData = rt::Dynamic::fromInt(0);
        ball = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 2, shapeOf(rt::make<SphereGeometry>(0.5)), 1, 1);
        ball->getShape(0)->userData = rt::Dynamic::fromInt(1);
        ball->getShape(0)->setContactCallback(log);
        if (floorFirst) world->addRigidBody(floor);
        world->addRigidBody(ball);
        if (!floorFirst) world->addRigidBody(floor);
    }
};

}  // namespace

// Pairs with a custom geometry go to the collision matrix's detector, in either order of
// the two bodies: the ball comes to rest on the floor with one begin, sleeps, and ends on
// lifting.
TEST(PhysicsDetector, CustomPairsRestThroughTheMatrixInEitherOrder) {
    for (bool floorFirst : {true, false}) {
        SCOPED_TRACE(floorFirst);
        FloorWorld s(floorFirst);
        stepN(*s.world, 120);
        EXPECT_NEAR(s.ball->getPosition()->z, 0.5, 0.05);
        ASSERT_EQ(s.log->log.size(), 1u);
        stepN(*s.world, 300);
        EXPECT_EQ(s.log->log.size(), 1u);
        EXPECT_TRUE(s.ball->isSleeping());
        Contact* c = s.world->getContact(0);
        ASSERT_NE(c, nullptr);
        ASSERT_GE(c->getNumManifolds(), 1);
        double up = c->getBody1() == s.ball.get() ? 1 : -1;
        EXPECT_NEAR(c->getManifold(0)->normal->z, up, 1e-9);

        s.ball->setPosition(0, 0, 5);
        s.world->step(1.0 / 120);
        ASSERT_EQ(s.log->log.size(), 2u);
        EXPECT_TRUE(s.log->log[1].starts_with("end"));
    }
}

// A detector's error leaves the step whole and is raised after it.
TEST(PhysicsDetector, ADetectorErrorIsRaisedAfterTheStep) {
    FloorWorld s(true);
    stepN(*s.world, 120);  // resting, still awake
    s.first->fail = s.second->fail = true;
    EXPECT_THROW(s.world->step(1.0 / 120), rt::ScriptException);
    s.first->fail = s.second->fail = false;
    stepN(*s.world, 10);
    EXPECT_NEAR(s.ball->getPosition()->z, 0.5, 0.05);
}

// The kit's detector for its own geometries: the deepest point, with the normal from the
// second geometry toward the first.
TEST(PhysicsDetector, ConvexDetectorFindsTheDeepestPoint) {
    auto d = rt::make<ConvexDetector>();
    auto r = rt::make<DetectorResult>();
    auto cube = rt::make<BoxGeometry>(0.5, 0.5, 0.5);
    auto ta = rt::make<Transform>(), tb = rt::make<Transform>();
    tb->position->set(0, 0, 0.9);  // b overlaps a's top by 0.1
    d->detectImpl(r.get(), cube.get(), cube.get(), ta.get(), tb.get());
    ASSERT_EQ(r->numPoints, 1);
    EXPECT_NEAR(r->points[0].depth, 0.1, 1e-6);
    EXPECT_NEAR(r->normal->z, -1, 1e-6);
    EXPECT_NEAR(r->points[0].position1[2], 0.5, 1e-6);  // a's top
    EXPECT_NEAR(r->points[0].position2[2], 0.4, 1e-6);  // b's bottom

    r->clear();
    tb->position->set(0, 0, 1.5);
    d->detectImpl(r.get(), cube.get(), cube.get(), ta.get(), tb.get());
    EXPECT_EQ(r->numPoints, 0);
}
