/*
 * Runs the input hub: it loads the binding tables, owns the device schemes and follows pads as
 * they come and go. The tables sit in two Mutables that the schemes share, so updateSettings can
 * swap them without rebuilding a scheme. start loads first, then becomes the instance, and only
 * then attaches the keyboard and the pads. Pad callbacks from the platform lead to the connect and
 * disconnect handlers, which create, reuse or quiet the scheme in the pad's slot and then send
 * events. save writes the tables back in the order they are read.
 */
#include "quonda/controls/ControlsHandler.h"

#include "platform/Gamepad.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/GamepadControls.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::controls {

namespace {

// Stricter than the lookups in Controls, which treat a missing table as empty: here a null value
// and a value of another class each raise their own error, so save never writes a record without a
// table behind it.
ControlSettings& tableOf(const rt::Ref<common::mutable_::Mutable>& mapping) {
    const rt::Dynamic value = rt::checkNotNull(mapping.get())->get();
    auto* table = value.as<ControlSettings>();
    if (!table) {
        if (value.isNull()) rt::nullObjectReference();
        rt::invalidCast();
    }
    return *table;
}

}  // namespace

rt::Ref<ControlsHandler>& ControlsHandler::instance() {
    // Allocated once and not deleted, so no static destructor lets go of the hub while the program
    // exits.
    static rt::Ref<ControlsHandler>& hub = *new rt::Ref<ControlsHandler>();
    return hub;
}

rt::Ref<rt::ArrayObj> ControlsHandler::defaultActions() {
    return rt::makeArray({rt::Dynamic("up"), rt::Dynamic("down"), rt::Dynamic("left"), rt::Dynamic("right"),
                          rt::Dynamic("select"), rt::Dynamic("cancel")});
}

ControlsHandler::ControlsHandler(rt::Ref<common::Settings> s, rt::Ref<rt::ArrayObj> names, bool lockMouse)
    : ControlsHandler(Deferred{}, std::move(s), std::move(names), lockMouse) {
    // The delegated constructor has filled the members by now. Virtual calls made from here still
    // resolve to this class, so a subclass's default bindings would be passed over; that is why
    // the Deferred constructor leaves this call to the subclass.
    start();
}

ControlsHandler::ControlsHandler(Deferred, rt::Ref<common::Settings> s, rt::Ref<rt::ArrayObj> names, bool lockMouse)
    : settings(std::move(s)),
      keyNames(names ? std::move(names) : defaultActions()),
      keyboardMapping(rt::make<common::mutable_::Mutable>()),
      gamepadMapping(rt::make<common::mutable_::Mutable>()),
      gamepads(rt::makeArray()),
      lockMouse_(lockMouse) {}

ControlsHandler::~ControlsHandler() = default;

void ControlsHandler::start() {
    updateSettings();
    // Set before the platform callbacks are registered, since they compare against it and would
    // drop a pad event while it named another hub.
    instance() = rt::Ref<ControlsHandler>(this);
    keyboard = rt::make<KeyboardControls>(keyboardMapping, keyNames, lockMouse_);
    keyboard->init();
    gamepads = rt::makeArray();
    // The platform keeps its listeners for the run; they reach this hub only while it is the
    // instance, so a replaced hub is not driven by pads any more.
    rt::Ref<ControlsHandler> self(this);
    platform::Gamepad::notifyOnConnect(
        [self](int slot) {
            if (instance().get() == self.get()) self->onGamepadConnect(slot);
        },
        [self](int slot) {
            if (instance().get() == self.get()) self->onGamepadDisconnect(slot);
        });
    // Picks up pads that were connected before the callbacks existed. The first slot without a pad
    // object ends the scan, while a pad that is present but not connected is merely passed over.
    for (int32_t slot = 0;; ++slot) {
        rt::Ref<platform::Gamepad> pad = platform::Gamepad::get(slot);
        if (!pad) break;
        if (pad->isConnected()) onGamepadConnect(slot);
    }
}

