// The game root's tables and lists kept in statics (and the game's player lists) that scripts
// can write by name: a table a script cleared while a load or a reload was under way is made
// again, a cleared screen list means no screens, and a cleared player list is a script error.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameRootFixture.h"
#include "platform/Xml.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace gameroottest {
namespace {

using game::Main;

rt::Dynamic mainClass() {
    return rt::ClassRegistry::find("Main")->classValue();
}

class GameNullFieldsTest : public GameRootTest {
protected:
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="yard" player="hero"/>)"
               R"(<area id="yard" width="16" height="16" depth="16"/><character id="hero" player="true"/>)";
    }
    // A started game of one local player in the yard.
    rt::Ref<world::GameState> onePlayer() {
        rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("campaign"), rt::String("story"));
        auto state = rt::make<world::GameState>(rt::Ref<world::Campaign>(dynamic_cast<world::Campaign*>(found.get())));
        rt::Ref<world::Area> yard = state->createArea(rt::String("yard"));
        auto hero = world::BaseInfo::getAs<world::CharacterInfo>(rt::String("character"), rt::String("hero"));
        rt::Ref<world::Player> p(hero->create(rt::Dynamic(state)).as<world::Player>());
        p->setPosition(2, 2, 1);
        state->addPlayer(p, false);
        yard->add(p, false);
        state->localPlayers->items = {rt::Dynamic(p)};
        root->startGame(rt::Dynamic(state), controls(1));
        return state;
    }
};

TEST_F(GameNullFieldsTest, ReloadWithoutScreensOrPlayerLists) {
    rt::Ref<world::GameState> state = onePlayer();
    rt::writeMember(mainClass(), "game_screens", rt::Dynamic(), true);
    const rt::Dynamic saved = root->prepareReload();
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(rt::readMember(rt::readMember(saved, "controls", true), "length", true).asInt(), 0);
    EXPECT_EQ(rt::readMember(rt::readMember(saved, "players", true), "length", true).asInt(), 1);

    root->reload(saved);
    rt::Ref<world::GameState> again = Main::state.asRef<world::GameState>();
    ASSERT_NE(again.get(), nullptr);
    for (const char* list : {"localPlayers", "players"}) {
        rt::Ref<world::GameState> running = Main::state.asRef<world::GameState>();
        const rt::Dynamic kept = rt::readMember(rt::Dynamic(running), list, true);
        rt::writeMember(rt::Dynamic(running), list, rt::Dynamic(), true);
        EXPECT_EQ(testsupport::scriptErrorOf([&] { root->prepareReload(); }), "Null Object Reference") << list;
        rt::writeMember(rt::Dynamic(running), list, kept, true);
    }
}

// Tables a script cleared while a model or an image was on its way: the finished entry goes
// into a fresh table.
TEST_F(GameNullFieldsTest, LoadsFinishIntoFreshTables) {
    auto kinds = rt::make<rt::StringMap>();
    Main::addActionEntries(kinds);
    quonda::data::ModHandler::vars->set("Main", mainClass());
    const auto read = [&](const std::string& text) {
        rt::Ref<platform::Xml> e = platform::Xml::parse(text)->firstElement();
        rt::call(kinds->get(e->get_nodeName()), {rt::Dynamic(e), rt::Dynamic(rt::String("data/core/"))});
    };
    read(R"(<model id="m" primitive="cube"><infoInit>Main.models = null</infoInit></model>)");
    ASSERT_NE(Main::models.get(), nullptr);
    EXPECT_NE(Main::models->get("m").as<quonda::voxels::world::TexturedObject>(), nullptr);

    folder->writePng("data/core/i.png", 2, 2, 0xffffffff);
    read(R"(<image id="i" path="i.png"/>)");
    rt::writeMember(mainClass(), "images", rt::Dynamic(), true);
    ASSERT_TRUE(testsupport::pumpLoads());
    ASSERT_NE(Main::images.get(), nullptr);
    EXPECT_NE(Main::images->get("i").as<platform::Image>(), nullptr);
}

}  // namespace
}  // namespace gameroottest
