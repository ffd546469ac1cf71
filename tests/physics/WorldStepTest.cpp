#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/SphereGeometry.h"

using namespace physics;
using namespace physics::testing;

namespace {

rt::Ref<Geometry> geometryOfType(int type) {
    switch (type) {
    case Geometry::SPHERE: return rt::make<SphereGeometry>(0.4);
    case Geometry::BOX: return rt::make<BoxGeometry>(0.4, 0.3, 0.2);
    case Geometry::CYLINDER: return rt::make<CylinderGeometry>(0.4, 0.3);
    case Geometry::CONE: return rt::make<ConeGeometry>(0.4, 0.5);
    case Geometry::CAPSULE: return rt::make<CapsuleGeometry>(0.3, 0.4);
    default: {
        auto h = rt::make<ConvexHullGeometry>();
        for (int i = 0; i < 8; ++i) h->addVertex(i & 1 ? 0.3 : -0.3, i & 2 ? 0.3 : -0.3, i & 4 ? 0.2 : -0.2);
        h->addVertex(0, 0, 0.4);
        return h;
    }
    }
}

// A ball dropped on a floor: its highest speed up after the bounce over its speed down.
double reboundRatio(double ballRestitution, double floorRestitution) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -10);
    floorOf(*w, 0.5, floorRestitution);
    auto ball = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 2, shapeOf(rt::make<SphereGeometry>(0.5), 0.5, ballRestitution));
    w->addRigidBody(ball);
    double down = 0, up = 0;
    for (int i = 0; i < 240; ++i) {
        w->step(1.0 / 120);
        down = std::min(down, ball->getLinearVelocity()->z);
        if (down < -1) up = std::max(up, ball->getLinearVelocity()->z);
    }
    return up / -down;
}

}  // namespace

// With the game's damping (10 and 1) each geometry falls, comes to rest on the floor and
// falls asleep.
TEST(PhysicsWorldStep, EveryGeometryComesToRestAndSleeps) {
    for (int type = 0; type <= Geometry::CONVEX_HULL; ++type) {
        SCOPED_TRACE(type);
        auto w = rt::make<World>();
        w->setGravity(0, 0, -15);
        floorOf(*w);
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 2, shapeOf(geometryOfType(type)), 10, 1);
        w->addRigidBody(b);
        int steps = 0;
        while (!b->isSleeping() && steps < 3000) {
            w->step(1.0 / 120);
            ++steps;
        }
        EXPECT_TRUE(b->isSleeping());
        EXPECT_GT(b->getPosition()->z, 0.1);
        EXPECT_LT(b->getPosition()->z, 0.6);
    }
}

// The kit's damping is v <- v / (1 + h d) per step, not Bullet's power law.
TEST(PhysicsWorldStep, DampingDividesVelocityByOnePlusHD) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, 0);
    auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, shapeOf(rt::make<SphereGeometry>(0.5)), 10, 1);
    b->setLinearVelocity(8, 0, 0);
    b->setAngularVelocity(0, 0, 4);
    w->addRigidBody(b);
    const double h = 0.01;
    stepN(*w, 5, h);
    EXPECT_NEAR(b->getLinearVelocity()->x, 8 / std::pow(1 + h * 10, 5), 1e-12);
    EXPECT_NEAR(b->getAngularVelocity()->z, 4 / std::pow(1 + h * 1, 5), 1e-12);
}

