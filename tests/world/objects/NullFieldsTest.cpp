// Fields of a world object that scripts can write by name and its frame step reads: a
// cleared memory of the last place or turn counts as a move, a cleared model list as none;
// a cleared variable map or storage is a script error, never a null dereference.

#include <functional>
#include <string>

#include "physics/Transform.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/lerp/Register.h"
#include "quonda/renderer/Basis.h"
#include "render/Light.h"
#include "runtime/AnonObj.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"
#include "world/lights/Billboard.h"
#include "world/lights/LightInfo.h"
#include "world/ObjectFixture.h"

namespace world::testing {
namespace {

class ObjectNullFieldsTest : public ObjectTest {
protected:
    static void step(Object& o, double dt) {
        o.handle_frame(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), dt)));
    }
};

TEST_F(ObjectNullFieldsTest, TheFrameStepSurvivesClearedFields) {
    rt::Ref<Area> area = floorArea(cube);
    rt::Ref<Object> o = make(objectDef("thing", box("", "<onFrame>var seen = frames;</onFrame>")));
    put(area, o);
    o->setPosition(4, 4, 3);
    step(*o, 0);
    const rt::Dynamic self(o);
    int moved = 0;
    o->addEventListener(rt::String("body_moved"), rt::makeFunction([&](rt::Args) {
                            ++moved;
                            return rt::Dynamic();
                        }));
    struct Case {
        const char* field;
        const char* error;  // the script error of a step, or "(no error)"
        std::function<void()> run;
    };
    const Case cases[] = {
        {"__last", "(no error)", [&] { step(*o, 1); }},
        {"__lastRot", "(no error)", [&] { step(*o, 1); }},
        {"models", "(no error)",
         [&] {
             o->childrenShown = true;
             step(*o, 1);
         }},
        {"vars", "Null Object Reference", [&] { step(*o, 1); }},
        {"storage", "Null Object Reference", [&] { o->move(1, 0, 0, 0.1); }},
        {"storage", "Null Object Reference",
         [&] {
             auto out = rt::make<quonda::common::BytesOutput>();
             o->write(out.get());
         }},
    };
    const rt::Dynamic replacements[] = {rt::Dynamic(), rt::Dynamic(rt::make<rt::AnonObj>())};
    for (const Case& c : cases) {
        const rt::Dynamic kept = rt::readMember(self, c.field, true);
        for (const rt::Dynamic& r : replacements) {
            rt::writeMember(self, c.field, r, true);
            EXPECT_EQ(testsupport::scriptErrorOf(c.run), c.error) << c.field;
        }
        rt::writeMember(self, c.field, kept, true);
    }
    // A step without the memory of the last place reports the body as moved.
    moved = 0;
    rt::writeMember(self, "__last", rt::Dynamic(), true);
    step(*o, 1);
    EXPECT_EQ(moved, 1);
    EXPECT_FALSE(rt::readMember(self, "__last", true).isNull());
}

// Billboards are placed through the shared scratch point even after a script cleared it.
TEST_F(ObjectNullFieldsTest, BillboardsPlaceThroughAFreshScratchPoint) {
    rt::Ref<Area> area = floorArea(cube);
    rt::Ref<Object> o = make(objectDef("thing", box()));
    put(area, o);
    o->setPosition(4, 4, 3);
    rt::writeMember(classValue("world.BaseObject"), "__point", rt::Dynamic(), true);
    auto* b = o->addBillboard(rt::Dynamic(), 0, 0, 1).as<Billboard>();
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->x, 4);
    rt::writeMember(classValue("world.BaseObject"), "__point", rt::Dynamic(), true);
    o->setPosition(5, 4, 3);
    EXPECT_DOUBLE_EQ(b->x, 5);
}

// A tween table a script cleared: the step drops the tweens, a new tween makes the table again.
TEST_F(ObjectNullFieldsTest, AClearedTweenTableEndsItsTweens) {
    rt::Ref<Area> area = floorArea(cube);
    quonda::lerp::registerClasses();
    rt::Ref<Object> o = make(objectDef("thing", box()));
    put(area, o);
    o->setPosition(4, 4, 3);
    o->tintTo(0, 0, 0, 1, 10);
    ASSERT_FALSE(o->tracks.isNull());
    rt::writeMember(o->tracks, "tracks", rt::Dynamic(), true);
    ASSERT_TRUE(rt::readMember(o->tracks, "tracks", true).isNull());
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  step(*o, 1);
                  EXPECT_TRUE(o->tracks.isNull());  // the tweens are dropped with their table
                  o->tintTo(0, 0, 0, 1, 10);
                  step(*o, 1);
              }),
              "(no error)");
    EXPECT_FALSE(o->tracks.isNull());
}

// A spot light definition whose view or turn a script cleared: making its light is a script
// error, not a read through null.
TEST_F(ObjectNullFieldsTest, SpotDefinitionsWithClearedPartsAreScriptErrors) {
    auto t = rt::make<physics::Transform>();
    struct Case {
        const char* what;
        std::function<void(LightInfo&)> clear;
    };
    const Case cases[] = {
        {"xml", [](LightInfo& d) { rt::writeMember(rt::Dynamic(rt::Ref<LightInfo>(&d)), "xml", rt::Dynamic(), true); }},
        {"basis.v", [](LightInfo& d) { rt::writeMember(rt::Dynamic(d.basis), "v", rt::Dynamic(), true); }},
        {"basis.w", [](LightInfo& d) { rt::writeMember(rt::Dynamic(d.basis), "w", rt::Dynamic(), true); }},
    };
    for (const Case& c : cases) {
        auto d = BaseInfo::create<LightInfo>(view(R"(<light id="s" type="spot" pan="30"/>)"));
        ASSERT_TRUE(d->basis) << c.what;
        c.clear(*d);
        EXPECT_EQ(testsupport::scriptErrorOf([&] { d->create(t); }), "Null Object Reference") << c.what;
    }
}

// Contact hooks run with locals a script cleared in fresh ones; a cleared variable map is a
// script error for the item hooks.
TEST_F(ObjectNullFieldsTest, HooksWithClearedLocalsOrVariables) {
    rt::Ref<Object> o = make(objectDef("thing", box("", "<beginContact>var seen = 1;</beginContact>")));
    rt::Ref<Object> other = make(objectDef("other", box()));
    const rt::Dynamic self(o);
    rt::writeMember(self, "__locals", rt::Dynamic(), true);
    EXPECT_EQ(testsupport::scriptErrorOf([&] { o->beginContact(other.get(), nullptr, nullptr); }), "(no error)");
    EXPECT_FALSE(rt::readMember(self, "__locals", true).isNull());
    rt::writeMember(self, "vars", rt::Dynamic(), true);
    EXPECT_EQ(testsupport::scriptErrorOf([&] { o->collectItem(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(testsupport::scriptErrorOf([&] { o->onWithdrawItems(); }), "Null Object Reference");
}

}  // namespace
}  // namespace world::testing
