#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "PhysicsFixture.h"
#include "physics/ConvexDetector.h"
#include "physics/CustomGeometry.h"
#include "physics/SphereGeometry.h"
#include "runtime/Collector.h"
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
    double nx = 0, nz = -1;  // the normal it gives, from the other shape toward the floor
    void detectImpl(DetectorResult* r, Geometry* floor, Geometry* other, Transform* tf, Transform* to) override {
        if (fail) rt::throwError("detector failed");
        EXPECT_EQ(floor->type(), Geometry::CUSTOM);
        auto box = rt::make<Aabb>();
        other->computeAabb(box.get(), to);
        double top = tf->position->z;
        if (box->minZ > top + 0.01) return;
        r->normal->set(nx, 0, nz);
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

// A floor detector that makes one change to the world the first time it finds a point.
class Meddling : public FloorDetector {
public:
    using FloorDetector::FloorDetector;
    std::function<void()> once;
    void detectImpl(DetectorResult* r, Geometry* floor, Geometry* other, Transform* tf, Transform* to) override {
        FloorDetector::detectImpl(r, floor, other, tf, to);
        if (r->numPoints == 0 || !once) return;
        std::exchange(once, nullptr)();
        ++changes;  // a detector's own state, after the change
    }
    int changes = 0;
};

// Serves the floor's pairs (the floor first, or second when swapped).
void install(World& w, const rt::Ref<Detector>& d, bool swapped) {
    for (int32_t t = 0; t <= Geometry::CONVEX_HULL; ++t)
        w.getCollisionMatrix()->setDetector(swapped ? t : Geometry::CUSTOM, swapped ? Geometry::CUSTOM : t, d);
}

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

// A contact's normal and manifold, once asked for, are the same objects from then on and show
// each step's numbers: a detector that tilts its normal is seen through the held ones, as
// through the world's walk of the body's contacts.
TEST(PhysicsDetector, HeldNormalAndManifoldFollowTheSteps) {
    FloorWorld s(true);
    stepN(*s.world, 120);
    Contact* c = s.world->getContact(0);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getNumManifolds(), 1);
    rt::Ref<Contact> held(c);
    rt::Ref<Vec3> normal(c->getNormal());
    rt::Ref<Manifold> manifold(c->getManifold(0));
    const double up = c->getBody1() == s.ball.get() ? 1 : -1;
    EXPECT_NEAR(normal->z, up, 1e-9);

    s.first->nx = s.second->nx = 0.6;
    s.first->nz = s.second->nz = -0.8;
    s.world->step(1.0 / 120);
    ASSERT_EQ(c->getNumManifolds(), 1);
    EXPECT_EQ(c->getNormal(), normal.get());
    EXPECT_EQ(c->getManifold(0), manifold.get());
    for (const Vec3* n : {normal.get(), manifold->normal.get()}) {
        EXPECT_NEAR(n->x, -0.6 * up, 1e-9);
        EXPECT_NEAR(n->z, 0.8 * up, 1e-9);
    }
    EXPECT_EQ(manifold->numPoints, c->manifoldState(0)->numPoints);
    EXPECT_NEAR(c->manifoldState(0)->nx, -0.6 * up, 1e-9);

    s.ball->setPosition(0, 0, 5);
    s.world->step(1.0 / 120);
    EXPECT_FALSE(held->isTouching());
    EXPECT_EQ(held->getManifold(0), nullptr);
    EXPECT_EQ(held->manifoldState(0), nullptr);
}

