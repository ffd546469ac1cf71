// Scratch objects the world keeps in statics that scripts can write by name: a script that
// sets one to null, or to an object of another class (which arrives as null), leaves the
// engine working with a fresh one, never with a null pointer.

#include <functional>
#include <string>

#include "world/AreaDefinitionFixture.h"
#include "world/GameFixture.h"
#include "world/ObjectFixture.h"
#include "physics/Transform.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Color.h"
#include "runtime/AnonObj.h"
#include "support/ScriptError.h"
#include "world/info/BaseObjectInfo.h"
#include "world/lights/Billboards.h"
#include "world/objects/Object.h"
#include "world/objects/Player.h"
#include "world/state/Quest.h"

namespace world::testing {
namespace {

class NullFieldsTest : public ObjectTest {
protected:
    // Writes the static as a script does: through the class, by name.
    static void writeStatic(const char* cls, const char* field, const rt::Dynamic& v) {
        rt::writeMember(classValue(cls), field, v, true);
    }
    static bool holdsObject(const char* cls, const char* field) {
        return read(classValue(cls), field).asObject() != nullptr;
    }
    // A definition whose upright round shape is turned and boxed while it is read.
    void pillar() {
        objectDef("pillar", R"(<object><shape type="cylinder" radius="0.5" height="2" pan="10"/></object>)");
    }
};

struct ScratchCase {
    const char* cls;
    const char* field;
    const char* path;
    std::function<void(Object& o, Object& other)> run;
};

TEST_F(NullFieldsTest, ClearedObjectScratchIsMadeAgain) {
    rt::Ref<Area> a = floorArea(cube);
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    rt::Ref<Object> o = make(def), other = make(def);
    o->setPosition(4.5, 4.5, 1.5);
    other->setPosition(8.5, 8.5, 1.5);
    put(a, o);
    put(a, other);
    stepN(*a, 30);

    const ScratchCase cases[] = {
        {"world.BaseObject", "__point", "getPosition", [](Object& o, Object&) { o.getPosition(); }},
        {"world.BaseObject", "__point", "getFacing", [](Object& o, Object&) { o.getFacing(2); }},
        {"world.BaseObject", "__point", "eyeToObject", [](Object& o, Object&) { o.eyeToObject(1, 0, 0); }},
        {"world.BaseObject", "__point", "attach", [](Object& o, Object& b) { o.attach(rt::Ref<BaseObject>(&b)); }},
        {"world.BaseObject", "tmpVec", "getRotation", [](Object& o, Object&) { o.getRotation(); }},
        {"world.BaseObject", "tmpVec", "setRotation", [](Object& o, Object&) { o.setRotation(0, 0, 1, true); }},
        {"world.BaseObject", "tmpVec", "facePoint", [](Object& o, Object&) { o.facePoint(9, 9, 1); }},
        {"world.BaseObject", "tmpVec", "getEyePosition", [](Object& o, Object&) { o.getEyePosition(); }},
        {"world.BaseObject", "tmpVec", "getEyeRotation", [](Object& o, Object&) { o.getEyeRotation(); }},
        {"world.BaseObject", "tmpVec", "onGround", [](Object& o, Object&) { EXPECT_TRUE(o.onGround()); }},
        {"world.BaseObject", "tmpVec", "getGroundNormal", [](Object& o, Object&) { o.getGroundNormal(); }},
        {"world.BaseObject", "__transform", "getEyeTransform", [](Object& o, Object&) { o.getEyeTransform(); }},
        {"world.BaseObject", "__cache", "getTransform",
         [](Object& o, Object&) { EXPECT_EQ(o.getTransform()->items.size(), 16u); }},
        {"world.Object", "tmpVec", "move", [](Object& o, Object&) { o.move(1, 0, 0, 0.1); }},
        {"world.BaseObjectInfo", "basis", "turned shapes", [this](Object&, Object&) { pillar(); }},
        {"world.BaseObjectInfo", "transform", "shape boxes", [this](Object&, Object&) { pillar(); }},
    };
    const rt::Dynamic replacements[] = {rt::Dynamic(), rt::Dynamic(rt::make<rt::AnonObj>())};
    for (const ScratchCase& c : cases) {
        for (const rt::Dynamic& r : replacements) {
            writeStatic(c.cls, c.field, r);
            EXPECT_EQ(testsupport::scriptErrorOf([&] { c.run(*o, *other); }), "(no error)")
                << c.cls << "." << c.field << " in " << c.path;
            EXPECT_TRUE(holdsObject(c.cls, c.field)) << c.cls << "." << c.field << " in " << c.path;
        }
    }
}

// What a script hands back through a returned scratch is the scratch the static now holds.
TEST_F(NullFieldsTest, ReturnedScratchIsTheOneTheStaticHolds) {
    rt::Ref<Area> a = floorArea(cube);
    rt::Ref<Object> o = make(objectDef("crate", box()));
    o->setPosition(4.5, 4.5, 1.5);
    put(a, o);
    writeStatic("world.BaseObject", "__point", rt::Dynamic());
    quonda::renderer::Point* p = o->getPosition();
    EXPECT_EQ(read(classValue("world.BaseObject"), "__point").asObject(), static_cast<rt::RefObj*>(p));
    EXPECT_DOUBLE_EQ(p->x, 4.5);
}

// A scratch whose parts a script cleared is a script error, not a crash.
TEST_F(NullFieldsTest, ClearedPartsOfScratchAreScriptErrors) {
    pillar();
    const rt::Dynamic basis = read(classValue("world.BaseObjectInfo"), "basis");
    ASSERT_FALSE(basis.isNull());
    rt::writeMember(basis, "v", rt::Dynamic(), true);
    testsupport::expectScriptError([this] { pillar(); }, "Null Object Reference");
    writeStatic("world.BaseObjectInfo", "basis", rt::Dynamic());

    const rt::Dynamic t = read(classValue("world.BaseObjectInfo"), "transform");
    ASSERT_FALSE(t.isNull());
    rt::writeMember(t, "rotation", rt::Dynamic(), true);
    testsupport::expectScriptError([this] { pillar(); }, "Null Object Reference");
    writeStatic("world.BaseObjectInfo", "transform", rt::Dynamic(rt::make<physics::Transform>()));
}

// Per-object lists and the tint a script cleared by name: the object moves, turns and takes a
// tint as one without models (a fresh tint); a cleared eye, or part of it, is a script error.
TEST_F(NullFieldsTest, ClearedObjectFieldsKeepTheStepSafe) {
    rt::Ref<Area> a = floorArea(cube);
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    rt::Ref<Object> o = make(def);
    o->setPosition(4.5, 4.5, 1.5);
    put(a, o);
    const rt::Dynamic self(o);
    for (const char* list : {"models", "masks"}) {
        rt::writeMember(self, list, rt::Dynamic(), true);
        EXPECT_EQ(testsupport::scriptErrorOf([&] {
                      o->setPosition(5.5, 4.5, 1.5);
                      o->setRotation(0, 0, 1, true);
                      o->updateView();
                      o->setTint(0.5, 0.5, 0.5, 1);
                      stepN(*a, 2);
                  }),
                  "(no error)")
            << list;
    }
    rt::writeMember(self, "__tint", rt::Dynamic(), true);
    o->setTint(1, 1, 1, 1);
    auto* tint = read(self, "__tint").as<quonda::renderer::Color>();
    ASSERT_NE(tint, nullptr);
    EXPECT_DOUBLE_EQ(tint->r, 1);

    struct EyeCase {
        const char* what;
        std::function<void()> run;
    };
    const EyeCase uses[] = {
        {"getEyePosition", [&] { o->getEyePosition(); }},
        {"setEyeRotation", [&] { o->setEyeRotation(0, 0, 1, true, true); }},
        {"getViewDir", [&] { o->getViewDir(); }},
        {"getEyeTransform", [&] { o->getEyeTransform(); }},
    };
    const rt::Dynamic eye = read(self, "__eye");
    for (const char* part : {"", "position", "rotation"}) {
        const rt::Dynamic kept = *part ? read(eye, part) : eye;
        if (*part)
            rt::writeMember(eye, part, rt::Dynamic(), true);
        else
            rt::writeMember(self, "__eye", rt::Dynamic(), true);
        for (const EyeCase& c : uses)
            EXPECT_EQ(testsupport::scriptErrorOf(c.run), "Null Object Reference") << "__eye." << part << " " << c.what;
        if (*part)
            rt::writeMember(eye, part, kept, true);
        else
            rt::writeMember(self, "__eye", kept, true);
    }
    EXPECT_EQ(testsupport::scriptErrorOf([&] { o->getEyeTransform(); }), "(no error)");
}

// A player's quest lists a script cleared read as empty.
TEST_F(NullFieldsTest, ClearedQuestListsReadAsEmpty) {
    auto player = rt::make<Player>();
    const rt::Dynamic self(player);
    for (const char* list : {"__quests", "__complete_quests"}) rt::writeMember(self, list, rt::Dynamic(), true);
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  EXPECT_EQ(player->getQuest(rt::String("q")), nullptr);
                  EXPECT_FALSE(player->questComplete(rt::String("q")));
                  player->remCompleteQuest(rt::String("q"));
                  EXPECT_FALSE(rt::toBool(rt::callMethod(player->getQuests(), "hasNext", {})));
                  EXPECT_FALSE(rt::toBool(rt::callMethod(player->getCompleteQuests(), "hasNext", {})));
              }),
              "(no error)");
}

