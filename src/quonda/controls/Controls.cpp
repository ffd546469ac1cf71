/*
 * Turns key downs and ups into action events. A key is looked up in the current binding table for
 * a name, the name becomes a code, and the held flags at that code decide whether press or release
 * sends anything. The frame listener added by init reads the same flags to repeat the tap of a
 * held action. The flags and counters are sized from the action list in the constructor, and
 * releaseAll puts both back to their starting values.
 */
#include "quonda/controls/Controls.h"

#include "quonda/app/Application.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::controls {

using app::Application;

namespace {

constexpr std::string_view kAlt = "_alt";

bool endsWithAlt(std::string_view name) {
    return name.size() >= kAlt.size() && name.substr(name.size() - kAlt.size()) == kAlt;
}

// Element i of a list the scheme owns; a script may have replaced the list, so a null
// list reads as empty.
rt::Dynamic elementAt(const rt::Ref<rt::ArrayObj>& list, int32_t i) {
    if (!list || i < 0 || i >= list->length()) return rt::Dynamic();
    return list->get(i);
}

void storeAt(rt::Ref<rt::ArrayObj>& list, int32_t i, const rt::Dynamic& value) {
    if (i < 0) return;
    // Checked before the store, so no code at or past the limit reaches the list.
    if (i >= Controls::MAX_CODE) rt::throwError("OutsideBounds");
    rt::checkNotNull(list.get())->set(i, value);
}

}  // namespace

Controls::Controls(rt::Ref<common::mutable_::Mutable> c, rt::Ref<rt::ArrayObj> names)
    : controls(std::move(c)), keyNames(std::move(names)), tap_data(rt::makeArray()), keys(rt::makeArray()) {
    // keyNames is set by now, so the count is right: two actions give two counters at 20 and four
    // flags at false.
    const int32_t n = actionCount();
    tap_data->items.assign(size_t(n), rt::Dynamic(double(REPEAT_WAIT)));
    keys->items.assign(size_t(n) * 2, rt::Dynamic(false));
}

int32_t Controls::actionCount() {
    return keyNames ? keyNames->length() : 0;
}

void Controls::init() {
    // Calling init again, as a reconnect does, must not leave two frame listeners. The call is
    // virtual, so a subclass's destroy runs here as well.
    destroy();
    if (rt::Ref<Application> app = Application::getInstance())
        app->addEventListener(rt::String("enterFrame"), rt::bindMethod(this, &Controls::enter_frame));
}

void Controls::destroy() {
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String("enterFrame"), rt::bindMethod(this, &Controls::enter_frame));
}

bool Controls::flag(int32_t code) {
    return rt::argToBool(elementAt(keys, code));
}

// Either key of an action counts, so codes 4 and 5 give the same answer.
bool Controls::isPressed(int32_t code) {
    const int32_t i = code >> 1;  // the integer half, rounding down, so -1 names no action
    return flag(2 * i) || flag(2 * i + 1);
}

double Controls::getStrength(int32_t code) {
    return isPressed(code) ? 1.0 : 0.0;
}

// With the actions "up" and "down", "down" gives 2 and "down_alt" gives 3. A null or unlisted name
// gives -1, and the first match wins if a name is listed twice.
int32_t Controls::getKeyCode(const rt::String& name) {
    if (name.isNull()) return -1;
    std::string_view base = name.view();
    const bool alt = endsWithAlt(base);
    if (alt) base.remove_suffix(kAlt.size());
    const int32_t n = actionCount();
    for (int32_t i = 0; i < n; ++i) {
        const rt::Dynamic element = elementAt(keyNames, i);
        if (element.isString() && element.stringView() == base) return 2 * i + (alt ? 1 : 0);
    }
    return -1;
}

// Read from the Mutable at each lookup, so a table swapped in there serves the next key without a
// change to the scheme.
rt::Dynamic Controls::table() {
    return controls ? controls->get() : rt::Dynamic();
}

rt::Dynamic Controls::getValue(const rt::Dynamic& key) {
    auto* settings = table().as<ControlSettings>();
    return settings ? settings->getValue(key) : rt::Dynamic();
}

rt::Dynamic Controls::getKey(const rt::Dynamic& name) {
    auto* settings = table().as<ControlSettings>();
    return settings ? settings->getKey(name) : rt::Dynamic();
}

void Controls::setPressed(int32_t code, bool value) {
    storeAt(keys, code, rt::Dynamic(value));
}

void Controls::send(const char* type, const rt::String& name) {
    auto e = rt::make<event::ObjectEvent>(rt::String(type), rt::Dynamic(name));
    dispatchEvent(e.get());
}

// A null name, which is what an unbound key yields, sends nothing. Code -1, a name outside the
// action list, has no held flag, so each such call sends its events.
void Controls::press(const rt::String& name, int32_t code) {
    if (name.isNull()) return;
    if (code != -1 && isPressed(code)) return;
    rt::String action = name;
    if (endsWithAlt(action.view())) action = rt::String(action.view().substr(0, action.size() - kAlt.size()));
    // Raised before the events go out, so a listener finds the action held, and pressing it again
    // from there ends at the check above.
    if (code != -1) setPressed(code, true);
    const int32_t before = priority;
    send(TAP, action);
    // A tap listener that changes the priority has claimed the input, and the press event is then
    // left out.
    if (priority == before) send(PRESS, action);
}

