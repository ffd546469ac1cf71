#include "world/objects/Object.h"

#include <cmath>

#include "world/ObjectFixture.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/Utils.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ClassBuilder.h"
#include "world/lights/Billboard.h"
#include "world/info/ModelInfo.h"
#include "world/objects/ObjectKeyframes.h"

namespace world::testing {
namespace {

using quonda::voxels::world::Model;

class WorldObjectTest : public ObjectTest {
protected:
    // A definition whose events trace their names (with "type" and "fly" where given).
    rt::Ref<ObjectInfo> traced(const std::string& id, const std::string& attrs) {
        return objectDef(id, box(attrs, R"(
            <onDeath><script>trace('death')</script></onDeath>
            <footstep><script>trace('footstep ' + type)</script></footstep>
            <endJump><script>trace('endJump ' + fly)</script></endJump>)"));
    }
    std::vector<std::string> tracesStarting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& t : traces)
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(WorldObjectTest, HealthClampsAndRestores) {
    rt::Ref<Object> o = make(traced("crate", R"(health="10")"));
    EXPECT_EQ(o->getHealth(), 10);
    struct Case {
        const char* op;
        double arg;
        int32_t start, expect;
    };
    const Case cases[] = {
        {"set", -5, 10, 0},     {"set", 20, 10, 10},    {"add", -1000000, 10, 0},
        {"restore", 0.5, 7, 7}, {"restore", 0.5, 2, 5}, {"restore", 0.25, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.arg));
        o->health->set(rt::Dynamic(c.start));
        const std::string op = c.op;
        if (op == "set") o->setHealth(int32_t(c.arg));
        if (op == "add") o->addHealth(int32_t(c.arg));
        if (op == "restore") o->restoreHealth(c.arg);
        EXPECT_EQ(o->getHealth(), c.expect);
    }
    // Without "health" there is nothing to lose.
    rt::Ref<Object> p = make(traced("rock", ""));
    EXPECT_EQ(p->getMaxHealth(), 0);
    EXPECT_EQ(p->getHealth(), 0);
}

// Death and revival happen on crossing 0 only.
TEST_F(WorldObjectTest, DeathOnlyOnCrossingZero) {
    rt::Ref<Object> o = make(traced("crate", R"(health="10")"));
    o->setHealth(5);
    o->setHealth(3);
    EXPECT_TRUE(tracesStarting("death").empty());
    o->setHealth(1);
    o->setHealth(0);
    o->setHealth(0);
    EXPECT_EQ(tracesStarting("death").size(), 1u);
    o->setHealth(4);
    o->setHealth(0);
    EXPECT_EQ(tracesStarting("death").size(), 2u);
}

// The bar comes at the first damage (faded in, scaled to the health left), follows later
// damage, and fades out and leaves when health is full again; the setting turns it off.
TEST_F(WorldObjectTest, HealthBarFadesInOnDamageAndOutWhenFull) {
    quonda::data::ModHandler::vars->set("BillboardInfo", classValue("world.BillboardInfo"));
    rt::Ref<Object> o =
        make(traced("crate", R"x(health="10" health_bar="new BillboardInfo(null)" health_bar_z="0.25")x"));
    EXPECT_TRUE(o->health_bar.isNull());
    o->setHealth(4);
    rt::Ref<Billboard> bar(o->health_bar.as<Billboard>());
    ASSERT_TRUE(bar);
    EXPECT_TRUE(o->hasBillboard(o->health_bar));
    EXPECT_DOUBLE_EQ(bar->color->a, 0.0);
    bar->advanceFrames(10);  // the bar tweens over 10 ticks
    EXPECT_DOUBLE_EQ(bar->color->a, 1.0);
    EXPECT_DOUBLE_EQ(bar->scaleX, 0.4);
    EXPECT_DOUBLE_EQ(bar->objectZ, o->getObjectInfo()->aabb->max_z + 0.25);
    o->setHealth(8);
    EXPECT_EQ(o->health_bar.as<Billboard>(), bar.get());
    bar->advanceFrames(10);
    EXPECT_DOUBLE_EQ(bar->scaleX, 0.8);
    o->setHealth(10);
    EXPECT_TRUE(o->health_bar.isNull());
    EXPECT_TRUE(o->hasBillboard(rt::Dynamic(bar)));  // leaves when faded out
    bar->advanceFrames(10);
    EXPECT_FALSE(o->hasBillboard(rt::Dynamic(bar)));
    EXPECT_DOUBLE_EQ(bar->color->a, 0.0);
    EXPECT_DOUBLE_EQ(bar->scaleX, 0.8);  // fades out at the width it had

    // Objects without a maximum never show one; with the setting false none shows.
    rt::Ref<Object> rock = make(traced("rock", R"x(health_bar="new BillboardInfo(null)")x"));
    rock->setHealth(-1);
    EXPECT_TRUE(rock->health_bar.isNull());
    quonda::adv::AdvApp::settings = quonda::common::Settings::load(rt::String("settings"));
    quonda::adv::AdvApp::settings->get(rt::String("health_bar"))->setBool(rt::Dynamic(false));
    o->setHealth(3);
    EXPECT_TRUE(o->health_bar.isNull());
    quonda::adv::AdvApp::settings = nullptr;
}

// Lights and particle systems follow visibility, health and power as the definition says.
TEST_F(WorldObjectTest, ChildrenRules) {
    rt::Ref<Object> o = make(traced("lamp", R"(health="10" power="10")"));
    o->max_power->set(rt::Dynamic(0));
    EXPECT_TRUE(o->canAddChildren());  // powered by nothing, no battery
    o->max_power->set(rt::Dynamic(10));
    EXPECT_FALSE(o->canAddChildren());  // an empty battery
    o->power->set(rt::Dynamic(1));
    EXPECT_TRUE(o->canAddChildren());
    o->setHealth(0);
    EXPECT_FALSE(o->canAddChildren());  // dead, and lights need it alive
    o->setHealth(10);
    o->set_allowChildren(false);
    EXPECT_FALSE(o->canAddChildren());
    o->set_allowChildren(true);
    o->set_visible(false);
    EXPECT_FALSE(o->canAddChildren());

    rt::Ref<Object> free = make(objectDef("free", box(R"(lightPowered="false" power="10")")));
    EXPECT_TRUE(free->canAddChildren());

    // In an area: shown once, hidden by death, shown again on revival.
    auto a = floorArea(cube);
    o->set_visible(true);
    put(a, o);
    EXPECT_TRUE(o->childrenShown);
    o->setHealth(0);
    EXPECT_FALSE(o->childrenShown);
    o->setHealth(4);
    EXPECT_TRUE(o->childrenShown);
    o->set_allowChildren(false);
    EXPECT_FALSE(o->childrenShown);
}

TEST_F(WorldObjectTest, ModelSlotsFollowTheirStorageKeys) {
    EXPECT_EQ(Object::modelKey(0).str(), "model");
    EXPECT_EQ(Object::modelKey(3).str(), "model3");
    TestMain::models->set("b", rt::Dynamic(modelData()));
    TestMain::models->set("c", rt::Dynamic(modelData()));
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    def->models = rt::makeArray(
        {rt::Dynamic(rt::make<ModelInfo>(rt::String("a"))), rt::Dynamic(rt::make<ModelInfo>(rt::String("a")))});
    rt::Ref<Object> o = make(def);
    auto* slot1 = o->models->get(1).as<Model>();
    o->storage->get(rt::String("model1"))->setString(rt::Dynamic(rt::String("b")));
    EXPECT_EQ(slot1->renderable.get(), TestMain::models->get("b").asObject());
    o->storage->get(rt::String("model1"))->setString(rt::Dynamic(rt::String("none")));
    EXPECT_EQ(slot1->renderable.get(), TestMain::models->get("b").asObject());
    EXPECT_EQ(tracesStarting("Warning: Model none not found!").size(), 1u);
    o->storage->get(rt::String("model"))->setString(rt::Dynamic(rt::String("c")));
    EXPECT_EQ(o->models->get(0).as<Model>()->renderable.get(), TestMain::models->get("c").asObject());
    // Slots outside the list are ignored.
    o->setModel(2, rt::String("c"));
    o->setModel(-1, rt::String("c"));
    o->setRenderable(7, nullptr);
    EXPECT_EQ(slot1->renderable.get(), TestMain::models->get("b").asObject());
}

// One walking impulse: sqrt(speed) x amount x 5 along the direction; the bob and its
// footsteps advance only on the ground.
TEST_F(WorldObjectTest, MoveImpulseBobAndFootsteps) {
    rt::Ref<Object> o = make(traced("walker", R"(speed="3" bob_speed="3.141592653589793")"));
    EXPECT_FALSE(o->move(1, 0, 0, 1));  // in no area
    auto a = floorArea(cube);
    o->setPosition(4.5, 4.5, 1.5);
    put(a, o);
    stepN(*a, 30);
    ASSERT_TRUE(o->onGround());

    EXPECT_FALSE(o->move(0, 0, 0, 1));
    EXPECT_EQ(o->bob_f, 0);
    o->storage->get(rt::String("speed"))->setFloat(rt::Dynamic(2.0));
    const double vx = o->body->getLinearVelocity()->x, vz = o->body->getLinearVelocity()->z;
    ASSERT_TRUE(o->move(2, 0, 0, 0.5));
    EXPECT_NEAR(o->body->getLinearVelocity()->x - vx, std::sqrt(6.0) * 0.5 * 5, 1e-9);
    EXPECT_NEAR(o->body->getLinearVelocity()->z - vz, 0, 1e-9);  // flat floor: no slope lift

    o->bob_f = 0.9;
    traces.clear();
    o->move(1, 0, 0, 1, 0.2);
    EXPECT_NEAR(o->bob_f, 1.1, 1e-12);
    EXPECT_EQ(tracesStarting("footstep"), (std::vector<std::string>{"footstep 1"}));

    rt::Ref<Object> still = make(traced("statue", ""));
    put(a, still);
    EXPECT_FALSE(still->move(1, 0, 0, 1));
}

// On a slope the walking impulse lifts the body against gravity by the slope's steepness; a
// walk with its own z part never gets the lift.
TEST_F(WorldObjectTest, MoveClimbsSlopes) {
    const int32_t ramp = Materials::get_materials()->addMaterial(Material::createSolid(1, 69).get());
    rt::Ref<Object> o = make(traced("walker", R"(speed="3")"));
    auto a = floorArea(cube);
    a->setIndex(4, 4, 1, ramp);
    o->setPosition(4.5, 4.5, 2.8);
    put(a, o);
    physics::Vec3* n = nullptr;
    for (int i = 0; i < 240 && !(n && std::abs(n->z) < 0.99); ++i) {
        stepN(*a, 1);
        n = o->getGroundNormal();
    }
    ASSERT_NE(n, nullptr);
    const double c = std::abs(n->z);
    ASSERT_GT(c, 0.5);
    ASSERT_LT(c, 0.99);  // resting on the slope, not on a cube's top
    const double vz = o->body->getLinearVelocity()->z;
    ASSERT_TRUE(o->move(1, 0, 0, 1));
    // Gravity is negative: the lift is upward, sqrt(3) x 5 x climb 4 x sqrt(1 - c^2).
    EXPECT_NEAR(o->body->getLinearVelocity()->z - vz, std::sqrt(3.0) * 5 * 4 * std::sqrt(1 - c * c), 1e-9);
    const double vz2 = o->body->getLinearVelocity()->z;
    ASSERT_TRUE(o->move(1, 0, 0.5, 1));
    EXPECT_NEAR(o->body->getLinearVelocity()->z - vz2, std::sqrt(3.0) * 5 * 0.5 / std::sqrt(1.25), 1e-9);
}

// The definition's first "info" element laid into a container, moved by the offsets; its
// "height" is the result.
TEST_F(WorldObjectTest, InfoBlockOfTheDefinition) {
    EXPECT_EQ(make(traced("crate", ""))->addInfo(rt::Dynamic(), 100, 0, 0), 0);  // no info element
    quonda::adv::AdvApp::getElement = rt::makeFunction([](rt::Args a) {
        auto view = rt::argOr(a, 0).asRef<quonda::eventscript::XmlPath>();
        auto node = rt::make<quonda::display::DisplayObjectContainer>();
        for (const char* axis : {"x", "y"})
            rt::writeMember(rt::Dynamic(node), axis,
                            rt::Dynamic(rt::toNumber(rt::Dynamic(view->get(rt::String(axis))))), true);
        return rt::Dynamic(node);
    });
    rt::Ref<Object> o = make(objectDef("sign", box(R"(health="3")", R"x(
        <info height="width / 4 + this.getHealth()"><box x="5" y="5"/><box x="5" y="20"/></info>
        <info height="1"/>)x")));
    auto panel = rt::make<quonda::display::DisplayObjectContainer>();
    EXPECT_EQ(o->addInfo(rt::Dynamic(panel), 100, 10, 100), 28);
    for (int32_t i = 0; i < 2; ++i) {
        const rt::Dynamic child(panel->getChildAt(i));
        ASSERT_FALSE(child.isNull());
        EXPECT_EQ(rt::toNumber(rt::readMember(child, "x", true)), 15);
        EXPECT_EQ(rt::toNumber(rt::readMember(child, "y", true)), i == 0 ? 105 : 120);
    }
    EXPECT_EQ(panel->getChildAt(2), nullptr);
    quonda::adv::AdvApp::getElement = rt::Dynamic();
}

TEST_F(WorldObjectTest, JumpRefusalsAndEnd) {
    rt::Ref<Object> o = make(traced("jumper", R"(jump="1")"));
    auto a = floorArea(cube);
    o->setPosition(4.5, 4.5, 6);  // in the air
    put(a, o);
    stepN(*a, 1);
    EXPECT_FALSE(o->jump());
    EXPECT_FALSE(o->jump(false, 0));
    traces.clear();
    EXPECT_TRUE(o->jump(true));
    EXPECT_EQ(o->jump_frames, 8);
    EXPECT_EQ(tracesStarting("footstep"), (std::vector<std::string>{"footstep -1"}));

    // Ending runs "endJump" only where there is a screen to run it on.
    o->jumpStrength = 0.5;
    o->endJump(rt::Dynamic(rt::String("screen")));
    EXPECT_EQ(o->jump_frames, 0);
    EXPECT_EQ(o->jumpStrength, 1.0);
    EXPECT_EQ(tracesStarting("endJump"), (std::vector<std::string>{"endJump true"}));
    o->endJump(rt::Dynamic(rt::String("screen")));  // not jumping: nothing
    EXPECT_EQ(tracesStarting("endJump").size(), 1u);
}

TEST_F(WorldObjectTest, FaceAngleAndMoveToWithoutSpeed) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    double turnedTo = 0;
    o->addEventListener(rt::String("rotate"), rt::makeFunction([&turnedTo](rt::Args a) {
                            auto* e = rt::argOr(a, 0).as<quonda::event::ObjectEvent>();
                            turnedTo = e->object.as<physics::Vec3>()->z;
                            return rt::Dynamic();
                        }));
    const double starts[] = {0, 3.0, -3.0, 10.0};
    for (double z : starts) {
        SCOPED_TRACE(z);
        o->setRotation(0, 0, z);
        int called = 0;
        o->faceAngle(0, 0, rt::makeFunction([&called](rt::Args) {
                         ++called;
                         return rt::Dynamic();
                     }));
        // The turn goes the short way: the angle set lies within pi of where it started.
        EXPECT_NEAR(std::remainder(turnedTo - M_PI / 2, 2 * M_PI), 0, 1e-9);
        EXPECT_LE(std::abs(turnedTo - std::atan2(std::sin(z), std::cos(z))), M_PI + 1e-9);
        EXPECT_EQ(called, 1);
    }

    // No speed: refused, but a waiting script goes on.
    traces.clear();
    int done = 0;
    o->setPosition(0, 0, 0);
    o->moveTo(5, 0, 0, rt::makeFunction([&done](rt::Args) {
                  ++done;
                  return rt::Dynamic();
              }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->getX(), 0);
    EXPECT_EQ(tracesStarting("WARNING: moveTo needs a speed").size(), 1u);
}

}  // namespace
}  // namespace world::testing

namespace world::testing {
namespace {

// Render targets are made at the element's size, reused at the same size and let go when the
// object leaves its area for good (not when it only moves).
TEST_F(WorldObjectTest, TexturesFollowSizeAndArea) {
    rt::Ref<Object> o = make(objectDef("screen", box()));
    auto small = element(R"(<texture width="8" height="4" bg="0xFF00FF00"/>)");
    auto large = element(R"(<texture width="16" height="4"/>)");
    EXPECT_EQ(o->setTexture(small, 0).get(), nullptr);
    EXPECT_EQ(tracesStarting("WARNING: Cannot set texture of objects until they are added to area!").size(), 1u);

    auto a = floorArea(cube), b = floorArea(cube);
    put(a, o);
    rt::Ref<platform::Image> first = o->setTexture(small, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_width(), 8);
    EXPECT_EQ(o->textures->length(), 2);
    EXPECT_EQ(o->setTexture(small, 1).get(), first.get());
    rt::Ref<platform::Image> second = o->setTexture(large, 1);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->get_width(), 16);
    EXPECT_EQ(o->setTexture(small, 100000).get(), nullptr);