// A detector written against the contact's Manifold objects, as a script's is (the manifold
// at a position, bound and fed through the object), fills the pair's manifolds as the kit's
// own detectors do by position.
TEST(PhysicsDetector, ADetectorMayFillTheContactThroughItsManifoldObjects) {
    class ByObjects : public FloorDetector {
    public:
        using FloorDetector::FloorDetector;
        void detect(DetectorResult* r, Geometry* g1, Geometry* g2, Transform* t1, Transform* t2,
                    Contact* contact) override {
            ++calls;
            r->clear();
            if (swapped) {
                detectImpl(r, g2, g1, t2, t1);
                r->swap();
            } else {
                detectImpl(r, g1, g2, t1, t2);
            }
            if (r->numPoints == 0) return contact->clearManifolds(0);
            Manifold* m = contact->manifoldAt(0);
            if (contact->getNumManifolds() == 0) contact->initManifold(m);
            contact->setResult(r, m);
            contact->clearManifolds(1);
        }
        int calls = 0;
    };
    FloorWorld s(true);
    auto first = rt::make<ByObjects>(false), second = rt::make<ByObjects>(true);
    for (int32_t t = 0; t <= Geometry::CONVEX_HULL; ++t) {
        s.world->getCollisionMatrix()->setDetector(Geometry::CUSTOM, t, first);
        s.world->getCollisionMatrix()->setDetector(t, Geometry::CUSTOM, second);
    }
    stepN(*s.world, 120);
    EXPECT_GT(first->calls + second->calls, 0);
    EXPECT_NEAR(s.ball->getPosition()->z, 0.5, 0.05);
    ASSERT_EQ(s.log->log.size(), 1u);
    Contact* c = s.world->getContact(0);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getNumManifolds(), 1);
    EXPECT_EQ(c->manifoldAt(0), c->getManifold(0));
    EXPECT_EQ(c->getManifold(0)->numPoints, 1);
    EXPECT_EQ(c->manifoldAt(65), nullptr);  // beyond the most a contact keeps
}

// Steps over pairs at rest on a custom geometry hand the collector none of their contacts:
// the contact a detector is handed is kept alive by the world while detectors run, not by a
// reference of the pair's that makes it a candidate of the next collection each time.
TEST(PhysicsDetector, CustomContactsAtRestAreNoCollectorCandidates) {
    FloorWorld s(true);
    for (int i = 0; i < 8; ++i)
        s.world->addRigidBody(
            bodyOf(RigidBodyConfig::DYNAMIC, 2.0 * i + 2, 0, 2, shapeOf(rt::make<SphereGeometry>(0.5)), 1, 1));
    stepN(*s.world, 240);
    ASSERT_EQ(s.world->getNumContacts(), 9);
    rt::Collector::collect();
    stepN(*s.world, 10);
    // (A few objects the pairs share may be; none of the pairs' contacts is.)
    EXPECT_LT(rt::Collector::candidateCount(), 3u);
    EXPECT_EQ(s.world->getNumContacts(), 9);
}

// A detector that takes the other shape off its body (which keeps another shape, and so its
// pairs) while it fills the pair's contact ends that contact, which outlives the detector's
// run (the pair writes to it afterwards).
TEST(PhysicsDetector, AContactDroppedByItsDetectorOutlivesTheRun) {
    class Dropping : public FloorDetector {
    public:
        using FloorDetector::FloorDetector;
        RigidBody* body = nullptr;
        void detectImpl(DetectorResult* r, Geometry* floor, Geometry* other, Transform* tf, Transform* to) override {
            FloorDetector::detectImpl(r, floor, other, tf, to);
            if (!body || r->numPoints == 0) return;
            RigidBody* b = std::exchange(body, nullptr);
            b->removeShape(b->getShape(0));
        }
    };
    FloorWorld s(true);
    auto above = shapeOf(rt::make<SphereGeometry>(0.5));
    above->position->set(0, 0, 3);
    s.ball->addShape(rt::make<Shape>(above));
    stepN(*s.world, 120);
    ASSERT_EQ(s.log->log.size(), 1u);
    auto dropping = rt::make<Dropping>(false);
    dropping->body = s.ball.get();
    auto swapped = rt::make<Dropping>(true);
    swapped->body = s.ball.get();
    for (int32_t t = 0; t <= Geometry::CONVEX_HULL; ++t) {
        s.world->getCollisionMatrix()->setDetector(Geometry::CUSTOM, t, dropping);
        s.world->getCollisionMatrix()->setDetector(t, Geometry::CUSTOM, swapped);
    }
    s.world->step(1.0 / 120);
    EXPECT_EQ(s.ball->getNumShapes(), 1);
    ASSERT_EQ(s.log->log.size(), 2u);
    EXPECT_TRUE(s.log->log[1].starts_with("end"));
    stepN(*s.world, 5);
    EXPECT_EQ(s.world->getNumContacts(), 0);
}

