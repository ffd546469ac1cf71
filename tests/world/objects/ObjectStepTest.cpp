/*
 * Runs the frame step of a single object by hand and checks what it leaves behind in velocity,
 * events, power, glow, billboards and tracks. An object is first placed and stepped once with no
 * time passing, so that later steps have a last position and rotation to compare with. A test then
 * changes the object or its body directly and steps again, as most effects show only after the
 * step. The frame event goes straight to the object's handler, so nothing else in the area is
 * advanced by it.
 */
#include <cmath>

#include "quonda/common/Data.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/voxels/world/Model.h"
#include "runtime/ClassBuilder.h"
#include "world/lights/Billboard.h"
#include "world/lights/Billboards.h"
#include "world/ObjectFixture.h"
#include "world/power/PowerGroup.h"

namespace world::testing {
namespace {

// Counts the view updates that the frame step asks for.
class ViewCountingObject : public Object {
    RT_CLASS(ViewCountingObject)
public:
    using Object::Object;
    int32_t views = 0;
    void updateView() override {
        ++views;
        Object::updateView();
    }
};

}  // namespace
}  // namespace world::testing

void world::testing::ViewCountingObject::reflect(rt::ClassBuilder<ViewCountingObject>& c) {
    c.name("test.ViewCountingObject").parent<Object>().noCtor();
}

namespace world::testing {
namespace {

class ObjectStepTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        rt::registerClass<ViewCountingObject>();
        area = floorArea(cube);
    }
    void TearDown() override {
        area = nullptr;
        ObjectTest::TearDown();
    }
    // An object of that definition, in the area at (4, 4, 3), seen still on its first step.
    rt::Ref<ViewCountingObject> placed(const std::string& attrs = "", const std::string& children = "") {
        auto o = rt::make<ViewCountingObject>(objectDef("thing", box(attrs, children)), state);
        put(area, o);
        o->setPosition(4, 4, 3);
        // Without this step the first real one would take the placement itself for a movement.
        step(*o, 0);
        // setPosition() updates the view too, so the count starts over once the object is in
        // place.
        o->views = 0;
        return o;
    }
    // The time is counted in frames, and a frame script sees the same number.
    static void step(Object& o, double dt) {
        o.handle_frame(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), dt)));
    }
    static double vz(Object& o) { return o.body->getLinearVelocity()->z; }

    rt::Ref<Area> area;
};

