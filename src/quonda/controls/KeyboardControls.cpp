/*
 * Turns key and mouse button events into KeyboardKey and MouseKey objects and passes them to the
 * inherited handleDown and handleUp. init and destroy attach and detach the listeners as a pair,
 * and the mouse capture follows focus and the priority counter, re-evaluated on the next frame
 * after the counter leaves or reaches 0. The static half fills a ControlSettings table with
 * default bindings, choosing letters by a keyboard layout that is detected once and then kept in a
 * static field.
 */
#include "quonda/controls/KeyboardControls.h"

#include <cstdlib>
#include <string>

#include "platform/SdlKeyCodes.h"
#include "quonda/app/Application.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/controls/PointerAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::controls {

using app::Application;

namespace {

int32_t keyCodeOf(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record with a keyCode.
    return rt::argToInt(rt::readMember(e, "keyCode", true));
}

// The menu keys every keyboard table keeps where the player has not used them otherwise.
struct FixedKey {
    int32_t code;
    const char* action;
};
// The same six pairs stand as the "_alt" rows of defaultKeyboard, so a change to one list belongs
// in the other as well.
constexpr FixedKey kFixedKeys[] = {{38, "up_alt"},    {40, "down_alt"},   {37, "left_alt"},
                                   {39, "right_alt"}, {32, "select_alt"}, {27, "cancel_alt"}};

}  // namespace

int32_t KeyboardControls::layout = -1;

KeyboardControls::KeyboardControls(rt::Ref<common::mutable_::Mutable> c, rt::Ref<rt::ArrayObj> names, bool lock)
    : Controls(std::move(c), std::move(names)) {
    lockMouse = lock;
}

// The base class starts first, then the listeners go on. The mouse is captured at once only if the
// application has focus; lockMouse must therefore hold its value before this runs.
void KeyboardControls::init() {
    Controls::init();
    if (rt::Ref<Application> app = Application::getInstance()) {
        app->addEventListener(rt::String("key_down"), rt::bindMethod(this, &KeyboardControls::onKeyDown), 1000);
        app->addEventListener(rt::String("key_up"), rt::bindMethod(this, &KeyboardControls::onKeyUp), 1000);
    }
    if (event::EventDispatcher* adapter = PointerAdapter::current()) {
        adapter->addEventListener(rt::String("touch_down"), rt::bindMethod(this, &KeyboardControls::onMouseDown), 0);
        adapter->addEventListener(rt::String("touch_up"), rt::bindMethod(this, &KeyboardControls::onMouseUp), 1000);
    }
    if (lockMouse && Application::hasFocus) PointerAdapter::lock(true);
}

// Each removal binds the method afresh, so it depends on the dispatcher treating two bindings of
// the same object and method as one listener. Event names and methods must match those in init.
// The capture is given up without asking for focus, as releasing is right in either state.
void KeyboardControls::destroy() {
    Controls::destroy();
    if (rt::Ref<Application> app = Application::getInstance()) {
        app->removeEventListener(rt::String("key_down"), rt::bindMethod(this, &KeyboardControls::onKeyDown));
        app->removeEventListener(rt::String("key_up"), rt::bindMethod(this, &KeyboardControls::onKeyUp));
    }
    if (event::EventDispatcher* adapter = PointerAdapter::current()) {
        adapter->removeEventListener(rt::String("touch_down"), rt::bindMethod(this, &KeyboardControls::onMouseDown));
        adapter->removeEventListener(rt::String("touch_up"), rt::bindMethod(this, &KeyboardControls::onMouseUp));
    }
    if (lockMouse) PointerAdapter::lock(false);
}

void KeyboardControls::incPriority(int32_t amount) {
    Controls::incPriority(amount);
    if (amount == 0 || !lockMouse) return;
    // Goes on only when the counter has just come back to 0 or has just left it, since only those
    // steps change the capture. With the base adding the amount: 0 to 1 gives priority 1 equal to
    // amount 1, so it continues; 1 to 2 gives 2 against 1 and returns; 1 to 0 continues.
    if (priority != 0 && priority != amount) return;
    if (rt::Ref<Application> app = Application::getInstance()) {
        const rt::Dynamic listener = rt::bindMethod(this, &KeyboardControls::updateMouseLock);
        // Taking the listener off before adding it leaves a single one, however often the counter
        // crosses 0 within a frame.
        app->removeEventListener(rt::String("enterFrame"), listener);
        app->addEventListener(rt::String("enterFrame"), listener);
    }
}