// A detector may change the world it runs in: the bodies, shapes and filters it changes
// take the change once the pairs are walked, before the step reports its contacts, and no
// contact of a body it took out is reported after that.
TEST(PhysicsDetector, ADetectorMayChangeTheWorldWhileItSteps) {
    struct Case {
        const char* name;
        std::function<void(FloorWorld&)> change;
        std::function<void(FloorWorld&)> check;
        enum { Ends, Silent, Unchecked } log = Ends;  // what becomes of the resting pair
    };
    auto ballGone = [](FloorWorld& s) {
        EXPECT_EQ(s.ball->getWorld(), nullptr);
        EXPECT_EQ(s.world->getNumRigidBodies(), 1);
    };
    const Case cases[] = {
        {"remove the other body", [](FloorWorld& s) { s.world->removeRigidBody(s.ball.get()); }, ballGone},
        {"remove the custom body", [](FloorWorld& s) { s.world->removeRigidBody(s.floor.get()); },
         [](FloorWorld& s) {
             EXPECT_EQ(s.floor->getWorld(), nullptr);
             EXPECT_EQ(s.world->getNumRigidBodies(), 1);
         }},
        {"remove the last shape", [](FloorWorld& s) { s.ball->removeShape(s.ball->getShape(0)); },
         [](FloorWorld& s) { EXPECT_EQ(s.ball->getNumShapes(), 0); }},
        {"remove and add back",
         [](FloorWorld& s) {
             s.world->removeRigidBody(s.ball.get());
             s.world->addRigidBody(s.ball);
         },
         [](FloorWorld& s) { EXPECT_EQ(s.ball->getWorld(), s.world.get()); }, Case::Unchecked},
        {"add a body",
         [](FloorWorld& s) {
             s.world->addRigidBody(bodyOf(RigidBodyConfig::DYNAMIC, 5, 0, 0.5, shapeOf(rt::make<SphereGeometry>(0.5))));
         },
         [](FloorWorld& s) { EXPECT_EQ(s.world->getNumRigidBodies(), 3); }, Case::Silent},
        {"change the other body's filter", [](FloorWorld& s) { s.ball->getShape(0)->setCollisionMask(0); },
         [](FloorWorld& s) { EXPECT_EQ(s.ball->getShape(0)->getCollisionMask(), 0); }},
    };
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (swapped ? ", floor second" : ""));
            FloorWorld s(!swapped);
            stepN(*s.world, 120);
            ASSERT_EQ(s.log->log.size(), 1u);
            auto meddling = rt::make<Meddling>(swapped);
            meddling->once = [&] { c.change(s); };
            install(*s.world, meddling, swapped);
            s.world->step(1.0 / 120);
            EXPECT_EQ(meddling->changes, 1);
            c.check(s);
            stepN(*s.world, 5);
            // A pair that was taken apart ends once and never begins again.
            if (c.log == Case::Ends) {
                ASSERT_EQ(s.log->log.size(), 2u);
                EXPECT_TRUE(s.log->log[1].starts_with("end"));
            } else if (c.log == Case::Silent) {
                EXPECT_EQ(s.log->log.size(), 1u);
            }
        }
    }
}