TEST_F(ObjectStepTest, JumpPushesForTheFramesLeft) {
    struct Case {
        const char* name;
        double frames, strength;
        const char* storage;  // the "jump" entry: "float", "int" or none
        bool noGravity;
        std::vector<double> pushes;  // velocity gained on each step of dt 1
    };
    // With gravity at -10 and strength 1 a step gains 5, and strength 0.5 halves that to 2.5. A
    // Float of 2 in storage doubles it to 10, while an Int there changes nothing. Without gravity
    // there is no push, but the frames still run out.
    const Case cases[] = {
        {"three frames", 3, 1, "", false, {5, 5, 5, 0}},
        {"weak jump cut short", 0.5, 0.5, "", false, {2.5, 0.05, 0}},
        {"storage Float doubles", 3, 1, "float", false, {10, 10, 10}},
        {"storage Int ignored", 3, 1, "int", false, {5, 5, 5}},
        {"no gravity no push", 2, 1, "", true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Ref<ViewCountingObject> o = placed(R"(jump="1")");
        // The cases share one area, so gravity is set anew for every case.
        area->world->setGravity(0, 0, c.noGravity ? 0 : -10);
        if (std::string(c.storage) == "float") o->storage->get(rt::String("jump"))->setFloat(rt::Dynamic(2.0));
        if (std::string(c.storage) == "int") o->storage->get(rt::String("jump"))->setInt(rt::Dynamic(2));
        o->jump_frames = c.frames;
        o->jumpStrength = c.strength;
        for (double push : c.pushes) {
            // Velocity carries over from step to step, so the gain is measured against the value
            // just before.
            const double before = vz(*o);
            step(*o, 1);
            EXPECT_NEAR(vz(*o) - before, push, 1e-9);
        }
        EXPECT_EQ(o->jump_frames, 0);
        EXPECT_EQ(o->jumpStrength, 1);
        // The next case places its object at the same spot.
        o->remove();
    }
}

TEST_F(ObjectStepTest, OneViewUpdateAndOneMovedEventPerStep) {
    rt::Ref<ViewCountingObject> o = placed();
    int32_t moved = 0;
    o->addEventListener(rt::String("body_moved"), rt::makeFunction([&](rt::Args) {
                            ++moved;
                            return rt::Dynamic();
                        }));
    auto turned = rt::make<physics::Mat3>();
    // The angle about z follows from e10 = 1 and e00 = 0, which gives the pi/2 expected below.
    turned->e00 = 0, turned->e01 = -1, turned->e10 = 1, turned->e11 = 0;  // a quarter turn about z

    step(*o, 1);  // still: nothing
    EXPECT_EQ(o->views, 0);
    EXPECT_EQ(moved, 0);

    o->body->setRotation(turned);  // turn only
    step(*o, 1);
    EXPECT_EQ(o->views, 1);
    EXPECT_EQ(moved, 1);
    EXPECT_NEAR(o->lastRot_->z, M_PI / 2, 1e-9);

    // Both changes fall into one step, so the counts rise by one and not by two.
    o->body->setPosition(5, 4, 3);  // move and turn back
    o->body->setRotation(rt::make<physics::Mat3>());
    step(*o, 1);
    EXPECT_EQ(o->views, 2);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(o->last_->x, 5);

    // A body that may not turn never counts as turned and never refreshes __lastRot.
    o->body->setRotationFactor(0, 0, 0);
    // The body's rotation is set all the same, but the step doesn't look at it, so the last
    // rotation keeps the 0 from the step before.
    o->body->setRotation(turned);
    step(*o, 1);
    EXPECT_EQ(o->views, 2);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(o->lastRot_->z, 0);
}

// A rate of 60 adds 1 per frame, so three steps make 3. A use of 120 then takes 2 in one step and
// leaves 1.
TEST_F(ObjectStepTest, StandAlonePowerCharges) {
    rt::Ref<ViewCountingObject> o = placed(R"(power="100")");
    o->power_gen = 60;
    for (int i = 0; i < 3; ++i) step(*o, 1);
    EXPECT_EQ(o->getPower(), 3);
    o->power_gen = 0;
    o->power_use = 120;
    step(*o, 1);
    EXPECT_EQ(o->getPower(), 1);
}

TEST_F(ObjectStepTest, GlowFollowsShownChildren) {
    rt::Ref<ViewCountingObject> o = placed();
    auto model = rt::make<quonda::voxels::world::Model>();
    // Alpha starts at 0.5, so both the 1 and the 0 below must have been written by the step.
    model->emissionTint = rt::make<quonda::renderer::Color>(1, 1, 1, 0.5);
    o->models->items.push_back(rt::Dynamic(model));
    o->childrenShown = true;
    step(*o, 1);
    EXPECT_EQ(model->emissionTint->a, 1);  // a steady glow without fade depth
    o->childrenShown = false;
    step(*o, 1);
    EXPECT_EQ(model->emissionTint->a, 0);
}

TEST_F(ObjectStepTest, BillboardsRefiledOnlyWhenChangedOrMoved) {
    auto filed = rt::make<Billboards>();
    // The registry must be in the area before the billboard is added, so that its count covers
    // that billboard.
    area->billboards = rt::Dynamic(filed);
    rt::Ref<ViewCountingObject> o = placed();
    auto* b = o->addBillboard(rt::Dynamic(), 0, 0, 1).as<Billboard>();
    ASSERT_TRUE(b);
    step(*o, 1);
    EXPECT_EQ(filed->moves, 0);  // neither changed nor moved

    b->set_scaleX(0.5);  // a new stretch is reported once
    step(*o, 1);
    EXPECT_EQ(filed->moves, 1);

    o->setPosition(6, 4, 3);  // the view update places it; the step refiles it
    EXPECT_EQ(b->lastX, 4);
    step(*o, 1);
    EXPECT_EQ(filed->moves, 2);
    EXPECT_EQ(b->lastX, 6);
}

TEST_F(ObjectStepTest, UprightCorrectsTiltOnly) {
    rt::Ref<ViewCountingObject> o = placed();
    o->keepUpright = true;
    o->setRotation(0, 0, 1.0);  // turned about the vertical only
    // Cleared first, so that any spin found after the step comes from the step.
    o->body->setAngularVelocity(0, 0, 0);
    step(*o, 1);
    rt::Ref<physics::Vec3> w = o->body->getAngularVelocity();
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 0);
    // A tilt of 0.25 about x is answered with a spin of -0.25 about x, which turns it back within
    // the one frame.
    o->setRotation(0.25, 0, 0);
    step(*o, 1);
    EXPECT_NEAR(o->body->getAngularVelocity()->x, -0.25, 1e-9);
}

TEST_F(ObjectStepTest, FrameScriptSeesFramesAndErrorsDoNotStopTheStep) {
    // The script traces first and then fails on null, so the trace shows that it ran up to the
    // error.
    rt::Ref<ViewCountingObject> o = placed("", "<onFrame>trace('> ' + frames); null.x = 1;</onFrame>");
    o->tintTo(0, 0, 0, 1, 1);
    // Drops whatever the step inside placed() has traced, leaving just the lines of the next step.
    traces.clear();
    step(*o, 2.5);
    ASSERT_EQ(said().size(), 1u);
    EXPECT_EQ(said()[0], "2.5");
    EXPECT_TRUE(o->tracks.isNull());  // the tween after the failed script still ran out
}

}  // namespace
}  // namespace world::testing
