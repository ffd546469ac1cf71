// The game root and the platform's window: files dropped on it, the pointer captured while
// the game has the focus and no window is open, and the sound off while it has not.
#include <sys/stat.h>

#include <fstream>

#include "GameRootFixture.h"
#include "platform/FakeBackend.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/Lang.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/ui/TouchAdapter.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"

namespace gameroottest {
namespace {

using game::Main;

class MainDropTest : public GameRootTest {
protected:
    platform::FakeBackend& fake() { return *platform::FakeBackend::current(); }
    // Runs frames until done() holds, at most the given number.
    bool runUntil(const std::function<bool()>& done, int frames = 300) {
        for (int i = 0; i < frames && !done(); ++i) platform::System::run(1);
        return done();
    }
};

TEST_F(MainDropTest, ASaveDroppedOnTheTitleStartsItsGameAndAMissingFileIsOnlyReported) {
    ASSERT_TRUE(Main::isTitleScreen());
    const std::string missing = (folder->base() / "gone.tvs").string();
    fake().dropFile(missing);
    platform::System::run(1);
    EXPECT_TRUE(hasLine("Import Fail: Cannot read " + missing));
    EXPECT_EQ(Main::lastNotice, "import_fail");
    EXPECT_TRUE(Main::state.isNull());
    // A folder is not read either.
    lines.clear();
    fake().dropFile(folder->base().string());
    platform::System::run(1);
    EXPECT_TRUE(hasLine("Import Fail: Cannot read"));
    // Nor a pipe, as a save or as an archive: opening one would wait for a writer for ever.
    for (const char* name : {"pipe.tvs", "pipe.zip"}) {
        const std::string pipe = (folder->base() / name).string();
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        lines.clear();
        fake().dropFile(pipe);
        platform::System::run(1);
        EXPECT_TRUE(hasLine("Import Fail: Cannot read " + pipe + ": not a regular file")) << name;
    }

    const std::string path = (folder->base() / "my save.tvs").string();
    std::ofstream(path) << Main::encodeSave(Main::makeSave(game(1, 1))->data).str();
    fake().dropFile(path);
    EXPECT_TRUE(runUntil([] { return !Main::state.isNull(); }));
}

TEST_F(MainDropTest, PointerFollowsTheFocusWhileNoWindowHoldsTheKeyboard) {
    rt::Ref<quonda::controls::KeyboardControls> keyboard = quonda::controls::ControlsHandler::instance()->keyboard;
    rt::Ref<quonda::ui::TouchAdapter> touch = quonda::ui::TouchAdapter::instance();
    ASSERT_TRUE(keyboard && touch);
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    ASSERT_TRUE(runUntil([&] { return keyboard->priority == 0; }, 100));
    platform::System::run(1);
    EXPECT_TRUE(fake().mouseLocked());
    EXPECT_FALSE(fake().cursorVisible());
    touch->showMouse();  // the pointer stays invisible while it is captured
    EXPECT_FALSE(fake().cursorVisible());
    root->lose_focus();
    EXPECT_FALSE(fake().mouseLocked());
    EXPECT_TRUE(fake().cursorVisible());
    root->gain_focus();
    EXPECT_TRUE(fake().mouseLocked());
    EXPECT_FALSE(fake().cursorVisible());
}

// The platform tells the root when the window loses and regains the focus: the sound goes
// off, then comes back.
TEST_F(MainDropTest, ThePlatformsFocusChangesReachTheRoot) {
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    platform::System::run(1);
    // The sound goes off only once a language gives the lost-focus text.
    rt::Ref<quonda::common::Lang> before = quonda::common::Lang::lang;
    quonda::common::Lang::lang = rt::make<quonda::common::Lang>(rt::String("en"));
    quonda::sound::SoundManager::setMuted(false);
    platform::System::sendFocusEvent(false);
    EXPECT_TRUE(quonda::sound::SoundManager::isMuted());
    EXPECT_FALSE(quonda::app::Application::hasFocus);
    platform::System::sendFocusEvent(true);
    EXPECT_FALSE(quonda::sound::SoundManager::isMuted());
    platform::System::run(1);
    EXPECT_TRUE(quonda::app::Application::hasFocus);
    quonda::common::Lang::lang = before;
}

// In play the pointer is captured; a menu over the game gives it back while it is open.
TEST_F(MainDropTest, APauseMenuFreesThePointerUntilItCloses) {
    // The focus comes back on the frame after it is regained; an earlier test may have
    // left it between the two.
    quonda::app::Application::hasFocus = true;
    auto players = rt::make<rt::ArrayObj>();
    players->items.emplace_back(quonda::controls::ControlsHandler::instance()->get_adaptive());
    root->startGame(rt::Dynamic(game(1, 1)), players);
    auto* screen = Main::game_screens->items.at(0).as<ui::GameScreen>();
    ASSERT_TRUE(screen && screen->gui.as<ui::GUI>());
    ASSERT_TRUE(runUntil([&] { return fake().mouseLocked(); }, 100));
    ui::GUI* hud = screen->gui.as<ui::GUI>();
    hud->pauseMenu();
    auto* menu = hud->pause_window.as<quonda::display::DisplayObject>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(runUntil([&] { return !fake().mouseLocked(); }, 5));
    menu->remove();
    EXPECT_TRUE(runUntil([&] { return fake().mouseLocked(); }, 5));
}

}  // namespace
}  // namespace gameroottest