// Runs once per request: it unregisters itself, then reads the counter as it stands now. A window
// closed and another opened within the same frame therefore ends in the final state, with no
// capture in between.
void KeyboardControls::updateMouseLock(const rt::Dynamic&) {
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String("enterFrame"), rt::bindMethod(this, &KeyboardControls::updateMouseLock));
    PointerAdapter::lock(priority == 0 && Application::hasFocus);
}

void KeyboardControls::onKeyDown(const rt::Dynamic& e) {
    handleDown(rt::Dynamic(rt::make<KeyboardKey>(keyCodeOf(e))));
}

void KeyboardControls::onKeyUp(const rt::Dynamic& e) {
    handleUp(rt::Dynamic(rt::make<KeyboardKey>(keyCodeOf(e))));
}

void KeyboardControls::onMouseDown(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record with an id.
    const int32_t button = getMouseButton(rt::argToInt(rt::readMember(e, "id", true)));
    // getMouseButton answers -1 for pointer ids that are no mouse button, and those must not
    // become a MouseKey.
    if (Application::hasFocus && button >= 0) handleDown(rt::Dynamic(rt::make<MouseKey>(button)));
}

void KeyboardControls::onMouseUp(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record with an id.
    const int32_t button = getMouseButton(rt::argToInt(rt::readMember(e, "id", true)));
    if (Application::hasFocus && button >= 0) handleUp(rt::Dynamic(rt::make<MouseKey>(button)));
}

int32_t KeyboardControls::getMouseButton(int32_t id) {
    switch (id) {
    case 0: return MouseKey::LEFT;
    case -2: return MouseKey::MIDDLE;
    case -1: return MouseKey::RIGHT;
    default: return -1;
    }
}

// Letters are chosen so that the actions stay at the same physical places. The key left of S types
// A on QWERTY but Q on AZERTY, and the bottom-left letter key, used for "select", types Z, Y or W
// on QWERTY, QWERTZ and AZERTY. The character literals are upper case because key codes 65 to 90
// equal those letters.
void KeyboardControls::defaultKeyboard(const rt::Ref<ControlSettings>& settings) {
    ControlSettings* s = rt::checkNotNull(settings.get());
    const int32_t l = getLayout();
    const bool azerty = l == AZERTY;
    const std::pair<const char*, int32_t> bindings[] = {{"up", azerty ? 'Z' : 'W'},
                                                        {"down", 'S'},
                                                        {"left", azerty ? 'Q' : 'A'},
                                                        {"right", 'D'},
                                                        {"select", azerty        ? 'W'
                                                                   : l == QWERTZ ? 'Y'
                                                                                 : 'Z'},
                                                        {"cancel", 'X'},
                                                        {"up_alt", 38},
                                                        {"down_alt", 40},
                                                        {"left_alt", 37},
                                                        {"right_alt", 39},
                                                        {"select_alt", 32},
                                                        {"cancel_alt", 27}};
    for (const auto& [action, code] : bindings)
        s->setKey(rt::Dynamic(action), rt::Dynamic(rt::make<KeyboardKey>(code)));
}

void KeyboardControls::fixAltKeyboard(const rt::Ref<ControlSettings>& settings) {
    ControlSettings* s = rt::checkNotNull(settings.get());
    for (const FixedKey& f : kFixedKeys) {
        const rt::Dynamic key(rt::make<KeyboardKey>(f.code));
        // Only a key bound to nothing is taken. If the player put Space on some other action,
        // getValue finds it and "select_alt" is left as it was.
        if (s->getValue(key).isNull()) s->setKey(rt::Dynamic(f.action), key);
    }
}

// Detection runs only while the field is -1. The field is open to scripts, so writing a layout
// there overrides detection, and writing -1 makes the next call detect again.
int32_t KeyboardControls::getLayout() {
    if (layout == -1) layout = detectLayout();
    return layout;
}