// A force pushes through the one step that follows it (force x h / mass of velocity) and
// is spent then; through the body's origin it does not turn the body, above it it does.
TEST(PhysicsWorldStep, AForceActsThroughTheNextStepOnly) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, 0);
    const auto sphere = [] { return shapeOf(rt::make<SphereGeometry>(0.5)); };
    auto straight = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, sphere());
    auto turned = bodyOf(RigidBodyConfig::DYNAMIC, 5, 0, 0, sphere());
    w->addRigidBody(straight);
    w->addRigidBody(turned);
    const double h = 1.0 / 120, mass = straight->getMass();
    straight->applyForce(12, 0, 0, 0, 0, 0);
    turned->applyForce(12, 0, 0, 5, 0, 0.4);
    stepN(*w, 3, h);
    EXPECT_NEAR(straight->getLinearVelocity()->x, 12 * h / mass, 1e-9);
    EXPECT_NEAR(turned->getLinearVelocity()->x, 12 * h / mass, 1e-9);
    EXPECT_EQ(straight->getAngularVelocity()->y, 0);
    EXPECT_GT(turned->getAngularVelocity()->y, 0);
    straight->applyForce(std::nan(""), 0, 0, 0, 0, 0);  // refused
    stepN(*w, 1, h);
    EXPECT_NEAR(straight->getLinearVelocity()->x, 12 * h / mass, 1e-9);
    // A step too short to move anything spends the force all the same.
    straight->applyForce(12, 0, 0, 0, 0, 0);
    w->step(1e-300);
    stepN(*w, 1, h);
    EXPECT_NEAR(straight->getLinearVelocity()->x, 12 * h / mass, 1e-9);
}

// A box sliding on the floor slows by mu g, where mu is the geometric mean of the two
// frictions: with 0.04 on 1.0 that is 0.2 (Bullet's product, 0.04, would make it glide).
TEST(PhysicsWorldStep, FrictionAndRestitutionAreGeometricMeans) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -10);
    floorOf(*w, 1.0);
    auto box = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0.5, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5), 0.04));
    w->addRigidBody(box);
    stepN(*w, 30);
    box->setLinearVelocity(5, 0, 0);
    stepN(*w, 60);  // half a second at 2 m/s^2
    EXPECT_NEAR(box->getLinearVelocity()->x, 4.0, 0.15);

    // The rebound ratio less that of a dead ball (the solver's push out of penetration
    // adds the same to both) is the combined restitution: 0.5 for 0.25 on 1.0.
    EXPECT_NEAR(reboundRatio(0.25, 1.0) - reboundRatio(0, 1.0), 0.5, 0.08);
}

// Groups and masks act per shape: a body whose lower shape does not meet the floor sinks
// until its other shape rests on it.
TEST(PhysicsWorldStep, GroupAndMaskFilterShapeByShape) {
    struct Case {
        int32_t group, mask;
        bool rests;
    } cases[] = {{1, 1, true}, {2, 1, false}, {1, 2, false}, {3, 1, true}, {0x100, -1, false}, {1, -1, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.group);
        auto w = rt::make<World>();
        w->setGravity(0, 0, -10);
        floorOf(*w);  // group 1, mask 1
        auto cfg = shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5));
        cfg->collisionGroup = c.group;
        cfg->collisionMask = c.mask;
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 1, cfg);
        w->addRigidBody(b);
        stepN(*w, 120);
        EXPECT_EQ(b->getPosition()->z > 0.4, c.rests);
    }

    auto w = rt::make<World>();
    w->setGravity(0, 0, -10);
    floorOf(*w);
    auto ghost = shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5));
    ghost->collisionGroup = 2;
    ghost->position->set(0, 0, -1);  // hangs a metre below the body
    auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 2, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)));
    b->addShape(rt::make<Shape>(ghost));
    w->addRigidBody(b);
    stepN(*w, 240);
    EXPECT_NEAR(b->getPosition()->z, 0.5, 0.05);
}

// allowCollide false on either side: the shapes pass through each other, yet the contact is
// reported. The ignore-collide body skips the pair altogether, from either side.
TEST(PhysicsWorldStep, AllowCollideAndIgnoreCollideBothWays) {
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        auto w = rt::make<World>();
        w->setGravity(0, 0, -10);
        auto floor = floorOf(*w);
        auto log = rt::make<LogCallback>();
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 1, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)));
        b->getShape(0)->setContactCallback(log);
        if (side == 0) floor->getShape(0)->setAllowCollide(false);
        if (side == 1) b->getShape(0)->setAllowCollide(false);
        if (side == 2) floor->setIgnoreCollide(b);
        if (side == 3) b->setIgnoreCollide(floor);
        w->addRigidBody(b);
        stepN(*w, 120);
        EXPECT_LT(b->getPosition()->z, -1);
        bool reported = !log->log.empty() && log->log[0].starts_with("begin");
        EXPECT_EQ(reported, side < 2);
    }
}

