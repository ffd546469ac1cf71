/*
 * Turns a pad's raw button and axis values into key downs and ups. Each value is stored in
 * keyValue as the strength of its bound action, and a change against the state kept in buttons or
 * axis_dx makes a key go down or up. That key is first announced as an event on the application,
 * which a listener can cancel, and then handed to Controls, which finds its action and sends the
 * action's events. The static functions at the end build keys and fill a binding table with the
 * pad defaults.
 */
#include "quonda/controls/GamepadControls.h"

#include <algorithm>
#include <cmath>

#include "platform/Gamepad.h"
#include "quonda/app/Application.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::controls {

using app::Application;

namespace {

rt::Dynamic listAt(const rt::Ref<rt::ArrayObj>& list, int32_t i) {
    if (!list || i < 0 || i >= list->length()) return rt::Dynamic();
    return list->get(i);
}

void listStore(rt::Ref<rt::ArrayObj>& list, int32_t i, const rt::Dynamic& value) {
    if (i < 0) return;
    // Refuses the same codes as the flag list in Controls, so strengths and flags keep the same
    // range.
    if (i >= Controls::MAX_CODE) rt::throwError("OutsideBounds");
    rt::checkNotNull(list.get())->set(i, value);
}

// The left stick's four directions and the menu directions they stand for.
struct StickBinding {
    const char* action;
    int32_t axis;
    bool positive;
};
// The signs hold after onAxis has flipped axis 1: a raw +1 there becomes -1, the negative side,
// and so means up.
constexpr StickBinding kStick[] = {
    {"up_alt", 1, false}, {"down_alt", 1, true}, {"left_alt", 0, false}, {"right_alt", 0, true}};

}  // namespace

// A share of full deflection, which is 1. It is read on each axis event and common to the pad
// schemes, so a change applies to them from the next event.
double GamepadControls::DEADZONE = 0.125;

GamepadControls::GamepadControls(rt::Ref<platform::Gamepad> pad, rt::Ref<common::mutable_::Mutable> c,
                                 rt::Ref<rt::ArrayObj> names)
    : Controls(std::move(c), std::move(names)), axis_dx(rt::makeArray()) {
    gamepad = std::move(pad);
    buttons = 0;
    listen(gamepad);
    keyValue = rt::makeArray();
    // The base constructor has sized keys at two per action, so this gives one strength per code,
    // at 0 to start with.
    keyValue->items.assign(keys->items.size(), rt::Dynamic(0.0));
}

GamepadControls::~GamepadControls() {
    // The callbacks capture this object, so they must come off before it goes. listened_ names the
    // pad that holds them even if a script has put another one in gamepad.
    if (listened_) listened_->remove(this);
}

void GamepadControls::listen(const rt::Ref<platform::Gamepad>& pad) {
    // The old pad lets go first, so the scheme hears one pad at a time; a null pad just detaches
    // it.
    if (listened_) listened_->remove(this);
    listened_ = pad;
    if (!pad) return;
    // The scheme takes its listeners off when it goes, so the pad may call it directly.
    // An error stops at the frame's critical-error routine, as listener errors do.
    pad->notify(
        this,
        [this](int axis, double value) {
            try {
                onAxis(axis, value);
            } catch (...) {
                Application::throwCriticalError(rt::currentErrorValue());
            }
        },
        [this](int button, double value) {
            try {
                onButton(button, value);
            } catch (...) {
                Application::throwCriticalError(rt::currentErrorValue());
            }
        });
}

void GamepadControls::init() {
    Controls::init();
    // Must follow the base call: Controls::init runs the virtual destroy, which clears this flag,
    // so setting it earlier would leave the scheme marked as disconnected.
    connected = true;
}

void GamepadControls::destroy() {
    Controls::destroy();
    connected = false;
}

void GamepadControls::setGamepad(const rt::Ref<platform::Gamepad>& pad) {
    if (pad.get() == gamepad.get()) return;
    gamepad = pad;
    listen(pad);
}

// destroy leaves the pad's callbacks on, so a scheme marked as disconnected can still get input.
// If the platform lists this same pad at its index, that input means the pad is back, and the hub
// handles it as a connection, which ends in init. The pointer comparison rules out a pad whose
// slot has passed to another.
void GamepadControls::checkConnected() {
    platform::Gamepad* pad = rt::checkNotNull(gamepad.get());
    if (connected || platform::Gamepad::get(pad->index).get() != pad) return;
    if (rt::Ref<ControlsHandler> hub = ControlsHandler::instance()) hub->onGamepadConnect(pad->index);
}