// The billboard registry's list a script cleared: filing makes one again, removing finds none.
TEST_F(NullFieldsTest, AClearedBillboardListIsMadeAgain) {
    auto filed = rt::make<Billboards>();
    rt::writeMember(rt::Dynamic(filed), "filed", rt::Dynamic(), true);
    const rt::Dynamic one(rt::make<rt::AnonObj>());
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  filed->remove(one, 0, 0, 0, 0);
                  filed->add(one, 0);
              }),
              "(no error)");
    ASSERT_NE(filed->filed.get(), nullptr);
    EXPECT_EQ(filed->filed->length(), 1);
}

class AreaStepNullFieldsTest : public AreaDefinitionTest {};

// A timer whose script clears the area's timer table: the timers after it do not fire.
TEST_F(AreaStepNullFieldsTest, TimersStopWhenAScriptClearsTheirTable) {
    rt::Ref<Area> a = area("t", 1, 1, 1,
                           R"(<timer id="a" seconds="1">log('a'); clear()</timer>
                              <timer id="b" seconds="1">log('b')</timer>)");
    a->vars->set("clear", rt::makeFunction([&a](rt::Args) {
                     rt::writeMember(rt::Dynamic(a), "timers", rt::Dynamic(), true);
                     return rt::Dynamic();
                 }));
    auto e = rt::make<quonda::event::FloatEvent>(rt::String("update"), 60.0);
    EXPECT_EQ(testsupport::scriptErrorOf([&] { a->update(rt::Dynamic(e)); }), "(no error)");
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

// The area's lists a script cleared: joining makes one again, leaving and clearing find none.
TEST_F(AreaStepNullFieldsTest, ClearedAreaListsAreMadeAgainOrEmpty) {
    rt::Ref<Area> a = area();
    const rt::Dynamic self(a);
    const char* lists[] = {"animated", "masks",  "overlays",    "break_map", "relative_billboards", "particles",
                           "objects",  "models", "transparent", "selected",  "water_block"};
    for (const char* list : lists) rt::writeMember(self, list, rt::Dynamic(), true);
    auto mask = rt::make<rt::AnonObj>();
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  a->removeMask(rt::Dynamic(mask));
                  a->addMask(rt::Dynamic(mask));
                  a->removeMask(rt::Dynamic(mask));
                  a->endBrickBreak(1, 1, 1);
                  rt::Ref<BaseObject> thing = object();
                  EXPECT_EQ(a->getById(rt::String("thing")), nullptr);
                  a->add(thing, false);
                  EXPECT_EQ(a->countById(rt::String("thing"), nullptr), 1);
                  rt::writeMember(self, "objects", rt::Dynamic(), true);
                  a->remove(thing, false);
                  EXPECT_EQ(a->getAllById(rt::String("thing"))->length(), 0);
                  a->clear();
              }),
              "(no error)");
    EXPECT_FALSE(read(self, "masks").isNull());
}