TEST(PhysicsWorldStep, WakingTheStaticGroundWakesTheBodiesOnIt) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -10);
    auto floor = floorOf(*w);
    auto a = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0.5, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)), 10, 1);
    auto far = bodyOf(RigidBodyConfig::DYNAMIC, 5, 0, 0.5, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)), 10, 1);
    w->addRigidBody(a);
    w->addRigidBody(far);
    stepN(*w, 600);
    ASSERT_TRUE(a->isSleeping());
    ASSERT_TRUE(far->isSleeping());
    floor->wakeUp();
    EXPECT_FALSE(a->isSleeping());
    EXPECT_FALSE(far->isSleeping());
}

// A body falls by its share of the world's gravity, set before or after it joins and kept
// when the world's gravity changes; a translation moves a sleeping body and wakes it.
TEST(PhysicsWorldStep, GravityScaleAndTranslation) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -10);
    const auto box = [] { return shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)); };
    auto floating = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 10, box());
    floating->setGravityScale(0);
    auto half = bodyOf(RigidBodyConfig::DYNAMIC, 5, 0, 10, box());
    auto full = bodyOf(RigidBodyConfig::DYNAMIC, 10, 0, 10, box());
    w->addRigidBody(floating);
    w->addRigidBody(half);
    w->addRigidBody(full);
    half->setGravityScale(0.5);
    w->setGravity(0, 0, -20);
    stepN(*w, 60);  // half a second
    EXPECT_EQ(floating->getPosition()->z, 10);
    EXPECT_NEAR(10 - full->getPosition()->z, 0.5 * 20 * 0.25, 0.1);
    EXPECT_NEAR(10 - half->getPosition()->z, 0.5 * 10 * 0.25, 0.05);
    EXPECT_EQ(full->getGravityScale(), 1);

    auto floor = floorOf(*w);
    auto resting = bodyOf(RigidBodyConfig::DYNAMIC, 20, 0, 0.5, box(), 10, 1);
    w->addRigidBody(resting);
    stepN(*w, 600);
    ASSERT_TRUE(resting->isSleeping());
    resting->translate(0, 0, 0.01);
    EXPECT_FALSE(resting->isSleeping());
    EXPECT_NEAR(resting->getPosition()->z, 0.51, 1e-3);
    resting->translate(std::nan(""), 0, 0);  // refused
    EXPECT_NEAR(resting->getPosition()->z, 0.51, 1e-3);
}

TEST(PhysicsWorldStep, KinematicBodiesMoveByTheirVelocity) {
    auto w = rt::make<World>();
    auto k = bodyOf(RigidBodyConfig::KINEMATIC, 0, 0, 0, shapeOf(rt::make<BoxGeometry>()));
    k->setLinearVelocity(1.2, 0, 0);
    w->addRigidBody(k);
    stepN(*w, 120);
    EXPECT_NEAR(k->getPosition()->x, 1.2, 1e-9);
    EXPECT_EQ(k->getPosition()->z, 0);  // no gravity on it
}

