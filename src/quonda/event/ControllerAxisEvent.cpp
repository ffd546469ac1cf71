/*
 * Builds the axis event and publishes its fields and axis numbers to scripts by name.
 */
#include "quonda/event/ControllerAxisEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

// Arguments are stored unchecked. id and axis share a type, as do x and y, so a caller that swaps
// a pair still compiles.
ControllerAxisEvent::ControllerAxisEvent(rt::String t, int32_t i, int32_t a, double xv, double yv)
    : Event(std::move(t)), id(i), axis(a), x(xv), y(yv) {}

void ControllerAxisEvent::reflect(rt::ClassBuilder<ControllerAxisEvent>& c) {
    // The parent link gives scripts the inherited type, source and cancelled members.
    c.name("com.brellwick.quonda.event.ControllerAxisEvent")
        .parent<Event>()
        .ctor<rt::String, int32_t, int32_t, double, double>()
        .field("id", &ControllerAxisEvent::id)
        .field("axis", &ControllerAxisEvent::axis)
        .field("x", &ControllerAxisEvent::x)
        .field("y", &ControllerAxisEvent::y)
        .constant("LEFT_X", rt::Dynamic(LEFT_X))
        .constant("LEFT_Y", rt::Dynamic(LEFT_Y))
        .constant("RIGHT_X", rt::Dynamic(RIGHT_X))
        .constant("RIGHT_Y", rt::Dynamic(RIGHT_Y))
        .constant("TRIGGER_LEFT", rt::Dynamic(TRIGGER_LEFT))
        .constant("TRIGGER_RIGHT", rt::Dynamic(TRIGGER_RIGHT));
}

}  // namespace quonda::event