class GameStateNullFieldsTest : public GameTest {};

// A timer script that clears the game's timer list ends the frame's timers; cleared flag and
// achievement tables are made again; a game whose area list a script cleared starts and ends
// without areas.
TEST_F(GameStateNullFieldsTest, ClearedTimerAndAreaListsEndQuietly) {
    auto s = rt::make<GameState>(
        define<Campaign>(R"(<campaign id="c"><timer seconds="0">state.timers = null; log("a")</timer>)"
                         R"(<timer seconds="0">log("late")</timer></campaign>)"));
    auto e = rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0);
    EXPECT_EQ(testsupport::scriptErrorOf([&] { s->update(rt::Dynamic(e)); }), "(no error)");
    EXPECT_EQ(log, std::vector<std::string>{"a"});

    for (const char* table : {"flags", "achievements"}) rt::writeMember(rt::Dynamic(s), table, rt::Dynamic(), true);
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  s->setFlag(rt::String("door"), true);
                  s->setAchievement(rt::Dynamic(), rt::String("first"), true);
              }),
              "(no error)");
    EXPECT_TRUE(s->getFlag(rt::String("door")));
    EXPECT_TRUE(s->hasAchievement(rt::String("first")));

    rt::writeMember(rt::Dynamic(s), "areas", rt::Dynamic(), true);
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  s->init();
                  s->destroy();
              }),
              "(no error)");
}

// A game whose tables and lists a script cleared saves them as empty, and a save read into
// a game whose tables a script cleared fills fresh ones.
TEST_F(GameStateNullFieldsTest, ClearedTablesSaveAsEmptyAndReadIntoFreshOnes) {
    const char* fields[] = {"flags", "achievements", "players", "areas", "storage", "completeQuests"};
    auto s = rt::make<GameState>(define<Campaign>(R"(<campaign id="c"/>)"));
    s->setFlag(rt::String("door"), true);
    auto first = rt::make<quonda::common::BytesOutput>();
    s->write(first.get(), false);
    for (const char* f : fields) rt::writeMember(rt::Dynamic(s), f, rt::Dynamic(), true);
    auto out = rt::make<quonda::common::BytesOutput>();
    EXPECT_EQ(testsupport::scriptErrorOf([&] { s->write(out.get(), false); }), "(no error)");

    auto back = rt::make<GameState>(define<Campaign>(R"(<campaign id="c"/>)"));
    for (const char* f : fields) rt::writeMember(rt::Dynamic(back), f, rt::Dynamic(), true);
    auto in = rt::make<quonda::common::BytesInput>(first->getBytes());
    EXPECT_EQ(testsupport::scriptErrorOf([&] { back->read(in.get(), GameState::VERSION, true); }), "(no error)");
    EXPECT_TRUE(back->getFlag(rt::String("door")));
}

}  // namespace
}  // namespace world::testing