int32_t KeyboardControls::detectLayout() {
    using platform::SdlKeyCodes;
    // A 0 for the Q position means the keyboard cannot be asked, which sends the choice to the
    // locale below.
    const int32_t q = SdlKeyCodes::typedAtLetterPosition('q');
    if (q != 0)
        return layoutOfKeys(q, SdlKeyCodes::typedAtLetterPosition('w'), SdlKeyCodes::typedAtLetterPosition('e'),
                            SdlKeyCodes::typedAtLetterPosition('y'));
    // Without a video system no keyboard is told to the program; the locale says which
    // layout its country types with.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        // The first variable that is set and not empty decides alone, in the usual POSIX order of
        // precedence. LC_ALL=C with LANG=de_DE gives QWERTY, because LANG is never read.
        const char* value = std::getenv(name);
        if (value && *value) return layoutOfLocale(value);
    }
    return QWERTY;
}

// Expects the lower-case characters typed at those positions. A German keyboard gives q, w, e, z
// and matches on the last one; a French one gives a, z, e, y and matches on the first two.
int32_t KeyboardControls::layoutOfKeys(int32_t q, int32_t w, int32_t e, int32_t y) {
    if (q == 'a' && w == 'z') return AZERTY;
    if (y == 'z') return QWERTZ;
    if (q == '\'' && w == ',' && e == '.') return DVORAK;
    return QWERTY;
}

// Cuts off encoding and modifier, then the country. "de_DE.UTF-8" becomes id "de_DE" and language
// "de", hence QWERTZ. Where a separator is missing, find returns npos and substr keeps the whole
// text, so plain "fr" works too. The fr_CH test has to precede the one for "fr", which would
// otherwise claim it.
int32_t KeyboardControls::layoutOfLocale(std::string_view locale) {
    const size_t end = locale.find_first_of(".@");
    const std::string_view id = locale.substr(0, end);
    const std::string_view language = id.substr(0, id.find('_'));
    // Swiss French types on the Swiss QWERTZ layout, the other French ones on AZERTY.
    if (id == "fr_CH") return QWERTZ;
    if (language == "fr") return AZERTY;
    for (std::string_view l : {"de", "cs", "sk", "hu", "hr", "sl", "sr", "ro", "lb", "pl", "hsb", "dsb", "bs"})
        if (language == l) return QWERTZ;
    return QWERTY;
}

rt::Dynamic KeyboardControls::keyboardKey(int32_t code) {
    return rt::Dynamic(rt::make<KeyboardKey>(code));
}

rt::Dynamic KeyboardControls::mouseKey(int32_t button) {
    return rt::Dynamic(rt::make<MouseKey>(button));
}

// "__getLayout" is bound to detectLayout, so a script calling it gets a fresh detection that
// neither reads nor changes the kept layout. The constructor's defaults let a script leave out all
// three arguments.
void KeyboardControls::reflect(rt::ClassBuilder<KeyboardControls>& c) {
    c.name("com.brellwick.quonda.controls.KeyboardControls")
        .parent<Controls>()
        .ctor<rt::Ref<common::mutable_::Mutable>, rt::Ref<rt::ArrayObj>, bool>(
            {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false)})
        .constant("QWERTY", rt::Dynamic(QWERTY))
        .constant("QWERTZ", rt::Dynamic(QWERTZ))
        .constant("AZERTY", rt::Dynamic(AZERTY))
        .constant("DVORAK", rt::Dynamic(DVORAK))
        .staticField("layout", &KeyboardControls::layout)
        .field("lockMouse", &KeyboardControls::lockMouse)
        .method("updateMouseLock", &KeyboardControls::updateMouseLock)
        .method("onKeyDown", &KeyboardControls::onKeyDown)
        .method("onKeyUp", &KeyboardControls::onKeyUp)
        .method("onMouseDown", &KeyboardControls::onMouseDown)
        .method("onMouseUp", &KeyboardControls::onMouseUp)
        .staticMethod("getMouseButton", &KeyboardControls::getMouseButton)
        .staticMethod("defaultKeyboard", &KeyboardControls::defaultKeyboard)
        .staticMethod("fixAltKeyboard", &KeyboardControls::fixAltKeyboard)
        .staticMethod("getLayout", &KeyboardControls::getLayout)
        .staticMethod("__getLayout", &KeyboardControls::detectLayout)
        .staticMethod("keyboardKey", &KeyboardControls::keyboardKey)
        .staticMethod("mouseKey", &KeyboardControls::mouseKey);
}

}  // namespace quonda::controls
