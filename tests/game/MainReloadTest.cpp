// A running game kept over a data reload: its local players in their order, and a game
// whose area no longer exists sent back to the title.

#include <gtest/gtest.h>

#include "GameRootFixture.h"
#include "world/info/CharacterInfo.h"

namespace gameroottest {
namespace {

using game::Main;

class MainReloadTest : public GameRootTest {
protected:
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="yard" player="hero"/>)"
               R"(<area id="yard" width="16" height="16" depth="16"/><character id="hero" player="true"/>)";
    }
    // A started game of three players in the yard; the third and the first play here, the
    // second (not local) is the host.
    rt::Ref<world::GameState> threePlayers() {
        rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("campaign"), rt::String("story"));
        auto state = rt::make<world::GameState>(rt::Ref<world::Campaign>(dynamic_cast<world::Campaign*>(found.get())));
        rt::Ref<world::Area> yard = state->createArea(rt::String("yard"));
        auto hero = world::BaseInfo::getAs<world::CharacterInfo>(rt::String("character"), rt::String("hero"));
        for (int i = 0; i < 3; ++i) {
            rt::Ref<world::Player> p(hero->create(rt::Dynamic(state)).as<world::Player>());
            p->setPosition(2 + i, 2, 1);
            state->addPlayer(p, false);
            yard->add(p, false);
        }
        state->localPlayers->items = {state->players->items[2], state->players->items[0]};
        state->host = state->players->items[1].asRef<world::Player>();
        root->startGame(rt::Dynamic(state), controls(2));
        return state;
    }
};

TEST_F(MainReloadTest, AReloadKeepsTheLocalPlayersInTheirOrderAndMakesOneTheHost) {
    rt::Ref<world::GameState> before = threePlayers();
    const rt::Dynamic saved = root->prepareReload();
    ASSERT_FALSE(saved.isNull());
    root->reload(saved);
    auto* after = Main::state.as<world::GameState>();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.get());
    ASSERT_EQ(after->players->length(), 3);
    ASSERT_EQ(after->localPlayers->length(), 2);
    EXPECT_EQ(after->localPlayers->items[0].asObject(), after->players->items[2].asObject());
    EXPECT_EQ(after->localPlayers->items[1].asObject(), after->players->items[0].asObject());
    EXPECT_EQ(after->host.get(), after->localPlayers->items[0].as<world::Player>());
    EXPECT_EQ(Main::game_screens->length(), 2);
    EXPECT_FALSE(Main::isTitleScreen());
}

// A mod that made the players' area is gone after the reload: the game cannot be put back
// together, so the title shows with the corrupt-save notice instead of a crash.
TEST_F(MainReloadTest, AReloadWhoseAreaIsGoneReturnsToTheTitle) {
    threePlayers();
    const rt::Dynamic saved = root->prepareReload();
    world::BaseInfo::getInfo(rt::String("area"), false)->remove(rt::String("yard"));
    lines.clear();
    root->reload(saved);
    EXPECT_TRUE(Main::state.isNull());
    EXPECT_TRUE(Main::isTitleScreen());
    EXPECT_TRUE(hasLine("Player area not found"));
    EXPECT_TRUE(hasLine("save_corrupt"));
}

}  // namespace
}  // namespace gameroottest
