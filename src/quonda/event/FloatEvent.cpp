/*
 * Builds an event around one double and describes it for use by name, with Event as its reflected
 * parent.
 */
#include "quonda/event/FloatEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

FloatEvent::FloatEvent(rt::String t, double v) : Event(std::move(t)), value(v) {}

void FloatEvent::reflect(rt::ClassBuilder<FloatEvent>& c) {
    c.name("com.brellwick.quonda.event.FloatEvent")
        .parent<Event>()
        .ctor<rt::String, double>()
        .field("value", &FloatEvent::value);
}

}  // namespace quonda::event
