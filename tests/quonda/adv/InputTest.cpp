/*
 * Drives the application object through key presses, focus changes, console lines and the store
 * overlay, and checks what reaches the game and what changes in shared state. The fixture writes
 * the key events the app sends out to one list, so a test compares the whole order of what was let
 * through. Full screen, mute, the held-key flags and the language are static and outlive an app.
 * Work that waits for a frame is set off by sending enterFrame by hand.
 */
#include <gtest/gtest.h>

#include "AdvFixture.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/LogItem.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/ui/Window.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace advtest {
namespace {

using quonda::adv::AdvApp;
using quonda::app::Application;

// Stands in for the sound manager, which is reached by name: records the mute calls.
// A plain window is hidden from scripts; one that says so is reachable.
using HiddenWindow = quonda::ui::Window;
class OpenWindow : public quonda::ui::Window {
public:
    bool isAccessible() override { return true; }
};

constexpr int32_t kShift = 16, kCtrl = 17, kAlt = 18, kEnter = 13, kD = 68, kM = 77;

class InputTest : public AdvFixture {
protected:
    // Mute is static, so it is cleared before the app is made. The listeners sit on this app
    // object: a test that makes another app gets no entries in the list from it.
    void SetUp() override {
        AdvFixture::SetUp();
        quonda::sound::SoundManager::setMuted(false);
        makeApp();
        for (const char* type : {"key_down", "key_up"})
            app->addEventListener(rt::String(type), rt::makeFunction([this](rt::Args a) {
                                      auto* k = rt::argOr(a, 0).as<quonda::event::KeyEvent>();
                                      keys.push_back(std::string(k->type.view()) + " " + std::to_string(k->keyCode));
                                      return rt::Dynamic();
                                  }));
    }
    // A language left behind would break the focus test that expects no muting and no popup while
    // none is set.
    void TearDown() override {
        quonda::common::Lang::lang = nullptr;
        quonda::sound::SoundManager::setMuted(false);
        AdvFixture::TearDown();
    }
    // Calls the app's key handlers directly. Held keys go down in the given order and come up in
    // that same order after the main key: press({16, 17}, 77) is down 16, 17, 77, then up 77, 16,
    // 17.
    void press(std::initializer_list<int32_t> held, int32_t key) {
        for (int32_t k : held) app->onKeyDown(k);
        app->onKeyDown(key);
        app->onKeyUp(key);
        for (int32_t k : held) app->onKeyUp(k);
    }
    std::vector<std::string> keys;
};

TEST_F(InputTest, ReloadAndConsoleHotkeysWaitForLoadingAndTheirKeyDownNeverReachesTheGame) {
    ASSERT_TRUE(app->loading);
    press({kShift, kCtrl}, kM);
    press({kShift, kCtrl}, kD);
    // While loading, only the key-ups go on to the game.
    EXPECT_EQ(keys, (std::vector<std::string>{"key_down 16", "key_down 17", "key_up 77", "key_up 16", "key_up 17",
                                              "key_down 16", "key_down 17", "key_up 68", "key_up 16", "key_up 17"}));
    EXPECT_TRUE(app->reloads.empty());
    keys.clear();
    app->loading = false;
    press({kShift, kCtrl}, kD);
    // Now D is missing in both directions: four entries, where the same press gave five while
    // loading.
    EXPECT_EQ(keys, (std::vector<std::string>{"key_down 16", "key_down 17", "key_up 16", "key_up 17"}));
    EXPECT_NE(quonda::console::DeveloperConsole::instance(), nullptr);
    // instance() hands out a reference that can be assigned, so the console opened here is dropped
    // and later tests do not find it.
    quonda::console::DeveloperConsole::instance() = nullptr;
}

TEST_F(InputTest, AltEnterSwitchesFullScreenAndWritesTheSettingAtOnce) {
    // The constructor made the missing setting a Bool false.
    EXPECT_TRUE(AdvApp::settings->get(rt::String("fullscreen"))->isBool());
    EXPECT_FALSE(AdvApp::isFullscreen());
    press({kAlt}, kEnter);
    EXPECT_EQ(keys, (std::vector<std::string>{"key_down 18", "key_up 18"}));
    EXPECT_TRUE(AdvApp::isFullscreen());
    EXPECT_TRUE(Application::isFullscreen());
    // No flush is called here, unlike in the construction test below. The value is fetched again
    // through Settings::load, so the key press itself must have stored it.
    forgetStores();
    EXPECT_TRUE(
        rt::toBool(quonda::common::Settings::load(rt::String("settings"))->get(rt::String("fullscreen"))->getBool()));
}

TEST_F(InputTest, FullScreenFollowsTheSettingWhoeverWritesIt) {
    EXPECT_TRUE(AdvApp::toggleFullscreen());
    EXPECT_TRUE(Application::isFullscreen());
    EXPECT_FALSE(AdvApp::toggleFullscreen());
    EXPECT_FALSE(Application::isFullscreen());
    AdvApp::settings->get(rt::String("fullscreen"))->setBool(rt::Dynamic(true));
    EXPECT_TRUE(Application::isFullscreen());
    // A non-Bool value reads as windowed, so a toggle gives full screen.
    AdvApp::settings->get(rt::String("fullscreen"))->setString(rt::Dynamic("yes"));
    EXPECT_TRUE(AdvApp::toggleFullscreen());
}

TEST_F(InputTest, AStoredFullScreenIsAppliedAtConstruction) {
    AdvApp::settings->get(rt::String("fullscreen"))->setBool(rt::Dynamic(true));
    AdvApp::settings->flush();
    // Writing the setting has already switched full screen on, so it is turned off by hand.
    // Without this the last check would pass even if the constructor ignored the stored value.
    Application::setFullscreen(false);
    forgetStores();
    Application::setInstance(nullptr);
    makeApp();
    EXPECT_TRUE(Application::isFullscreen());
}

TEST_F(InputTest, LosingFocusReleasesKeysAndMutesOnlyOnceALanguageIsThere) {
    Application::shiftDown = Application::ctrlDown = true;
    app->lose_focus();
    EXPECT_FALSE(Application::shiftDown || Application::ctrlDown || Application::hasFocus);
    // With no language set, the keys and the focus flag are still dropped, but there is no mute
    // and no popup.
    EXPECT_FALSE(quonda::sound::SoundManager::isMuted());
    EXPECT_EQ(app->focus_popup, nullptr);
}

TEST_F(InputTest, MuteFollowsTheSettingsAcrossFocusChanges) {
    // A null muteUnfocused means the entry has no value, which must act like true. Row two shows
    // that the player's own mute outlasts a gain of focus; row four, that with the option off a
    // mute set elsewhere is left as it was.
    struct Case {
        const char* name;
        rt::Dynamic muteUnfocused;
        rt::Dynamic mute;
        bool mutedBefore;
        std::vector<bool> muted;  // after the loss, then after the gain
    };
    const Case cases[] = {
        {"never set: mutes, unmutes", rt::Dynamic(), rt::Dynamic(false), false, {true, false}},
        {"mute on: stays muted", rt::Dynamic(), rt::Dynamic(true), false, {true, true}},
        {"switched off: not muted", rt::Dynamic(false), rt::Dynamic(false), false, {false, false}},
        {"switched off: not unmuted", rt::Dynamic(false), rt::Dynamic(false), true, {true, true}},
        {"on: mutes", rt::Dynamic(true), rt::Dynamic(false), false, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quonda::sound::SoundManager::setMuted(c.mutedBefore);
        auto mu = AdvApp::settings->get(rt::String("mute_unfocused"));
        if (c.muteUnfocused.isNull())
            mu->deleteData();
        else
            mu->setBool(c.muteUnfocused);
        AdvApp::settings->get(rt::String("mute"))->setBool(c.mute);
        // Muting needs a language (the popup's text comes first); gaining focus does not.
        quonda::common::Lang::lang = rt::make<quonda::common::Lang>(rt::String("en"));
        app->lose_focus();
        const bool afterLoss = quonda::sound::SoundManager::isMuted();
        app->gain_focus();
        EXPECT_EQ((std::vector<bool>{afterLoss, quonda::sound::SoundManager::isMuted()}), c.muted);
        quonda::common::Lang::lang = nullptr;
    }
}

TEST_F(InputTest, FocusComesBackOnTheNextFrame) {
    app->lose_focus();
    app->gain_focus();
    EXPECT_FALSE(Application::hasFocus);
    dispatch("enterFrame", 1);
    EXPECT_TRUE(Application::hasFocus);
    // The frame listener must take itself off, or it would run on every later frame and pile up
    // with further focus changes.
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(app), rt::String("enterFrame")), 0);
}

