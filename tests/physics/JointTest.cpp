/*
 * Checks hinge joints by stepping a small world and reading back the bar's angle, height and spin.
 * Each test builds a fixture, writes limits or a motor into its config, and only then calls add(),
 * which makes the joint from that config and hands it to the world. Angles and speeds are mostly
 * compared by size, so either turning direction passes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "physics/RevoluteJoint.h"
#include "runtime/ScriptException.h"

using namespace physics;
using namespace physics::testing;

namespace {

// A static post and a bar hinged to it about the x axis, the bar reaching 1 along +y.
struct Hinge {
    rt::Ref<World> world = rt::make<World>();
    rt::Ref<RigidBody> post, bar;
    rt::Ref<RevoluteJointConfig> config = rt::make<RevoluteJointConfig>();

    explicit Hinge(double gravity) {
        world->setGravity(0, 0, gravity);
        post = bodyOf(RigidBodyConfig::STATIC, 0, 0, 5, shapeOf(rt::make<BoxGeometry>(0.1, 0.1, 0.1)));
        // Spans y 0.5 to 1.5, clear of the post, which ends at y 0.1.
        bar = bodyOf(RigidBodyConfig::DYNAMIC, 0, 1, 5, shapeOf(rt::make<BoxGeometry>(0.1, 0.5, 0.1)));
        bar->getShape(0)->setCollisionGroup(2);
        world->addRigidBody(post);
        world->addRigidBody(bar);
        config->rigidBody1 = post;
        config->rigidBody2 = bar;
        config->localAnchor2->set(0, -1, 0);  // the post's centre, seen from the bar
    }
    rt::Ref<RevoluteJoint> add() {
        auto j = rt::make<RevoluteJoint>(config);
        world->addJoint(j);
        return j;
    }
};

}  // namespace

TEST(PhysicsJoint, AHingeStopsAtItsLimits) {
    Hinge h(-10);
    h.config->limitMotor->lowerLimit = -0.5;
    h.config->limitMotor->upperLimit = 0.5;
    auto joint = h.add();
    stepN(*h.world, 240);
    EXPECT_NEAR(std::fabs(joint->getAngle()), 0.5, 0.03);
    // The bar's centre is 1 from the hinge, so at 0.5 rad it has dropped sin(0.5), about 0.479, to
    // z 4.521.
    EXPECT_GT(h.bar->getPosition()->z, 5 - std::sin(0.5) - 0.05);  // it hangs no lower than the limit

    Hinge free(-10);  // without limits it swings down
    auto loose = free.add();
    stepN(*free.world, 60);
    EXPECT_GT(std::fabs(loose->getAngle()), 1.0);
}

// Equal limits are a range of no width that locks the hinge, unlike the untouched config, which
// lets it swing.
TEST(PhysicsJoint, LimitsZeroAndZeroHoldThePose) {
    Hinge h(-10);
    h.config->limitMotor->lowerLimit = 0;
    h.config->limitMotor->upperLimit = 0;
    auto joint = h.add();
    stepN(*h.world, 240);
    EXPECT_NEAR(joint->getAngle(), 0, 0.02);
    EXPECT_NEAR(h.bar->getPosition()->z, 5, 0.03);
    EXPECT_NEAR(h.bar->getPosition()->y, 1, 0.03);
}

TEST(PhysicsJoint, ItsMotorReachesItsSpeed) {
    Hinge h(0);
    h.config->limitMotor->motorSpeed = 2;
    h.config->limitMotor->motorMaxImpulse = 10;
    // The returned reference is dropped here, so the joint lives on through the world alone.
    h.add();
    stepN(*h.world, 120);
    EXPECT_NEAR(std::fabs(h.bar->getAngularVelocity()->x), 2, 0.05);
}

// A body that leaves the world takes its joints along; joints need both bodies in the world.
TEST(PhysicsJoint, JointsFollowTheirBodies) {
    Hinge h(-10);
    auto joint = h.add();
    EXPECT_EQ(h.world->getNumJoints(), 1);
    h.world->removeRigidBody(h.bar.get());
    EXPECT_EQ(h.world->getNumJoints(), 0);
    EXPECT_EQ(joint->getWorld(), nullptr);
    stepN(*h.world, 10);
    // The joint object outlives its removal, but is refused while the bar is out.
    EXPECT_THROW(h.world->addJoint(joint), rt::ScriptException);
    h.world->addRigidBody(h.bar);
    h.world->addJoint(joint);
    EXPECT_EQ(h.world->getNumJoints(), 1);

    auto bad = rt::make<RevoluteJointConfig>();
    bad->rigidBody1 = h.post;
    EXPECT_THROW(rt::make<RevoluteJoint>(bad), rt::ScriptException);
    // With both bodies set, the zero axis, which has no direction, is what remains to be refused.
    bad->rigidBody2 = h.bar;
    bad->localAxis1->set(0, 0, 0);
    EXPECT_THROW(rt::make<RevoluteJoint>(bad), rt::ScriptException);
}
