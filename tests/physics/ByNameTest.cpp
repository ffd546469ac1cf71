/*
 * Drives the physics classes as a script would, creating objects, calling methods and reaching
 * fields by string name through the runtime's reflection. One test takes configurations through
 * shape and body to a stepped world; the other checks the messages that bad constructor arguments
 * raise.
 */
#include <gtest/gtest.h>

#include "physics/Register.h"
#include "physics/RigidBody.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ByNameTest.h"
#include "support/ScriptError.h"

namespace physics {
namespace {

using rt::Dynamic;

constexpr char kPackage[] = "physics.";

class PhysicsByName : public testsupport::ByNameTest<kPackage> {
protected:
    // Runs once before the first test of the suite, since create can find the classes by name only
    // after they are registered.
    static void SetUpTestSuite() { registerClasses(); }
};

// A script builds a body from configurations, puts it in a world and steps it, all by name.
TEST_F(PhysicsByName, ScriptsBuildAndStepAWorld) {
    Dynamic world = create("World");
    call(world, "setGravity", {Dynamic(0.0), Dynamic(0.0), Dynamic(-10.0)});
    Dynamic shape = create("ShapeConfig");
    rt::writeMember(shape, "geometry", create("SphereGeometry", {Dynamic(0.5)}), true);
    EXPECT_EQ(rt::toInt(call(rt::readMember(shape, "geometry", true), "get_type")), 0);
    Dynamic config = create("RigidBodyConfig");
    // The write goes to the position object just read, so it reaches the configuration only
    // because the read hands back that object and not a copy.
    rt::writeMember(rt::readMember(config, "position", true), "z", Dynamic(4.0), true);
    Dynamic body = create("RigidBody", {config});
    call(body, "addShape", {create("Shape", {shape})});
    call(world, "addRigidBody", {body});
    for (int i = 0; i < 60; ++i) call(world, "step", {Dynamic(1.0 / 60)});
    double z = rt::toNumber(rt::readMember(call(body, "getPosition"), "z", true));
    // The tolerance leaves room for stepping: gaining speed before each move falls 10 / 3600 *
    // 1830, about 5.08, where the exact fall is 5.
    EXPECT_NEAR(z, 4 - 5, 0.2);  // one second of free fall at 10

    Dynamic other = create("RigidBody", {create("RigidBodyConfig")});
    rt::writeMember(body, "_ignoreCollide", other, true);
    EXPECT_EQ(rt::readMember(body, "_ignoreCollide", true).as<RigidBody>(), other.as<RigidBody>());
}

TEST_F(PhysicsByName, BadArgumentsAreScriptErrors) {
    testsupport::expectScriptError([&] { create("Shape", {Dynamic()}); }, "A shape needs a configuration");
    testsupport::expectScriptError([&] { create("RigidBody", {Dynamic()}); }, "A rigid body needs a configuration");
    Dynamic config = create("ShapeConfig");
    // The negative size is accepted by the geometry and the configuration; only creating the shape
    // raises the error.
    rt::writeMember(config, "geometry", create("BoxGeometry", {Dynamic(1.0), Dynamic(-1.0), Dynamic(1.0)}), true);
    testsupport::expectScriptError([&] { create("Shape", {config}); },
                                   "A shape's geometry has sizes that are not finite and positive");
}

}  // namespace
}  // namespace physics