TEST_F(InputTest, AFailedReloadStartLeavesTheHotkeysWorking) {
    struct Throwing : TestApp {
        rt::Dynamic prepareReload() override { rt::throwError("prepare failed"); }
    };
    Application::setInstance(nullptr);
    auto throwing = rt::make<Throwing>();
    throwing->loading = false;
    EXPECT_THROW(throwing->reloadMods(), rt::ScriptException);
    // The flag must be down again after the preparation throws. The hotkeys wait while loading is
    // true, so a flag stuck at true would shut them off for good.
    EXPECT_FALSE(throwing->loading);
}

TEST_F(InputTest, ConsoleLinesRunAsXmlEventsWhenTheyStartWithATag) {
    auto vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("note", rt::makeFunction([this](rt::Args a) {
                  log.push_back(rt::toText(rt::argOr(a, 0)).str());
                  return rt::Dynamic();
              }));
    // Leading blanks do not matter: the first character after them opens a tag, so the line is
    // taken as XML. The answer is a function that runs it, not its result.
    const rt::Dynamic later = app->handleAction(rt::String("  <script>note('xml')</script>"), vars, rt::Dynamic());
    ASSERT_TRUE(rt::isFunctionValue(later));
    EXPECT_TRUE(log.empty());  // runs when the console has slid away
    rt::call(later, rt::Args());
    EXPECT_EQ(log, (std::vector<std::string>{"xml"}));

    auto item = rt::make<quonda::console::LogItem>(rt::String(""));
    // The line holds a tag but starts with a letter, so it runs as a script at once and the answer
    // is no function.
    const rt::Dynamic now = app->handleAction(rt::String(" note('script <b>')"), vars, rt::Dynamic(item));
    EXPECT_FALSE(rt::isFunctionValue(now));
    EXPECT_EQ(log.back(), "script <b>");

    // A line that is no XML is reported, not thrown.
    const size_t before = traces.size();
    rt::call(app->handleAction(rt::String("<unclosed"), vars, rt::Dynamic()), rt::Args());
    EXPECT_GT(traces.size(), before);
}