void Controls::release(const rt::String& name, int32_t code) {
    if (name.isNull()) return;
    if (code != -1 && !isPressed(code)) return;
    rt::String action = name;
    if (endsWithAlt(action.view())) action = rt::String(action.view().substr(0, action.size() - kAlt.size()));
    if (code != -1) setPressed(code, false);
    send(RELEASE, action);
}

namespace {

// Keeps a failed lookup as a null string, which getKeyCode answers with -1 and press and release
// ignore.
rt::String bindingName(const rt::Dynamic& value) {
    return value.isNull() ? rt::String() : rt::toText(value);
}

}  // namespace

void Controls::handleDown(const rt::Dynamic& key) {
    const rt::String name = bindingName(getValue(key));
    const int32_t code = getKeyCode(name);
    press(name, code);
    // press returns early if the action's other key is already down, so this key's own flag is
    // raised here: with "up" held, "up_alt" sends nothing but still counts as held.
    if (code != -1) setPressed(code, true);
}

void Controls::handleUp(const rt::Dynamic& key) {
    const rt::String name = bindingName(getValue(key));
    const int32_t code = getKeyCode(name);
    release(name, code);
    if (code != -1) setPressed(code, false);
}

void Controls::releaseAll() {
    for (int32_t i = 0; i < actionCount(); ++i) {
        // One release per held action, even with both its keys down. release lowers just the
        // primary flag, so the loop below clears the rest.
        if (flag(2 * i) || flag(2 * i + 1)) release(rt::toText(elementAt(keyNames, i)), 2 * i);
    }
    if (keys)
        for (rt::Dynamic& f : keys->items) f = rt::Dynamic(false);
    if (tap_data)
        for (rt::Dynamic& t : tap_data->items) t = rt::Dynamic(double(REPEAT_WAIT));
}

void Controls::incPriority(int32_t amount) {
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 plus 1 becomes
    // -2147483648. press only tests for a change, so a wrapped value still works.
    priority = static_cast<int32_t>(static_cast<uint32_t>(priority) + static_cast<uint32_t>(amount));
}

void Controls::enter_frame(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record with a value.
    const double amount = rt::argToNumber(rt::readMember(e, "value", true));
    // The count is read again on each turn, since a tap listener may have changed the list.
    for (int32_t i = 0; i < actionCount(); ++i) {
        const rt::Dynamic name = elementAt(keyNames, i);
        handleTap(amount, i, name.isNull() ? rt::String() : rt::toText(name), flag(2 * i) || flag(2 * i + 1));
    }
}

// With an amount of 1 per frame, a held action taps again on frame 20, then on 26 and 32. A call
// sends one tap at most: an amount of 30 on a counter of 20 sends one and restarts at 6, dropping
// the overshoot.
void Controls::handleTap(double amount, int32_t index, const rt::String& name, bool pressed) {
    if (!pressed) {
        // Restores the full wait, so the next hold does not start from a leftover short count.
        storeAt(tap_data, index, rt::Dynamic(double(REPEAT_WAIT)));
        return;
    }
    const double v = rt::argToNumber(elementAt(tap_data, index)) - amount;
    if (v > 0) {
        storeAt(tap_data, index, rt::Dynamic(v));
        return;
    }
    send(TAP, name);
    storeAt(tap_data, index, rt::Dynamic(double(REPEAT)));
}

void Controls::reflect(rt::ClassBuilder<Controls>& c) {
    // Both constructor arguments default to null for scripts; without names there are no actions,
    // flags or counters.
    c.name("com.brellwick.quonda.controls.Controls")
        .parent<IControls>()
        .ctor<rt::Ref<common::mutable_::Mutable>, rt::Ref<rt::ArrayObj>>({rt::Dynamic(), rt::Dynamic()})
        .constant("TAP", rt::Dynamic(TAP))
        .constant("PRESS", rt::Dynamic(PRESS))
        .constant("RELEASE", rt::Dynamic(RELEASE))
        .constant("REPEAT", rt::Dynamic(REPEAT))
        .constant("REPEAT_WAIT", rt::Dynamic(REPEAT_WAIT))
        .field("controls", &Controls::controls)
        .field("keyNames", &Controls::keyNames)
        .field("tap_data", &Controls::tap_data)
        .field("keys", &Controls::keys)
        .field("priority", &Controls::priority)
        .method("init", &Controls::init)
        .method("destroy", &Controls::destroy)
        .method("handleDown", &Controls::handleDown)
        .method("handleUp", &Controls::handleUp)
        .method("getValue", &Controls::getValue)
        .method("getKey", &Controls::getKey)
        .method("setPressed", &Controls::setPressed)
        .method("enter_frame", &Controls::enter_frame)
        .method("handleTap", &Controls::handleTap);
}

void NoControls::reflect(rt::ClassBuilder<NoControls>& c) {
    c.name("com.brellwick.quonda.controls.NoControls")
        .parent<IControls>()
        .ctor<rt::Ref<common::mutable_::Mutable>>({rt::Dynamic()})
        .field("controls", &NoControls::controls);
}

}  // namespace quonda::controls
