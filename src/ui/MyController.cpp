/*
 * Gives each game action its default keyboard, mouse and gamepad binding. Both default methods let
 * the library fill in its own layout first and then set single actions over it, so the library
 * call has to stay in front or it would undo these choices. A name ending in "_alt" carries a
 * second binding for the same action. Small helpers wrap the key objects as dynamic values, and
 * actions() supplies the action names to the base class.
 */
#include "ui/MyController.h"

#include <utility>

#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/GamepadControls.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace ui {

using quonda::controls::AxisKey;
using quonda::controls::ControlSettings;
using quonda::controls::GamepadControls;
using quonda::controls::KeyboardControls;
using quonda::controls::KeyboardKey;
using quonda::controls::MouseKey;

namespace {

// This helper and the two below make a new key object on each call, so bindings built through them
// do not share one.
rt::Dynamic key(int32_t code) {
    return rt::Dynamic(rt::make<KeyboardKey>(code));
}

rt::Dynamic mouse(int32_t button) {
    return rt::Dynamic(rt::make<MouseKey>(button));
}

// One stick axis serves two actions: axis(1, false) and axis(1, true) are the opposite directions
// of axis 1.
rt::Dynamic axis(int32_t index, bool positive) {
    return rt::Dynamic(rt::make<AxisKey>(index, positive));
}

}  // namespace

// actions() runs before the base class is constructed, so it must not touch any member. start() is
// called in the body because virtual calls made during the base constructor would still resolve to
// the base class and not to this one.
MyController::MyController(rt::Ref<quonda::common::Settings> settings)
    : ControlsHandler(Deferred{}, std::move(settings), actions(), true) {
    start();
}

void MyController::defaultKeyboard(const rt::Ref<ControlSettings>& settings) {
    ControlSettings* s = rt::checkNotNull(settings.get());
    KeyboardControls::defaultKeyboard(settings);
    // Has to be read after the library's defaults and before select is overwritten; otherwise
    // select_alt would get the left mouse button too.
    const rt::Dynamic old = s->getKey(rt::Dynamic("select"));
    s->setKey(rt::Dynamic("select"), mouse(MouseKey::LEFT));
    // Frees Space for jumping; select keeps the layout's letter as its second key.
    s->setKey(rt::Dynamic("select_alt"), old);
    s->setKey(rt::Dynamic("alternate"), mouse(MouseKey::RIGHT));
    s->setKey(rt::Dynamic("alternate_alt"), key('C'));
    s->setKey(rt::Dynamic("jump"), key(32));
    s->setKey(rt::Dynamic("jump_alt"), key(13));
    // Tools 1 to 9 take the digit of their number, so "tool1" gets '1'. Tool 10 takes '0', because
    // '0' + 10 is the character ':' and no digit.
    for (int32_t i = 1; i <= 10; ++i)
        s->setKey(rt::Dynamic(rt::String("tool" + std::to_string(i))), key(i == 10 ? '0' : '0' + i));
    s->setKey(rt::Dynamic("mute"), key('M'));
    s->setKey(rt::Dynamic("history"), key('H'));
    s->setKey(rt::Dynamic("inventory"), key('V'));
    // Escape leaves cancel_alt: cancel is on X alone.
    s->setKey(rt::Dynamic("pause"), key(27));
    s->setKey(rt::Dynamic("next_tool"), key(9));
    s->setKey(rt::Dynamic("help"), key('P'));
    // On an AZERTY keyboard A sits where QWERTY has Q, so the same physical key, beside E, rotates
    // left on either. The layout is read at this moment; a later change takes effect only when the
    // defaults are applied again.
    s->setKey(rt::Dynamic("rotate_left"), key(KeyboardControls::getLayout() == KeyboardControls::AZERTY ? 'A' : 'Q'));
    s->setKey(rt::Dynamic("rotate_right"), key('E'));
}