TEST_F(InputTest, TheReadHookHidesWindowsThatAreNotAccessible) {
    EXPECT_TRUE(AdvApp::accessVar(rt::Dynamic(rt::make<HiddenWindow>())).isNull());
    auto open = rt::make<OpenWindow>();
    EXPECT_EQ(AdvApp::accessVar(rt::Dynamic(open)).asObject(), open.get());
    EXPECT_EQ(AdvApp::accessVar(rt::Dynamic("text")).asString().str(), "text");
    EXPECT_TRUE(AdvApp::accessVar(rt::Dynamic()).isNull());
}

TEST_F(InputTest, TheStoreOverlayFreezesTheGameAndGivesItsSpeedBack) {
    app->speed_mod = 2;
    // A speed other than 1 tells giving back the old speed from resetting to a default: 2 becomes
    // 0, then 2 again.
    app->onGameOverlay(true);
    EXPECT_EQ(app->speed_mod, 0);
    app->onGameOverlay(false);
    EXPECT_EQ(app->speed_mod, 2);
    EXPECT_EQ(app->prev_game_speed, 1.0);
}

TEST_F(InputTest, TheFocusPopupIsShownOnceAndFadesOutUnlessFocusGoesAgain) {
    quonda::common::Lang::lang = rt::make<quonda::common::Lang>(rt::String("en"));
    platform::System::run(1);  // the window's size is known from the first frame
    app->lose_focus();
    ASSERT_NE(app->focus_popup, nullptr);
    const rt::Dynamic popup(app->focus_popup);
    EXPECT_EQ(rt::toNumber(rt::readMember(popup, "x", true)), 640);
    EXPECT_EQ(rt::toNumber(rt::readMember(popup, "y", true)), 360);
    EXPECT_EQ(app->focus_popup->numChildren(), 1) << "the text";
    app->lose_focus();  // again while shown: placed again, not added twice
    EXPECT_EQ(app->root->getChildAt(1), nullptr);
    app->gain_focus();
    for (int i = 0; i < 5; ++i) dispatch("enterFrame", 1);
    // Focus goes again after five frames of the fade. The twenty frames that follow are twice the
    // ten that suffice further down, so a fade still running would have removed the popup.
    app->lose_focus();  // half way out: it stays
    for (int i = 0; i < 20; ++i) dispatch("enterFrame", 1);
    EXPECT_FALSE(rt::readMember(popup, "parent", true).isNull());
    app->gain_focus();
    for (int i = 0; i < 10; ++i) dispatch("enterFrame", 1);
    EXPECT_TRUE(rt::readMember(popup, "parent", true).isNull());
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(app), rt::String("enterFrame")), 0);
    app->lose_focus();  // shown again: its text drawn afresh, not added to the old one
    EXPECT_EQ(app->focus_popup->numChildren(), 1);
}

}  // namespace
}  // namespace advtest
