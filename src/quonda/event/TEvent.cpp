/*
 * Builds an event from an id, a stage position and modifiers, and exposes its fields and key
 * constants by name.
 */
#include "quonda/event/TEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

TEvent::TEvent(rt::String t, int32_t i, double x, double y, int32_t m)
    : Event(std::move(t)), id(i), stageX(x), stageY(y), modifiers(m) {}

// The constructor takes neither dx nor dy, so code that creates the event by name sets them
// afterwards as fields.
void TEvent::reflect(rt::ClassBuilder<TEvent>& c) {
    c.name("com.brellwick.quonda.event.TEvent")
        .parent<Event>()
        .ctor<rt::String, int32_t, double, double, int32_t>()
        .field("id", &TEvent::id)
        .field("stageX", &TEvent::stageX)
        .field("stageY", &TEvent::stageY)
        .field("modifiers", &TEvent::modifiers)
        .field("dx", &TEvent::dx)
        .field("dy", &TEvent::dy)
        .constant("SHIFT_KEY", rt::Dynamic(SHIFT_KEY))
        .constant("CTRL_KEY", rt::Dynamic(CTRL_KEY))
        .constant("ALT_KEY", rt::Dynamic(ALT_KEY));
}

}  // namespace quonda::event
