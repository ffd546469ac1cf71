#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ControlsFixture.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/event/TEvent.h"

namespace quonda::controls::test {

using app::Application;

namespace {

// Makes a new KeyboardKey for each lookup, so it relies on the table comparing keys by what they
// stand for and not by identity. An unbound key gives "".
std::string bound(ControlSettings& t, int32_t code) {
    const rt::Dynamic v = t.getValue(rt::Dynamic(rt::make<KeyboardKey>(code)));
    return v.isNull() ? "" : rt::toText(v).str();
}

}  // namespace

class KeyboardControlsTest : public ControlsFixture {
protected:
    // Returns the scheme already watched but not yet started: a test calls init() itself, which
    // lets it check what happens before.
    rt::Ref<KeyboardControls> make(bool lockMouse, rt::Ref<ControlSettings> t) {
        auto k = rt::make<KeyboardControls>(holding(t), names({"up", "down", "left", "right", "select", "cancel"}),
                                            lockMouse);
        watch(*k, events);
        return k;
    }
    void key(const char* type, int32_t code) {
        auto e = rt::make<event::KeyEvent>(rt::String(type), code);
        app->dispatchEvent(e.get());
    }
    void pointer(const char* type, int32_t id) {
        auto e = rt::make<event::TEvent>(rt::String(type), id);
        PointerStandIn::instance()->dispatchEvent(e.get());
    }
    // Stands for the next frame, when a pending change of priority takes effect on the pointer.
    void frame() {
        auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
        app->dispatchEvent(e.get());
    }
    Log events;
};

TEST_F(KeyboardControlsTest, DefaultsFollowTheLayout) {
    struct Case {
        int32_t layout;
        int32_t up, left, select;
    };
    // The letters follow the place of the key, not its name: "select" on the US Z key is Y on
    // QWERTZ and W on AZERTY. S and X lie in the same place on those, and DVORAK gets the QWERTY
    // letters, so they are checked for every layout alike.
    const Case cases[] = {{KeyboardControls::QWERTY, 'W', 'A', 'Z'},
                          {KeyboardControls::QWERTZ, 'W', 'A', 'Y'},
                          {KeyboardControls::AZERTY, 'Z', 'Q', 'W'},
                          {KeyboardControls::DVORAK, 'W', 'A', 'Z'}};
    for (const Case& c : cases) {
        KeyboardControls::layout = c.layout;
        auto t = rt::make<ControlSettings>();
        KeyboardControls::defaultKeyboard(t);
        EXPECT_EQ(bound(*t, c.up), "up") << c.layout;
        EXPECT_EQ(bound(*t, c.left), "left") << c.layout;
        EXPECT_EQ(bound(*t, c.select), "select") << c.layout;
        EXPECT_EQ(bound(*t, 'S'), "down");
        EXPECT_EQ(bound(*t, 'X'), "cancel");
        EXPECT_EQ(bound(*t, 38), "up_alt");
        EXPECT_EQ(bound(*t, 32), "select_alt");
        EXPECT_EQ(bound(*t, 27), "cancel_alt");
    }
    // The region can outweigh the language: fr_CH gives 1 where other French locales give 2.
    // "french" gives 0 because the language code has to match, not just the first letters.
    const std::pair<const char*, int32_t> locales[] = {{"fr_FR.UTF-8", 2}, {"fr_BE", 2}, {"fr_CH.UTF-8", 1},
                                                       {"de_DE.UTF-8", 1}, {"de_CH", 1}, {"cs_CZ", 1},
                                                       {"en_US.UTF-8", 0}, {"C", 0},     {"", 0},
                                                       {"french", 0}};
    for (const auto& [locale, layout] : locales) EXPECT_EQ(KeyboardControls::layoutOfLocale(locale), layout) << locale;

    // What the keys at the US Q, W, E and Y positions type tells the layout in use.
    struct Typed {
        int32_t q, w, e, y, layout;
    };
    // A layout has to match as a whole: 'a' in the place of Q without 'z' in the place of W is not
    // enough for AZERTY and falls back to 0, as do letters of another script.
    const Typed typed[] = {{'q', 'w', 'e', 'y', 0},   {'a', 'z', 'e', 'y', 2}, {'q', 'w', 'e', 'z', 1},
                           {'\'', ',', '.', 'f', 3}, {'a', 'w', 'e', 'y', 0}, {0x0439, 0x0446, 0x0443, 0x043d, 0}};
    for (const Typed& t : typed) EXPECT_EQ(KeyboardControls::layoutOfKeys(t.q, t.w, t.e, t.y), t.layout) << t.q;
    // No video system runs here: the locale decides.
    const char* before = std::getenv("LC_ALL");
    // Copied, because the setenv below may invalidate the text that getenv returned.
    const std::string saved = before ? before : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(KeyboardControls::detectLayout(), KeyboardControls::QWERTZ);
    // A variable that was not set is removed again instead of being left empty. The check above is
    // an EXPECT, so this also runs when it fails.
    if (before)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(KeyboardControlsTest, FixedMenuKeysComeBackWhereFree) {
    // "up_alt" sits on the wrong key and the Down arrow is in use, which covers both a key to move
    // and a key that has to stay with the player.
    auto t = table({{"up_alt", kb('K')}, {"jump", kb(40)}});
    KeyboardControls::fixAltKeyboard(t);
    EXPECT_EQ(bound(*t, 38), "up_alt");
    EXPECT_EQ(bound(*t, 'K'), "");
    EXPECT_EQ(bound(*t, 40), "jump");  // the player's own use of Down stays
    EXPECT_EQ(bound(*t, 37), "left_alt");
    EXPECT_EQ(bound(*t, 27), "cancel_alt");
}

TEST_F(KeyboardControlsTest, KeysAndMouseButtonsDriveActions) {
    auto k = make(false, table({{"up", kb(87)}, {"select", rt::Dynamic(rt::make<MouseKey>(MouseKey::RIGHT))}}));
    key("key_down", 87);
    EXPECT_TRUE(events.empty());  // not listening before init
    k->init();
    key("key_down", 87);
    key("key_up", 87);
    pointer("touch_down", -1);
    pointer("touch_up", -1);
    // getMouseButton() gives -1 for this id, so it matches no binding. The id -1 used above gives
    // 2, the right button.
    pointer("touch_down", -3);  // not a mouse button
    EXPECT_EQ(take(events), (Log{"tap up", "press up", "release up", "tap select", "press select", "release select"}));
    Application::hasFocus = false;
    // Ignored while the window lacks focus, unlike the key after it, so the log shows "up" but no
    // "select".
    pointer("touch_down", -1);
    key("key_down", 87);  // keys count without focus
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
    k->destroy();
    key("key_up", 87);
    EXPECT_TRUE(events.empty());

    const std::pair<int32_t, int32_t> buttons[] = {{0, 0}, {-2, 1}, {-1, 2}, {1, -1}, {-3, -1}};
    for (const auto& [id, button] : buttons) EXPECT_EQ(KeyboardControls::getMouseButton(id), button) << id;
}

TEST_F(KeyboardControlsTest, MouseIsCapturedWhileNoWindowIsOpen) {
    auto k = make(true, rt::make<ControlSettings>());
    auto& calls = PointerStandIn::instance()->calls;
    k->init();
    // With the priority at 0 no window is open, so a scheme made with lockMouse captures the mouse
    // at once.
    EXPECT_EQ(take(calls), (Log{"unlock", "lock"}));  // init starts from a clean state
    k->incPriority(4);
    EXPECT_TRUE(calls.empty());
    frame();
    EXPECT_EQ(take(calls), (Log{"unlock"}));
    k->incPriority(2);  // between two non-zero values: nothing
    frame();
    EXPECT_TRUE(calls.empty());
    k->incPriority(-6);
    // The priority is back at 4 + 2 - 6 = 0, and adding 0 is no change, so the two frames together
    // bring a single "lock".
    k->incPriority(0);
    frame();
    frame();
    EXPECT_EQ(take(calls), (Log{"lock"}));  // one run per change
    Application::hasFocus = false;
    k->incPriority(1);
    k->incPriority(-1);
    frame();
    // The priority ends at 0, which would normally lock, but without focus the mouse is let go
    // instead. Two changes before one frame still make one call.
    EXPECT_EQ(take(calls), (Log{"unlock"}));

    // Without lockMouse neither init(), a change of priority nor destroy() touches the pointer.
    auto plain = make(false, rt::make<ControlSettings>());
    plain->init();
    plain->incPriority(3);
    frame();
    plain->destroy();
    EXPECT_TRUE(calls.empty());
}

TEST_F(KeyboardControlsTest, WithoutThePointerAdapterKeysStillWorkAndNothingIsCaptured) {
    PointerAdapter::install({});
    auto k = make(true, table({{"up", kb(38)}}));
    k->init();
    pointer("touch_down", 0);
    k->incPriority(1);
    frame();
    key("key_down", 38);
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
    EXPECT_TRUE(PointerStandIn::instance()->calls.empty());
    k->destroy();
}

}  // namespace quonda::controls::test