    o->addToArea(b);  // moving keeps them
    EXPECT_EQ(o->textures->length(), 2);
    o->removeFromArea(b, false);
    EXPECT_EQ(o->textures->length(), 0);
}

}  // namespace
}  // namespace world::testing

namespace world::testing {
namespace {

class TweenTest : public WorldObjectTest {
protected:
    void TearDown() override {
        stage = nullptr;
        WorldObjectTest::TearDown();
    }
    // Tweens advance with the frame step, which runs only in an area.
    void frames(Object& o, double dt) {
        if (!o.area) {
            if (!stage) stage = rt::make<Area>(1, 1, 1);
            o.addToArea(stage);
        }
        o.handle_frame(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), dt)));
    }
    rt::Ref<Area> stage;
};

// A walk takes distance / speed frames; the turn toward the point runs beside it.
TEST_F(TweenTest, MoveToWalksAndArrives) {
    rt::Ref<Object> o = make(objectDef("walker", box(R"(speed="2")")));
    int arrived = 0;
    o->moveTo(10, 0, 0, rt::makeFunction([&arrived](rt::Args) {
                  ++arrived;
                  return rt::Dynamic();
              }));
    EXPECT_TRUE(o->hasMoveTo());
    EXPECT_TRUE(o->hasFacePos());
    frames(*o, 2.5);
    EXPECT_DOUBLE_EQ(o->getX(), 5);  // eased in and out: half way at half time
    EXPECT_EQ(arrived, 0);
    frames(*o, 2.5);
    EXPECT_DOUBLE_EQ(o->getX(), 10);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(o->hasMoveTo());
    frames(*o, 15);  // the turn ends too, and the tracks go
    EXPECT_FALSE(o->hasTracks());
    EXPECT_NEAR(std::remainder(o->getRotation()->z - M_PI / 2, 2 * M_PI), 0, 1e-9);
}