void MyController::defaultGamepad(const rt::Ref<ControlSettings>& settings) {
    ControlSettings* s = rt::checkNotNull(settings.get());
    // Actions not set below, such as select and cancel, keep whatever the library gives them.
    GamepadControls::defaultGamepad(settings);
    // The directional pad gets the "_alt" names because the main four directions go to a stick
    // further down, so both can move the player.
    const std::pair<const char*, int32_t> dpad[] = {
        {"up_alt", 12}, {"down_alt", 13}, {"left_alt", 14}, {"right_alt", 15}};
    for (const auto& [action, button] : dpad)
        s->setKey(rt::Dynamic(action), GamepadControls::controllerButtonKey(button));
    struct Stick {
        const char* action;
        int32_t axis;
        bool positive;
    };
    // Up and down share axis 1, left and right share axis 0, and the sign tells the two apart. The
    // negative side of axis 1 is up.
    const Stick move[] = {{"up", 1, false}, {"down", 1, true}, {"left", 0, false}, {"right", 0, true}};
    for (const Stick& m : move) s->setKey(rt::Dynamic(m.action), axis(m.axis, m.positive));
    const std::pair<const char*, int32_t> buttons[] = {
        {"alternate", 2}, {"jump", 3}, {"prev_tool", 4}, {"next_tool", 5}};
    for (const auto& [action, button] : buttons)
        s->setKey(rt::Dynamic(action), GamepadControls::controllerButtonKey(button));
    // Each rotation has an axis of its own and uses only its positive side, unlike the look
    // actions, which share axes 3 and 2 in opposite pairs.
    const Stick rest[] = {{"rotate_left", 4, true}, {"rotate_right", 5, true}, {"look_up", 3, false},
                          {"look_down", 3, true},   {"look_left", 2, false},   {"look_right", 2, true}};
    for (const Stick& m : rest) s->setKey(rt::Dynamic(m.action), axis(m.axis, m.positive));
    s->setKey(rt::Dynamic("help"), GamepadControls::controllerButtonKey(9));
    s->setKey(rt::Dynamic("pause"), GamepadControls::controllerButtonKey(8));
}

// Lists the plain names only; the "_alt" names are left out. The constants registered in reflect
// come in the same order, so compare them when adding or moving a name. Each call builds a new
// list.
rt::Ref<rt::ArrayObj> MyController::actions() {
    std::vector<rt::Dynamic> names;
    for (const char* name :
         {"up", "down", "left", "right", "select", "cancel", "alternate", "jump", "look_up", "look_down", "look_left",
          "look_right", "prev_tool", "next_tool", "rotate_left", "rotate_right"})
        names.emplace_back(name);
    return rt::makeArray(std::move(names));
}

void MyController::reflect(rt::ClassBuilder<MyController>& c) {
    c.name("ui.MyController")
        .parent<quonda::controls::ControlsHandler>()
        .ctor<rt::Ref<quonda::common::Settings>>({rt::Dynamic()})
        .method("defaultKeyboard", &MyController::defaultKeyboard)
        .method("defaultGamepad", &MyController::defaultGamepad)
        .staticFieldReadOnly("UP", &MyController::UP)
        .staticFieldReadOnly("DOWN", &MyController::DOWN)
        .staticFieldReadOnly("LEFT", &MyController::LEFT)
        .staticFieldReadOnly("RIGHT", &MyController::RIGHT)
        .staticFieldReadOnly("SELECT", &MyController::SELECT)
        .staticFieldReadOnly("CANCEL", &MyController::CANCEL)
        .staticFieldReadOnly("ALTERNATE", &MyController::ALTERNATE)
        .staticFieldReadOnly("JUMP", &MyController::JUMP)
        .staticFieldReadOnly("LOOK_UP", &MyController::LOOK_UP)
        .staticFieldReadOnly("LOOK_DOWN", &MyController::LOOK_DOWN)
        .staticFieldReadOnly("LOOK_LEFT", &MyController::LOOK_LEFT)
        .staticFieldReadOnly("LOOK_RIGHT", &MyController::LOOK_RIGHT)
        .staticFieldReadOnly("PREV_TOOL", &MyController::PREV_TOOL)
        .staticFieldReadOnly("NEXT_TOOL", &MyController::NEXT_TOOL)
        .staticFieldReadOnly("ROTATE_LEFT", &MyController::ROTATE_LEFT)
        .staticFieldReadOnly("ROTATE_RIGHT", &MyController::ROTATE_RIGHT);
}

}  // namespace ui
