#include <gtest/gtest.h>

#include "game/Main.h"
#include "game/Registration.h"
#include "runtime/AnonObj.h"
#include "runtime/Collector.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"

namespace game {
namespace {

class MainScreensTest : public ::testing::Test {
protected:
    void SetUp() override { registerAllClasses(); }
    void TearDown() override {
        Main::state = rt::Dynamic();
        Main::game_screens = nullptr;
        world::GameState::screenLookup = rt::Dynamic();
        rt::Collector::collect();
    }
    // A stand-in game screen: what the lookup reads of one.
    static rt::Dynamic screen(const rt::Dynamic& object, int32_t playerIndex) {
        auto s = rt::make<rt::AnonObj>();
        s->set("object", object);
        s->set("playerIndex", rt::Dynamic(playerIndex));
        return rt::Dynamic(s);
    }
};

TEST_F(MainScreensTest, FindsTheScreenByObjectOrByLocalPlayerIndex) {
    auto a = rt::make<world::Player>(), b = rt::make<world::Player>(), c = rt::make<world::Player>();
    const rt::Dynamic first = screen(rt::Dynamic(a), 0), second = screen(rt::Dynamic(), 1);
    Main::game_screens = rt::makeArray({rt::Dynamic(rt::String("not a screen")), first, second});
    EXPECT_EQ(Main::getScreenForPlayer(rt::Dynamic(a)).asObject(), first.asObject());
    // Without a game only the object counts.
    EXPECT_TRUE(Main::getScreenForPlayer(rt::Dynamic(b)).isNull());
    auto state = rt::make<world::GameState>();
    state->localPlayers->items = {rt::Dynamic(c), rt::Dynamic(b)};
    Main::state = rt::Dynamic(state);
    EXPECT_EQ(Main::getScreenForPlayer(rt::Dynamic(b)).asObject(), second.asObject());
    // The first screen shows a, yet c sits at its index.
    EXPECT_EQ(Main::getScreenForPlayer(rt::Dynamic(c)).asObject(), first.asObject());
    EXPECT_TRUE(Main::getScreenForPlayer(rt::Dynamic()).isNull());
    // The world's classes reach it through the game state's lookup.
    Main::installScreenLookup();
    EXPECT_EQ(world::GameState::getScreenForPlayer(rt::Dynamic(b)).asObject(), second.asObject());
}

}  // namespace
}  // namespace game
