#include <gtest/gtest.h>

#include "GameRootFixture.h"
#include "quonda/common/Bytes.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Prompt.h"
#include "runtime/Collector.h"
#include "runtime/RefObj.h"
#include "runtime/Reflect.h"
#include "ui/PauseWindow.h"
#include "ui/Screen.h"

namespace gameroottest {
namespace {

using game::Main;

// Seconds on the run's clock: each frame is one fiftieth.
void waitSeconds(double seconds) {
    platform::System::run(static_cast<int>(seconds * 50 + 0.5));
}

// Only a repeat of the same slot within a second is skipped, and it says so; another slot,
// or the same one a second later, is stored. A game just started or loaded saves at once.
TEST_F(GameRootTest, OnlyAQuickRepeatOfTheSameSlotIsSkipped) {
    EXPECT_FALSE(root->saveGame(rt::String("slot0")));
    EXPECT_TRUE(hasLine("Save skipped: no game is running"));
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    ASSERT_TRUE(root->saveGame(rt::String("slot0")));
    EXPECT_TRUE(Main::hasSave(rt::String("slot0")));
    EXPECT_FALSE(root->saveGame(rt::String("slot0")));
    EXPECT_TRUE(hasLine("Save skipped: slot0 was saved less than a second ago"));
    EXPECT_TRUE(root->saveGame(rt::String("slot1")));
    waitSeconds(1.0);
    EXPECT_TRUE(root->saveGame(rt::String("slot0")));
}

// The pause menu's save stores at once into a free slot or when told not to ask; a slot
// that holds a save is overwritten only after "yes" to the overwrite question.
TEST_F(GameRootTest, ThePauseMenuSavesIntoTheSlot) {
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    ui::PauseWindow::doSave(root->getRootContainer(), rt::Dynamic(), rt::String("slot4"), false);
    EXPECT_TRUE(Main::hasSave(rt::String("slot4")));
    waitSeconds(1.0);
    const double first = Main::getSaveTime(rt::String("slot4"));
    ui::PauseWindow::doSave(root->getRootContainer(), rt::Dynamic(), rt::String("slot4"), true);
    auto* screen = root->getRootContainer().as<ui::Screen>();
    ASSERT_NE(screen, nullptr);
    auto* windows = dynamic_cast<quonda::display::DisplayObjectContainer*>(screen->getChildAt(2).get());
    ASSERT_NE(windows, nullptr);
    rt::Ref<quonda::ui::Prompt> prompt(
        dynamic_cast<quonda::ui::Prompt*>(windows->getChildAt(windows->numChildren() - 1).get()));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Main::getSaveTime(rt::String("slot4")), first);
    // The yes button; the save runs once the prompt has slid out.
    prompt->clickables->clickables->list->get(0).as<quonda::ui::Button>()->onClick();
    prompt->finishMove();
    EXPECT_GT(Main::getSaveTime(rt::String("slot4")), first);
    EXPECT_FALSE(hasLine("Save skipped"));
}

// The stored bytes are the game's save record and read back as a game of the campaign.
TEST_F(GameRootTest, ASavedGameReadsBack) {
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    ASSERT_TRUE(root->saveGame(rt::String("slot2"))) << ::testing::PrintToString(lines);
    rt::Ref<quonda::common::Bytes> bytes = Main::getSave(rt::String("slot2"));
    ASSERT_TRUE(bytes);
    rt::Ref<world::GameState> back = Main::loadState(bytes, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->campaign->id.str(), "story");
    EXPECT_FALSE(back->isInit);
    EXPECT_EQ(back->players->length(), 1);
}

// A game saved, loaded from its slot, played and left for the title leaves nothing behind:
// as many objects live after the round as before it. The first rounds make what the run
// keeps and fill the slot, so the count is taken once those are settled; each round waits
// out the second in which the same slot is not saved again.
TEST_F(GameRootTest, ASavedAndLoadedGameLeavesNothingBehindWhenItEnds) {
    const auto round = [this] {
        root->startGame(rt::Dynamic(game(1, 1)), controls(1));
        platform::System::run(2);
        ASSERT_TRUE(root->saveGame(rt::String("slot3")));
        rt::Ref<world::GameState> back = Main::loadState(Main::getSave(rt::String("slot3")), true);
        ASSERT_TRUE(back);
        root->startGame(rt::Dynamic(back), controls(1));
        back = nullptr;
        platform::System::run(2);
        root->titleScreen();
        waitSeconds(1.0);
        rt::Collector::collect();
    };
    round();
    round();
    const int64_t before = rt::RefObj::liveCount();
    round();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace gameroottest