// A body that cannot turn and stands unrotated is moved by its velocity alone; it must land
// where one turned a quarter about z (which takes the general integration) lands, bit for
// bit, and keep the identity exactly. A spinning body still turns.
TEST(PhysicsWorldStep, AnUnturnedBodyFliesAsATurnedOne) {
    const auto flight = [](const rt::Ref<Mat3>& rotation, double spin) {
        auto w = rt::make<World>();
        w->setGravity(0, 0, -10);
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 50, shapeOf(rt::make<SphereGeometry>(0.25)), 10);
        if (rotation) b->setRotation(rotation);
        if (spin == 0) b->setRotationFactor(0, 0, 0);
        b->setLinearVelocity(3, -1.5, 8);
        b->setAngularVelocity(0, 0, spin);
        w->addRigidBody(b);
        stepN(*w, 60);
        return b;
    };
    auto quarter = rt::make<Mat3>();
    quarter->e00 = 0, quarter->e01 = -1, quarter->e10 = 1, quarter->e11 = 0;
    auto straight = flight(nullptr, 0), turned = flight(quarter, 0), spinning = flight(nullptr, 1);
    auto a = straight->getPosition(), b = turned->getPosition();
    EXPECT_LT(a->z, 50.5);
    EXPECT_GT(a->x, 0.1);
    EXPECT_EQ(a->x, b->x);
    EXPECT_EQ(a->y, b->y);
    EXPECT_EQ(a->z, b->z);
    auto r = straight->getRotation();
    EXPECT_EQ(r->e00, 1);
    EXPECT_EQ(r->e11, 1);
    EXPECT_EQ(r->e01, 0);
    EXPECT_NEAR(spinning->getRotation()->e10, std::sin(0.5), 1e-6);
}

namespace {

struct SceneRun {
    std::vector<double> numbers;
    std::vector<std::string> log;
};

SceneRun runScene() {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -15);
    floorOf(*w);
    auto log = rt::make<LogCallback>();
    std::vector<rt::Ref<RigidBody>> bodies;
    for (int i = 0; i < 12; ++i) {
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, (i % 3) * 0.7, (i / 3) * 0.3, 1 + i * 0.9,
                        shapeOf(geometryOfType(i % 6)), 10, 1);
        b->getShape(0)->setContactCallback(log);
        b->getShape(0)->userData = rt::Dynamic::fromInt(i);
        w->addRigidBody(b);
        bodies.push_back(b);
    }
    stepN(*w, 300);
    SceneRun r;
    for (auto& b : bodies) {
        auto p = b->getPosition();
        auto m = b->getRotation();
        r.numbers.insert(r.numbers.end(), {p->x, p->y, p->z, m->e00, m->e12, m->e21});
    }
    r.log = log->log;
    return r;
}

}  // namespace

TEST(PhysicsWorldStep, TheSameWorldTwiceGivesBitIdenticalResults) {
    SceneRun a = runScene(), b = runScene();
    ASSERT_EQ(a.numbers.size(), b.numbers.size());
    EXPECT_EQ(std::memcmp(a.numbers.data(), b.numbers.data(), a.numbers.size() * sizeof(double)), 0);
    EXPECT_EQ(a.log, b.log);
    EXPECT_FALSE(a.log.empty());
}

// Balls resting on one floor that a second floor joins under them: every ball then has a
// second manifold, made after all the first ones, and the solver still holds them all up;
// taking every other ball out afterwards releases their manifolds cleanly.
TEST(PhysicsWorldStep, BodiesOnTwoFloorsRestAndLeaveCleanly) {
    auto w = rt::make<World>();
    w->setGravity(0, 0, -10);
    floorOf(*w);
    std::vector<rt::Ref<RigidBody>> balls;
    for (int i = 0; i < 40; ++i) {
        balls.push_back(bodyOf(RigidBodyConfig::DYNAMIC, (i % 8) * 2.0 - 8, (i / 8) * 2.0 - 4, 0.5,
                               shapeOf(rt::make<SphereGeometry>(0.5))));
        w->addRigidBody(balls.back());
    }
    stepN(*w, 20);
    ASSERT_EQ(w->getNumContacts(), 40);
    w->addRigidBody(
        bodyOf(RigidBodyConfig::STATIC, 0, 0, -1, shapeOf(rt::make<BoxGeometry>(20, 20, 1))));  // the same top face
    stepN(*w, 30);
    EXPECT_EQ(w->getNumContacts(), 80);
    for (size_t i = 0; i < balls.size(); i += 2) w->removeRigidBody(balls[i].get());
    stepN(*w, 30);
    EXPECT_EQ(w->getNumContacts(), 40);
    for (size_t i = 1; i < balls.size(); i += 2) {
        EXPECT_NEAR(balls[i]->getPosition()->z, 0.5, 0.02) << i;
        EXPECT_EQ(w->contactLinksOf(balls[i].get()).size(), 2u) << i;
    }
}