// A detector that replaces itself in the matrix runs to its end although nothing else holds
// it; one that steps its own world is refused with a script error once the step is over.
TEST(PhysicsDetector, ADetectorMayReplaceItselfButNotStepItsWorld) {
    FloorWorld s(true);
    stepN(*s.world, 120);
    ASSERT_EQ(s.log->log.size(), 1u);
    auto replacing = rt::make<Meddling>(false);
    replacing->once = [&] { install(*s.world, rt::make<Detector>(), false); };
    install(*s.world, replacing, false);
    replacing = nullptr;
    s.world->step(1.0 / 120);
    stepN(*s.world, 5);
    // The plain detector finds nothing: the pair ends.
    ASSERT_EQ(s.log->log.size(), 2u);
    EXPECT_TRUE(s.log->log[1].starts_with("end"));

    FloorWorld t(true);
    stepN(*t.world, 120);
    auto stepping = rt::make<Meddling>(false);
    stepping->once = [&] { t.world->step(1.0 / 120); };
    install(*t.world, stepping, false);
    EXPECT_THROW(t.world->step(1.0 / 120), rt::ScriptException);
    EXPECT_EQ(stepping->changes, 0);  // its step was refused
    install(*t.world, t.first, false);
    stepN(*t.world, 10);
    EXPECT_NEAR(t.ball->getPosition()->z, 0.5, 0.05);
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

// A sphere against a box, in either order: the box's edges and corners are rounded by its
// margin (0.04), the depth is the overlap of the sphere with that rounded box, and a sphere
// whose centre lies inside the box still gets the deepest point.
TEST(PhysicsDetector, ConvexDetectorMeetsASphereWithABox) {
    struct Case {
        double x, y, z;  // the sphere's centre; the box (half size 0.5) stands at the origin
        int32_t points;
        double depth, nx, ny, nz;  // normal from the sphere toward the box
        double tolerance;
    };
    const double edge = 0.29 - std::sqrt(2 * 0.14 * 0.14), corner = 0.29 - std::sqrt(3 * 0.14 * 0.14);
    const double d2 = 1 / std::sqrt(2.0), d3 = 1 / std::sqrt(3.0);
    const Case cases[] = {
        {0.1, -0.2, 0.7, 1, 0.05, 0, 0, -1, 1e-12},        // on the top face
        {0, 0, 0.76, 1, -0.01, 0, 0, -1, 1e-12},           // apart, within reach
        {0, 0, 0.8, 0, 0, 0, 0, 0, 0},                     // beyond reach
        {0.6, 0, 0.6, 1, edge, -d2, 0, -d2, 1e-12},        // on an edge
        {-0.6, 0.6, -0.6, 1, corner, d3, -d3, d3, 1e-12},  // on a corner
        {0, 0.3, 0, 1, 0.45, 0, -1, 0, 1e-3},              // centre inside the box
    };
    auto d = rt::make<ConvexDetector>();
    auto box = rt::make<BoxGeometry>(0.5, 0.5, 0.5);
    auto ball = rt::make<SphereGeometry>(0.25);
    auto atBox = rt::make<Transform>(), atBall = rt::make<Transform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sphere at " << c.x << ", " << c.y << ", " << c.z);
        atBall->position->set(c.x, c.y, c.z);
        for (bool boxFirst : {true, false}) {
            auto r = rt::make<DetectorResult>();
            if (boxFirst)
                d->detectImpl(r.get(), box.get(), ball.get(), atBox.get(), atBall.get());
            else
                d->detectImpl(r.get(), ball.get(), box.get(), atBall.get(), atBox.get());
            ASSERT_EQ(r->numPoints, c.points);
            if (!c.points) continue;
            const double sign = boxFirst ? 1 : -1;
            EXPECT_NEAR(r->points[0].depth, c.depth, c.tolerance);
            EXPECT_NEAR(r->normal->x, sign * c.nx, c.tolerance);
            EXPECT_NEAR(r->normal->y, sign * c.ny, c.tolerance);
            EXPECT_NEAR(r->normal->z, sign * c.nz, c.tolerance);
            // The point on the sphere lies a radius from its centre, against the normal.
            const double* onBall = boxFirst ? r->points[0].position2 : r->points[0].position1;
            EXPECT_NEAR(onBall[0], c.x + 0.25 * c.nx, c.tolerance);
            EXPECT_NEAR(onBall[1], c.y + 0.25 * c.ny, c.tolerance);
            EXPECT_NEAR(onBall[2], c.z + 0.25 * c.nz, c.tolerance);
        }
    }
}