void ControlsHandler::updateSettings() {
    auto keyboardTable = rt::make<ControlSettings>();
    auto padTable = rt::make<ControlSettings>();
    // The new tables go in while still empty and are filled below through the same references, so
    // schemes that hold these Mutables need no notice of the change.
    rt::checkNotNull(keyboardMapping.get())->set(rt::Dynamic(keyboardTable));
    rt::checkNotNull(gamepadMapping.get())->set(rt::Dynamic(padTable));
    bool keyboardRead = false;
    bool padRead = false;
    // Without settings, or without a "controls" entry of bytes, both read flags stay false and
    // both devices get their defaults.
    rt::Ref<common::Data> data = settings ? settings->get(rt::String("controls")) : nullptr;
    if (data && data->isBytes()) {
        try {
            rt::Ref<common::Bytes> bytes = data->getBytes();
            common::BytesInput input(rt::checkNotNull(bytes.get())->data);
            // An empty table (a device the player unbound whole) still ends where the next
            // one starts; a broken one leaves nothing after it to trust.
            keyboardRead = keyboardTable->loadEntries(input);
            // Reached only once the keyboard's record has been read to its end. A break there
            // leaves both flags false, a break here just this one.
            padRead = padTable->loadEntries(input);
        } catch (const rt::ScriptException&) {
            // The table that broke, and those after it, fall back to their device's defaults.
        }
    }
    // Each device falls back on its own, so one bad table keeps the other's bindings.
    if (keyboardRead)
        validateKeyboard(keyboardTable);
    else
        defaultKeyboard(keyboardTable);
    // The flag is also false for an empty record, so a device saved with no bindings comes back
    // with its defaults.
    if (padRead)
        validateGamepad(padTable);
    else
        defaultGamepad(padTable);
}

void ControlsHandler::save() {
    common::BytesOutput output;
    // Keyboard first, the order updateSettings reads in, since nothing in the data marks which
    // table is which. Both go to memory before the settings entry is touched, so an unusable table
    // leaves the old entry as it was.
    tableOf(keyboardMapping).save(output);
    tableOf(gamepadMapping).save(output);
    common::Settings* s = rt::checkNotNull(settings.get());
    rt::Ref<common::Data> data = s->get(rt::String("controls"));
    rt::checkNotNull(data.get())->setBytes(rt::Dynamic(rt::make<common::Bytes>(output.getBytes())));
    s->flush();
}

void ControlsHandler::onGamepadConnect(int32_t slot) {
    rt::Ref<platform::Gamepad> pad = platform::Gamepad::get(slot);
    if (!pad) return;
    rt::ArrayObj* list = rt::checkNotNull(gamepads.get());
    // A scheme from an earlier connection is used again, so references and listeners that others
    // hold on it stay good when the pad returns.
    rt::Ref<GamepadControls> scheme = slot < list->length() ? list->get(slot).asRef<GamepadControls>() : nullptr;
    if (scheme) {
        scheme->setGamepad(pad);
    } else {
        // Pad schemes share one binding table through gamepadMapping but keep their own held
        // flags.
        scheme = rt::make<GamepadControls>(pad, gamepadMapping, keyNames);
        list->set(slot, rt::Dynamic(scheme));
    }
    // Comes before the events, so their listeners find the scheme connected. The scheme's own
    // event goes out first, then the hub's, which carries the scheme.
    scheme->init();
    auto own = rt::make<event::Event>(rt::String(CONNECT));
    scheme->dispatchEvent(own.get());
    auto hub = rt::make<event::ObjectEvent>(rt::String(CONNECT), rt::Dynamic(scheme));
    dispatchEvent(hub.get());
}

void ControlsHandler::onGamepadDisconnect(int32_t slot) {
    rt::ArrayObj* list = rt::checkNotNull(gamepads.get());
    if (slot < 0 || slot >= list->length()) return;
    rt::Ref<GamepadControls> scheme = list->get(slot).asRef<GamepadControls>();
    if (!scheme) return;
    // Sends the releases while the scheme still counts as connected; without this, an action held
    // when the pad goes would never get its release event.
    scheme->releaseAll();
    scheme->destroy();
    auto own = rt::make<event::Event>(rt::String(DISCONNECT));
    scheme->dispatchEvent(own.get());
    auto hub = rt::make<event::ObjectEvent>(rt::String(DISCONNECT), rt::Dynamic(scheme));
    dispatchEvent(hub.get());
}

