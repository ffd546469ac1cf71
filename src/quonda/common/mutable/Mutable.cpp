/*
 * Stores a value, computes it on demand and announces its changes. While the field is null, get
 * fills it from getValue; set replaces it, and update empties it so that the next get computes
 * again. Both finish in fireUpdate, which sends the previous value to the UPDATED listeners.
 */
#include "quonda/common/mutable/Mutable.h"

#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::common::mutable_ {

rt::String Mutable::UPDATED("updated");

Mutable::Mutable() = default;

rt::Dynamic Mutable::get() {
    // Null stands for "not computed", so a getValue that returns null runs again on each get.
    if (value.isNull()) value = getValue();
    return value;
}

void Mutable::set(const rt::Dynamic& v) {
    if (!rt::dynamicNotEquals(value, v)) return;
    rt::Dynamic old = std::move(value);
    // Stored before the event goes out, so a listener that calls get already sees the new value.
    value = v;
    fireUpdate(old);
}

rt::Dynamic Mutable::getValue() {
    return rt::Dynamic();
}

// Suited to values that override getValue: on a plain Mutable, whose getValue gives null, it
// discards what set stored.
void Mutable::update() {
    rt::Dynamic old = std::move(value);
    value = rt::Dynamic();
    fireUpdate(old);
}

void Mutable::fireUpdate(const rt::Dynamic& old) {
    // Nobody listens to most values; skip building the event for them.
    if (!hasEventListener(UPDATED)) return;
    // After update, old is null if nothing had filled the field since it was last emptied.
    auto event = rt::make<event::ObjectEvent>(UPDATED, old);
    dispatchEvent(event.get());
}

rt::String Mutable::toString() {
    return rt::toText(get());
}

rt::String Mutable::scriptText() const {
    // The text form reads the value, which may fill the cache.
    return const_cast<Mutable*>(this)->toString();
}

void Mutable::reflect(rt::ClassBuilder<Mutable>& c) {
    c.name("com.brellwick.quonda.common.mutable.Mutable")
        .parent<event::EventDispatcher>()
        .ctor<>()
        .field("value", &Mutable::value)
        .staticField("UPDATED", &Mutable::UPDATED)
        .method("get", &Mutable::get)
        .method("set", &Mutable::set)
        .method("update", &Mutable::update)
        .method("getValue", &Mutable::getValue)
        .method("fireUpdate", &Mutable::fireUpdate)
        .method("toString", &Mutable::toString);
}

}  // namespace quonda::common::mutable_
