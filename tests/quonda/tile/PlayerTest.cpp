#include <string>
#include <vector>

#include "TileFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/tile/render/PlayAnimation.h"
#include "quonda/tile/render/StaticPlayAnimation.h"
#include "quonda/tile/render/TileAnimationRenderer.h"

namespace quonda::tile::test {
namespace {

using render::PlayAnimation;
using render::StaticPlayAnimation;

class PlayerTest : public TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        Tile::loadTilesheet(rt::String("data/core/s.png"), view("<tilesheet/>"));
        arrive("data/core/s.png", 64, 64);
        Tile::setTile(rt::String("t"), rt::String("data/core/"), element("<tile sheet=\"s.png\"/>"));
        tile = Tile::find(rt::String("t"));
        TileAnimation::setAnimation(rt::String("four"), view("<animation count=\"4\"/>"));
        TileAnimation::setAnimation(rt::String("single"), view("<animation><frame/></animation>"));
    }
    void frame(const char* type, double amount) {
        auto e = rt::make<event::FloatEvent>(rt::String(type), amount);
        app->dispatchEvent(e.get());
    }
    // Counts the calls and keeps the player each one received.
    rt::Dynamic recorder() {
        return rt::makeFunction([this](rt::Args a) {
            received.push_back(a.empty() ? nullptr : a[0].asObject());
            return rt::Dynamic();
        });
    }

    rt::Ref<Tile> tile;
    std::vector<rt::RefObj*> received;
};

// A player advances on the game's "update" only; a static one on every "enterFrame".
TEST_F(PlayerTest, PlayersAdvanceOnTheirFrameEvent) {
    auto game = rt::make<PlayAnimation>(tile, rt::String("four"), 30, rt::Dynamic());
    auto still = rt::make<StaticPlayAnimation>(tile, rt::String("four"), 30, rt::Dynamic());
    app->root->addChild(game.get());
    app->root->addChild(still.get());
    frame("enterFrame", 1);
    EXPECT_EQ(game->renderer()->frame, 0);
    EXPECT_EQ(still->renderer()->frame, 1);
    frame("update", 2);
    EXPECT_EQ(game->renderer()->frame, 2);
    EXPECT_EQ(still->renderer()->frame, 1);
    // Without a name the player plays "single"; the centre defaults to the tile's corner.
    auto plain = rt::make<PlayAnimation>(tile, rt::String(), 30, rt::Dynamic());
    EXPECT_EQ(plain->renderer()->animation.str(), "single");
    EXPECT_EQ(plain->renderer()->offsetX, 0);
    EXPECT_EQ(rt::make<PlayAnimation>(tile, rt::String(), 30, rt::Dynamic(), -0.5, -0.5)->renderer()->offsetY, -8);
}

// Length 4 at 0.5 a frame event: the clock runs out at 8, where the player leaves.
TEST_F(PlayerTest, RemoveOnCompleteDetachesAtTheEnd) {
    const rt::Dynamic remove = rt::makeFunction([](rt::Args a) {
        PlayAnimation::removeOnComplete(a[0].as<PlayAnimation>());
        return rt::Dynamic();
    });
    auto player = rt::make<PlayAnimation>(tile, rt::String("four"), 30, remove);
    app->root->addChild(player.get());
    frame("update", 3);
    frame("update", 4.5);
    EXPECT_TRUE(player->parent);
    frame("update", 0.5);
    EXPECT_FALSE(player->parent);
    PlayAnimation::removeOnComplete(player.get());
}

TEST_F(PlayerTest, CallbackFiresOncePerArming) {
    auto player = rt::make<StaticPlayAnimation>(tile, rt::String("four"), 30, recorder());
    app->root->addChild(player.get());
    for (int i = 0; i < 4; ++i) frame("enterFrame", 2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], player.get());
    // The name already playing keeps the clock and only arms the new callback.
    const double clock = player->renderer()->frame;
    player->playAnimation(rt::String("four"), recorder());
    EXPECT_EQ(player->renderer()->frame, clock);
    for (int i = 0; i < 4; ++i) frame("enterFrame", 2);
    EXPECT_EQ(received.size(), 2u);
    // Without a callback the one given before is cleared.
    player->playAnimation(rt::String("four"), recorder());
    player->playAnimation(rt::String("four"));
    for (int i = 0; i < 4; ++i) frame("enterFrame", 2);
    EXPECT_EQ(received.size(), 2u);
}

}  // namespace
}  // namespace quonda::tile::test
