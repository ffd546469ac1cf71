#include "quonda/controls/AdaptiveControls.h"

#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/PointerAdapter.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::controls {

namespace {

const char* const kForwarded[] = {"press", "release", "tap"};

}  // namespace

bool AdaptiveControls::ADAPTIVE_ONLY = true;

AdaptiveControls::AdaptiveControls(const rt::Ref<ControlsHandler>& h)
    : handler(h), controls(rt::make<common::mutable_::Mutable>()) {
    ControlsHandler* hub = rt::checkNotNull(handler.get());
    setCurrent(hub->keyboard);
    hub->addEventListener(rt::String(ControlsHandler::CONNECT), rt::bindMethod(this, &AdaptiveControls::connect));
    onConnect(hub->keyboard);
    if (hub->gamepads) {
        const std::vector<rt::Dynamic> pads = hub->gamepads->items;
        for (const rt::Dynamic& pad : pads)
            if (auto* c = pad.as<Controls>()) onConnect(rt::Ref<Controls>(c));
    }
    hub->addEventListener(rt::String(ControlsHandler::DISCONNECT), rt::bindMethod(this, &AdaptiveControls::disconnect));
}

IControls& AdaptiveControls::now() {
    return *rt::checkNotNull(current.get());
}

bool AdaptiveControls::setCurrent(const rt::Ref<IControls>& c) {
    if (ADAPTIVE_ONLY) {
        ControlsHandler* hub = handler.get();
        const bool keyboard = current && hub && current.get() == static_cast<IControls*>(hub->keyboard.get());
        PointerAdapter::showCursor(keyboard);
    }
    if (c.get() == current.get()) return false;
    IControls* next = rt::checkNotNull(c.get());
    if (current) {
        if (rt::Ref<common::mutable_::Mutable> table = current->getControls())
            table->removeEventListener(rt::String("updated"), rt::bindMethod(this, &AdaptiveControls::updateControls));
        for (const char* type : kForwarded)
            current->removeEventListener(rt::String(type), rt::bindMethod(this, &AdaptiveControls::forwardEvent));
    }
    current = c;
    rt::Ref<common::mutable_::Mutable> table = next->getControls();
    const rt::Dynamic value = table ? table->get() : rt::Dynamic();
    controls->set(value.as<ControlSettings>() ? value : rt::Dynamic());
    if (table) table->addEventListener(rt::String("updated"), rt::bindMethod(this, &AdaptiveControls::updateControls));
    for (const char* type : kForwarded)
        next->addEventListener(rt::String(type), rt::bindMethod(this, &AdaptiveControls::forwardEvent));
    return true;
}

bool AdaptiveControls::isPressed(int32_t code) {
    return now().isPressed(code);
}

double AdaptiveControls::getStrength(int32_t code) {
    return now().getStrength(code);
}

void AdaptiveControls::releaseAll() {
    now().releaseAll();
}

void AdaptiveControls::vibrate(double amount) {
    now().vibrate(amount);
}

void AdaptiveControls::incPriority(int32_t amount) {
    rt::checkNotNull(rt::checkNotNull(handler.get())->keyboard.get())->incPriority(amount);
    priority = static_cast<int32_t>(static_cast<uint32_t>(priority) + static_cast<uint32_t>(amount));
}

void AdaptiveControls::press(const rt::String& name, int32_t code) {
    now().press(name, code);
}

void AdaptiveControls::release(const rt::String& name, int32_t code) {
    now().release(name, code);
}

int32_t AdaptiveControls::getKeyCode(const rt::String& name) {
    return now().getKeyCode(name);
}

void AdaptiveControls::onConnect(const rt::Ref<Controls>& c) {
    if (!c) return;
    const rt::Dynamic listener = rt::bindMethod(this, &AdaptiveControls::onInput);
    c->removeEventListener(rt::String("press"), listener);
    c->addEventListener(rt::String("press"), listener, 1000);
}

void AdaptiveControls::connect(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record with an object.
    onConnect(rt::readMember(e, "object", true).asRef<Controls>());
}

void AdaptiveControls::disconnect(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record with an object.
    const rt::Dynamic object = rt::readMember(e, "object", true);
    if (object.isNull()) rt::nullObjectReference();
    auto* c = object.as<Controls>();
    if (!c) rt::invalidCast();
    const rt::Ref<Controls> gone(c);
    if (current.get() == static_cast<IControls*>(c)) {
        auto lost = rt::make<event::Event>(rt::String("disconnect"));
        dispatchEvent(lost.get());
        setCurrent(rt::checkNotNull(handler.get())->keyboard);
    }
    gone->removeEventListener(rt::String("press"), rt::bindMethod(this, &AdaptiveControls::onInput));
}

void AdaptiveControls::onInput(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record
    // with a source and an object.
    const rt::Ref<IControls> source = rt::readMember(e, "source", true).asRef<IControls>();
    if (!source || !setCurrent(source)) return;
    auto tap = rt::make<event::ObjectEvent>(rt::String("tap"), rt::readMember(e, "object", true));
    dispatchEvent(tap.get());
    forwardEvent(e);
}

void AdaptiveControls::forwardEvent(const rt::Dynamic& e) {
    // By name: the listener is script-visible: a script may call it with its own event record
    // with a type and an object.
    auto copy =
        rt::make<event::ObjectEvent>(rt::toText(rt::readMember(e, "type", true)), rt::readMember(e, "object", true));
    dispatchEvent(copy.get());
}

void AdaptiveControls::updateControls(const rt::Dynamic&) {
    rt::Ref<common::mutable_::Mutable> table = now().getControls();
    const rt::Dynamic value = table ? table->get() : rt::Dynamic();
    controls->set(value.as<ControlSettings>() ? value : rt::Dynamic());
}

void AdaptiveControls::reflect(rt::ClassBuilder<AdaptiveControls>& c) {
    c.name("com.brellwick.quonda.controls.AdaptiveControls")
        .parent<IControls>()
        .ctor<rt::Ref<ControlsHandler>>({rt::Dynamic()})
        .staticField("ADAPTIVE_ONLY", &AdaptiveControls::ADAPTIVE_ONLY)
        .field("handler", &AdaptiveControls::handler)
        .field("current", &AdaptiveControls::current)
        .field("controls", &AdaptiveControls::controls)
        .field("priority", &AdaptiveControls::priority)
        .method("setCurrent", &AdaptiveControls::setCurrent)
        .method("onConnect", &AdaptiveControls::onConnect)
        .method("connect", &AdaptiveControls::connect)
        .method("disconnect", &AdaptiveControls::disconnect)
        .method("onInput", &AdaptiveControls::onInput)
        .method("forwardEvent", &AdaptiveControls::forwardEvent)
        .method("updateControls", &AdaptiveControls::updateControls);
}

}  // namespace quonda::controls