int32_t GamepadControls::codeOf(const rt::Dynamic& key) {
    const rt::Dynamic name = getValue(key);
    return getKeyCode(name.isNull() ? rt::String() : rt::toText(name));
}

void GamepadControls::onButton(int32_t button, double value) {
    checkConnected();
    // Each button is one bit of a 32-bit mask, and shifting by 32 or more would be undefined.
    if (button < 0 || button >= 32) return;
    const rt::Dynamic key(rt::make<ControllerKey>(button));
    const int32_t code = codeOf(key);
    // The strength follows the raw value even below the press threshold: 0.3 is stored as 0.3 but
    // sends no down.
    if (code != -1) listStore(keyValue, code, rt::Dynamic(value < 0 ? 0.0 : value));
    const bool held = value > 0.5;
    const uint32_t bit = 1u << uint32_t(button);
    const bool was = (uint32_t(buttons) & bit) != 0;
    // Only a crossing of 0.5 goes on: the values 0.3, 0.6, 0.9, 0.4 give one down at 0.6 and one
    // up at 0.4.
    if (held == was) return;
    buttons = static_cast<int32_t>(held ? uint32_t(buttons) | bit : uint32_t(buttons) & ~bit);
    if (held)
        handleDown(key);
    else
        handleUp(key);
}

void GamepadControls::onAxis(int32_t axis, double value) {
    checkConnected();
    if (axis == 1 || axis == 3) value = -value;
    const double dz = DEADZONE;
    double v = 0;
    // These two axes count in the positive direction only, so a negative value leaves v at 0.
    if (axis == 4 || axis == 5) {
        if (value >= dz) v = (value - dz) / (1 - dz);
    } else {
        const double size = std::fabs(value);
        // Rescales so that strength starts from 0 at the dead zone's edge: with 0.125, a raw
        // 0.5625 gives 0.4375 / 0.875 = 0.5, which the rounding below counts as a push, while -0.5
        // does not. The test for size above 0 avoids 0 / 0 when the dead zone is 0.
        if (size >= dz && size > 0) v = value * ((size - dz) / (1 - dz)) / size;
    }
    const rt::Dynamic neg(rt::make<AxisKey>(axis, false)), pos(rt::make<AxisKey>(axis, true));
    const int32_t negCode = codeOf(neg), posCode = codeOf(pos);
    // Each side stores its own half: a v of -0.4 puts 0.4 at the negative key's code and 0 at the
    // positive one's.
    if (negCode != -1) listStore(keyValue, negCode, rt::Dynamic(std::max(-v, 0.0)));
    if (posCode != -1) listStore(keyValue, posCode, rt::Dynamic(std::max(v, 0.0)));
    // floor(v + 0.5) over the stick's range, without converting a non-number.
    const int32_t r = v >= 0.5 ? 1 : v < -0.5 ? -1 : 0;
    if (axis < 0) return;
    // The loop below grows the list up to this axis, so the number has to be capped first.
    if (axis >= MAX_CODE) rt::throwError("OutsideBounds");
    while (axis_dx && axis_dx->length() <= axis) axis_dx->items.emplace_back(0);
    const int32_t old = rt::argToInt(listAt(axis_dx, axis));
    if (r == old) return;
    // Stored before the handlers run. The old side then goes up before the new one goes down, so a
    // stick thrown from left to right in one step releases left before it presses right.
    listStore(axis_dx, axis, rt::Dynamic(r));
    if (old < 0) handleUp(neg);
    if (old > 0) handleUp(pos);
    if (r < 0) handleDown(neg);
    if (r > 0) handleDown(pos);
}

double GamepadControls::getStrength(int32_t code) {
    const int32_t i = code >> 1;
    // Replaces the base's 0 or 1 with the stronger of the action's two keys, so codes 4 and 5 both
    // read entries 4 and 5.
    return std::max(rt::argToNumber(listAt(keyValue, 2 * i)), rt::argToNumber(listAt(keyValue, 2 * i + 1)));
}

void GamepadControls::announce(const char* type, const rt::Dynamic& key, bool down) {
    if (rt::Ref<Application> app = Application::getInstance()) {
        auto e = rt::make<event::ObjectEvent>(rt::String(type), key);
        app->dispatchEvent(e.get());
        // Stops before the binding lookup, so a cancelled key changes no held flag and sends no
        // action event.
        if (e->cancelled) return;
    }
    if (down)
        Controls::handleDown(key);
    else
        Controls::handleUp(key);
}

void GamepadControls::handleDown(const rt::Dynamic& key) {
    announce(CONTROLLER_DOWN, key, true);
}

void GamepadControls::handleUp(const rt::Dynamic& key) {
    announce(CONTROLLER_UP, key, false);
}