TEST_F(TweenTest, FlashWaitsForARunningTint) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    o->tintTo(0.5, 0.5, 0.5, 1, 10);
    o->flash(1, 0, 0, 1, 4);  // ignored: a tint is running
    frames(*o, 10);
    EXPECT_DOUBLE_EQ(o->tint_->r, 0.5);
    EXPECT_FALSE(o->hasTintTo());

    o->flash(1, 0, 0, 1, 4);
    frames(*o, 4);
    EXPECT_DOUBLE_EQ(o->tint_->g, 0);
    EXPECT_TRUE(o->hasTintTo());  // on its way back
    frames(*o, 4);
    EXPECT_DOUBLE_EQ(o->tint_->g, 1);
}

TEST_F(TweenTest, LoopLerpSwingsUntilItsTrackIsCleared) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    o->loopLerp(rt::Dynamic(rt::make<MoveKeyframe>(4, 0, 0)), 10);
    std::vector<double> ends;
    for (int i = 0; i < 4; ++i) {
        frames(*o, 10);
        ends.push_back(o->getX());
    }
    EXPECT_EQ(ends, (std::vector<double>{4, 0, 4, 0}));
    frames(*o, 5);
    o->clearTrack(rt::registerClass<MoveKeyframe>()->classValue());
    const double stopped = o->getX();
    frames(*o, 10);
    EXPECT_EQ(o->getX(), stopped);
    EXPECT_FALSE(o->hasTracks());
}

}  // namespace
}  // namespace world::testing