void ControlsHandler::defaultKeyboard(const rt::Ref<ControlSettings>& table) {
    KeyboardControls::defaultKeyboard(table);
}

void ControlsHandler::defaultGamepad(const rt::Ref<ControlSettings>& table) {
    GamepadControls::defaultGamepad(table);
}

void ControlsHandler::validateKeyboard(const rt::Ref<ControlSettings>& table) {
    KeyboardControls::fixAltKeyboard(table);
}

// Called for a table that was read from the settings, not for a default one: it adds a stick
// direction where the stick key is bound to nothing.
void ControlsHandler::validateGamepad(const rt::Ref<ControlSettings>& table) {
    GamepadControls::fixAltGamepad(table);
}

void ControlsHandler::releaseAll() {
    if (keyboard) keyboard->releaseAll();
    if (!gamepads) return;
    // A copy, because release listeners run inside the loop and one that leads to a new pad scheme
    // would change the list being walked.
    const std::vector<rt::Dynamic> pads = gamepads->items;
    for (const rt::Dynamic& pad : pads)
        if (auto* scheme = pad.as<Controls>()) scheme->releaseAll();
}

void ControlsHandler::resetListeners() {
    // One copy serves both passes, so the schemes taken off are the same ones put back. Each lets
    // go before the first attaches again, which gives a fixed order: keyboard, then pads by slot.
    const std::vector<rt::Dynamic> pads = gamepads ? gamepads->items : std::vector<rt::Dynamic>();
    if (keyboard) keyboard->destroy();
    for (const rt::Dynamic& pad : pads)
        if (auto* scheme = pad.as<Controls>()) scheme->destroy();
    if (keyboard) keyboard->init();
    for (const rt::Dynamic& pad : pads)
        if (auto* scheme = pad.as<Controls>()) scheme->init();
}

rt::Ref<AdaptiveControls> ControlsHandler::get_adaptive() {
    // Built on the first request and kept, so later calls return the same object.
    if (!adaptive) adaptive = rt::make<AdaptiveControls>(rt::Ref<ControlsHandler>(this));
    return adaptive;
}

// Scripts can assign instance as well as read it; once another hub is assigned, this hub's
// platform callbacks do nothing.
void ControlsHandler::reflect(rt::ClassBuilder<ControlsHandler>& c) {
    c.name("com.brellwick.quonda.controls.ControlsHandler")
        .parent<event::EventDispatcher>()
        .ctor<rt::Ref<common::Settings>, rt::Ref<rt::ArrayObj>, bool>(
            {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false)})
        .constant("CONNECT", rt::Dynamic(CONNECT))
        .constant("DISCONNECT", rt::Dynamic(DISCONNECT))
        .staticProperty(
            "instance", +[] { return instance(); }, +[](rt::Ref<ControlsHandler> h) { instance() = std::move(h); })
        .field("settings", &ControlsHandler::settings)
        .field("keyNames", &ControlsHandler::keyNames)
        .field("keyboardMapping", &ControlsHandler::keyboardMapping)
        .field("gamepadMapping", &ControlsHandler::gamepadMapping)
        .field("keyboard", &ControlsHandler::keyboard)
        .field("gamepads", &ControlsHandler::gamepads)
        .field("adaptive", &ControlsHandler::adaptive)
        .method("updateSettings", &ControlsHandler::updateSettings)
        .method("save", &ControlsHandler::save)
        .method("onGamepadConnect", &ControlsHandler::onGamepadConnect)
        .method("onGamepadDisconnect", &ControlsHandler::onGamepadDisconnect)
        .method("defaultKeyboard", &ControlsHandler::defaultKeyboard)
        .method("defaultGamepad", &ControlsHandler::defaultGamepad)
        .method("validateKeyboard", &ControlsHandler::validateKeyboard)
        .method("validateGamepad", &ControlsHandler::validateGamepad)
        .method("releaseAll", &ControlsHandler::releaseAll)
        .method("resetListeners", &ControlsHandler::resetListeners)
        .method("get_adaptive", &ControlsHandler::get_adaptive);
}

}  // namespace quonda::controls