void GamepadControls::vibrate(double amount) {
    vibrateGamepad(rt::checkNotNull(gamepad.get())->index, amount, amount, amount, amount);
}

void GamepadControls::vibrateGamepad(int32_t, double, double, double, double) {}

rt::Dynamic GamepadControls::getDPadUp() {
    return controllerButtonKey(12);
}
rt::Dynamic GamepadControls::getDPadDown() {
    return controllerButtonKey(13);
}
rt::Dynamic GamepadControls::getDPadLeft() {
    return controllerButtonKey(14);
}
rt::Dynamic GamepadControls::getDPadRight() {
    return controllerButtonKey(15);
}
rt::Dynamic GamepadControls::getTriggerLeft() {
    // A trigger is bound as the positive side of its axis, the side onAxis reports for axes 4 and
    // 5.
    return rt::Dynamic(rt::make<AxisKey>(4, true));
}
rt::Dynamic GamepadControls::getTriggerRight() {
    return rt::Dynamic(rt::make<AxisKey>(5, true));
}
rt::Dynamic GamepadControls::controllerButtonKey(int32_t button) {
    // A new object each time is enough for a lookup, since the table matches keys by value.
    return rt::Dynamic(rt::make<ControllerKey>(button));
}

void GamepadControls::defaultGamepad(const rt::Ref<ControlSettings>& settings) {
    ControlSettings* s = rt::checkNotNull(settings.get());
    const std::pair<const char*, int32_t> buttonBindings[] = {{"up", 12},    {"down", 13},  {"left", 14},
                                                              {"right", 15}, {"select", 0}, {"cancel", 1}};
    for (const auto& [action, button] : buttonBindings) s->setKey(rt::Dynamic(action), controllerButtonKey(button));
    // The "_alt" names let the stick and the d-pad serve one action: "up" and "up_alt" have codes
    // of their own, but press cuts the suffix, so listeners hear "up" from both.
    for (const StickBinding& b : kStick)
        s->setKey(rt::Dynamic(b.action), rt::Dynamic(rt::make<AxisKey>(b.axis, b.positive)));
}

void GamepadControls::fixAltGamepad(const rt::Ref<ControlSettings>& settings) {
    ControlSettings* s = rt::checkNotNull(settings.get());
    for (const StickBinding& b : kStick) {
        const rt::Dynamic key(rt::make<AxisKey>(b.axis, b.positive));
        // Asks by key, not by action: a stick direction the player gave to some other action stays
        // there. Where the key is free, setKey also takes the "_alt" name off its previous key.
        if (s->getValue(key).isNull()) s->setKey(rt::Dynamic(b.action), key);
    }
}

void GamepadControls::reflect(rt::ClassBuilder<GamepadControls>& c) {
    c.name("com.brellwick.quonda.controls.GamepadControls")
        .parent<Controls>()
        .ctor<rt::Ref<platform::Gamepad>, rt::Ref<common::mutable_::Mutable>, rt::Ref<rt::ArrayObj>>(
            {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .constant("CONTROLLER_DOWN", rt::Dynamic(CONTROLLER_DOWN))
        .constant("CONTROLLER_UP", rt::Dynamic(CONTROLLER_UP))
        .staticField("DEADZONE", &GamepadControls::DEADZONE)
        .field("gamepad", &GamepadControls::gamepad)
        .field("axis_dx", &GamepadControls::axis_dx)
        .field("buttons", &GamepadControls::buttons)
        .field("connected", &GamepadControls::connected)
        .field("keyValue", &GamepadControls::keyValue)
        .method("setGamepad", &GamepadControls::setGamepad)
        .method("checkConnected", &GamepadControls::checkConnected)
        .method("onButton", &GamepadControls::onButton)
        .method("onAxis", &GamepadControls::onAxis)
        .staticMethod("getDPadUp", &GamepadControls::getDPadUp)
        .staticMethod("getDPadDown", &GamepadControls::getDPadDown)
        .staticMethod("getDPadLeft", &GamepadControls::getDPadLeft)
        .staticMethod("getDPadRight", &GamepadControls::getDPadRight)
        .staticMethod("getTriggerLeft", &GamepadControls::getTriggerLeft)
        .staticMethod("getTriggerRight", &GamepadControls::getTriggerRight)
        .staticMethod("controllerButtonKey", &GamepadControls::controllerButtonKey)
        .staticMethod("defaultGamepad", &GamepadControls::defaultGamepad)
        .staticMethod("fixAltGamepad", &GamepadControls::fixAltGamepad)
        .staticMethod("vibrateGamepad", &GamepadControls::vibrateGamepad);
}

}  // namespace quonda::controls
