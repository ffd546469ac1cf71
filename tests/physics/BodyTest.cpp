/*
 * Checks what a rigid body holds and what it refuses, mostly by setting a value and reading it
 * straight back; the one step taken here is given a NaN time. A configuration becomes a shape, the
 * shape joins a body, and mass, bounding box and motion are then read from the body or its shape.
 * Each test builds its own bodies and worlds through the fixture's helpers, so the tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "PhysicsFixture.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/SphereGeometry.h"
#include "runtime/ScriptException.h"

using namespace physics;
using namespace physics::testing;

namespace {

// The three low bits of i choose x, y and z, so i = 5 gives the corner (1, 0, 1). The cube spans 0
// to 1 on each axis, with a corner and not its centre at the origin.
rt::Ref<ConvexHullGeometry> unitCubeHull() {
    auto h = rt::make<ConvexHullGeometry>();
    for (int i = 0; i < 8; ++i) h->addVertex(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    return h;
}

}  // namespace

// The comparisons are exact, so a 0.2 that had passed through single precision would fail here.
TEST(PhysicsBody, DefaultsOfConfigurations) {
    auto s = rt::make<ShapeConfig>();
    EXPECT_EQ(s->friction, 0.2);
    EXPECT_EQ(s->restitution, 0.2);
    EXPECT_EQ(s->density, 1.0);
    EXPECT_EQ(s->collisionGroup, 1);
    EXPECT_EQ(s->collisionMask, 1);
    EXPECT_TRUE(s->allowCollide);
    auto b = rt::make<RigidBodyConfig>();
    EXPECT_EQ(b->type, RigidBodyConfig::DYNAMIC);
    EXPECT_TRUE(b->autoSleepEnabled);
}

// Objects are built and read before they join an area: a body holds its state alone and
// keeps it across leaving one world and joining another.
TEST(PhysicsBody, LivesOutsideWorldsAndKeepsStateBetweenThem) {
    auto b = bodyOf(RigidBodyConfig::DYNAMIC, 1, 2, 3, shapeOf(rt::make<BoxGeometry>(0.5, 0.5, 0.5)));
    b->setLinearVelocity(4, 5, 6);
    EXPECT_EQ(b->getPosition()->z, 3);
    EXPECT_EQ(b->getLinearVelocity()->y, 5);
    EXPECT_EQ(b->getShape(0)->getBody(), b.get());

    auto w1 = rt::make<World>(), w2 = rt::make<World>();
    w1->addRigidBody(b);
    EXPECT_EQ(b->getWorld(), w1.get());
    // A body is in at most one world: joining w2 while still in w1 throws, so it has to leave w1
    // first.
    EXPECT_THROW(w2->addRigidBody(b), rt::ScriptException);
    w1->removeRigidBody(b.get());
    w2->addRigidBody(b);
    EXPECT_EQ(b->getWorld(), w2.get());
    EXPECT_EQ(b->getPosition()->x, 1);
    EXPECT_EQ(b->getLinearVelocity()->z, 6);
    w2 = nullptr;  // a world that goes lets its bodies go
    EXPECT_EQ(b->getWorld(), nullptr);
    EXPECT_EQ(b->getPosition()->y, 2);
}

// Sizes other than radii are half sizes, which the expected volumes show: the box is 2 * 4 * 1 =
// 8, and the cone of half height 1.5 is pi * 3 / 3 = pi.
TEST(PhysicsBody, MassIsDensityTimesVolumeOverShapes) {
    struct Case {
        rt::Ref<Geometry> g;
        double volume;
    } cases[] = {
        {rt::make<SphereGeometry>(1.0), 4.0 / 3.0 * std::numbers::pi},
        {rt::make<BoxGeometry>(1.0, 2.0, 0.5), 8.0},
        {rt::make<CylinderGeometry>(1.0, 1.0), 2 * std::numbers::pi},
        {rt::make<ConeGeometry>(1.0, 1.5), std::numbers::pi},
        {rt::make<CapsuleGeometry>(1.0, 1.0), 2 * std::numbers::pi + 4.0 / 3.0 * std::numbers::pi},
        {unitCubeHull(), 1.0},
    };
    for (auto& c : cases) {
        auto cfg = shapeOf(c.g);
        // A density other than the default 1 makes the test fail if mass were volume alone; the
        // box must weigh 16.
        cfg->density = 2;
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, cfg);
        EXPECT_NEAR(b->getMass(), 2 * c.volume, 1e-9) << "type " << c.g->type();
    }
    // A static body reports no mass, whatever the volume and density of its shape.
    auto stat = bodyOf(RigidBodyConfig::STATIC, 0, 0, 0, shapeOf(rt::make<BoxGeometry>()));
    EXPECT_EQ(stat->getMass(), 0);
}

// The box of each geometry shows its true size: a capsule's half height is its straight
// part with the caps beyond; axes lie along local y; the hull is not inflated.
TEST(PhysicsBody, ShapeBoxesShowTheGeometrySizes) {
    struct Case {
        rt::Ref<Geometry> g;
        double hx, hy, hz;
    } cases[] = {
        {rt::make<SphereGeometry>(0.5), 0.5, 0.5, 0.5},        {rt::make<BoxGeometry>(0.5, 1.0, 1.5), 0.5, 1.0, 1.5},
        {rt::make<CylinderGeometry>(0.5, 1.0), 0.5, 1.0, 0.5}, {rt::make<ConeGeometry>(0.5, 1.0), 0.5, 1.0, 0.5},
        {rt::make<CapsuleGeometry>(0.5, 1.0), 0.5, 1.5, 0.5},
    };
    auto box = rt::make<Aabb>();
    for (auto& c : cases) {
        // Placing the body away from the origin shows that the box is in world space. Taking the
        // position off again leaves the half size: for the capsule, 20 - minY is 1 + 0.5 = 1.5.
        auto b = bodyOf(RigidBodyConfig::DYNAMIC, 10, 20, 30, shapeOf(c.g));
        b->getShape(0)->getAabb(box.get());
        SCOPED_TRACE(c.g->type());
        EXPECT_NEAR(box->maxX - 10, c.hx, 0.005);
        EXPECT_NEAR(20 - box->minY, c.hy, 0.005);
        EXPECT_NEAR(box->maxZ - 30, c.hz, 0.005);
    }
    // The hull's vertices are not recentred, so its box runs from 0 to 1 and not from -0.5 to 0.5.
    auto hull = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, shapeOf(unitCubeHull()));
    hull->getShape(0)->getAabb(box.get());
    EXPECT_NEAR(box->minX, 0, 0.003);
    EXPECT_NEAR(box->maxZ, 1, 0.003);
}

// The geometries themselves can be built with bad sizes; the throw comes when a shape is made from
// them. A missing geometry, a zero extent and a hull without vertices are refused like the
// non-finite sizes.
TEST(PhysicsBody, UnusableShapesAreScriptErrors) {
    auto hull = rt::make<ConvexHullGeometry>();
    auto badHull = rt::make<ConvexHullGeometry>();
    badHull->addVertex(0, std::numeric_limits<double>::quiet_NaN(), 0);
    rt::Ref<Geometry> bad[] = {nullptr,
                               rt::make<SphereGeometry>(-1),
                               rt::make<SphereGeometry>(std::numeric_limits<double>::infinity()),
                               rt::make<BoxGeometry>(1, 0, 1),
                               rt::make<CapsuleGeometry>(std::nan(""), 1),
                               hull,
                               badHull};
    for (auto& g : bad) EXPECT_THROW(rt::make<Shape>(shapeOf(g)), rt::ScriptException);
    auto b = bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, shapeOf(rt::make<BoxGeometry>()));
    // A shape that already belongs to one body cannot be added to another.
    EXPECT_THROW(bodyOf(RigidBodyConfig::DYNAMIC, 0, 0, 0, nullptr)->addShape(rt::Ref<Shape>(b->getShape(0))),
                 rt::ScriptException);
}

// A NaN that reaches Bullet spreads through every body it touches: the kit keeps the old
// value and warns.
TEST(PhysicsBody, NonFiniteValuesAreRefusedWithAWarning) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto b = bodyOf(RigidBodyConfig::DYNAMIC, 1, 2, 3, shapeOf(rt::make<BoxGeometry>()));
    b->setLinearVelocity(1, 1, 1);
    b->setAngularVelocity(2, 2, 2);
    auto w = rt::make<World>();
    w->setGravity(0, 0, -5);
    auto rot = rt::make<Mat3>();
    rot->e01 = nan;
    ::testing::internal::CaptureStdout();
    // One bad component refuses the whole call: had the zeros beside it been stored, y would no
    // longer be 2, nor x still 1 after the next line.
    b->setPosition(nan, 0, 0);
    b->setPosition(0, inf, 0);
    b->setLinearVelocity(0, 0, -inf);
    b->setAngularVelocity(nan, 0, 0);
    b->setRotation(rot);
    b->setLinearDamping(nan);
    w->setGravity(0, nan, 0);
    w->step(nan);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(b->getPosition()->x, 1);
    EXPECT_EQ(b->getPosition()->y, 2);
    EXPECT_EQ(b->getLinearVelocity()->z, 1);
    EXPECT_EQ(b->getAngularVelocity()->x, 2);
    EXPECT_EQ(b->getRotation()->e01, 0);
    EXPECT_EQ(w->getGravity()->z, -5);
    EXPECT_EQ(w->getGravity()->y, 0);
    // Eight calls above carry a bad value, and each must warn exactly once, the step included.
    size_t warnings = 0;
    for (size_t p = out.find("WARNING: "); p != std::string::npos; p = out.find("WARNING: ", p + 1)) ++warnings;
    EXPECT_EQ(warnings, 8u) << out;
}
