/*
 * Builds the button event and publishes its fields and button numbers to scripts by name.
 */
#include "quonda/event/ControllerButtonEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

// The number is kept as given, even one without a name such as 6. No field here tells a press from
// a release, so listeners must go by the type string.
ControllerButtonEvent::ControllerButtonEvent(rt::String t, int32_t i, int32_t b)
    : Event(std::move(t)), id(i), button(b) {}

void ControllerButtonEvent::reflect(rt::ClassBuilder<ControllerButtonEvent>& c) {
    // The constants are taken from the header's values, so renumbering there also changes what
    // scripts see; a new button needs its own entry here.
    c.name("com.brellwick.quonda.event.ControllerButtonEvent")
        .parent<Event>()
        .ctor<rt::String, int32_t, int32_t>()
        .field("id", &ControllerButtonEvent::id)
        .field("button", &ControllerButtonEvent::button)
        .constant("A", rt::Dynamic(A))
        .constant("B", rt::Dynamic(B))
        .constant("X", rt::Dynamic(X))
        .constant("Y", rt::Dynamic(Y))
        .constant("LEFT_SHOULDER", rt::Dynamic(LEFT_SHOULDER))
        .constant("RIGHT_SHOULDER", rt::Dynamic(RIGHT_SHOULDER))
        .constant("START", rt::Dynamic(START))
        .constant("BACK", rt::Dynamic(BACK))
        .constant("LEFT_STICK", rt::Dynamic(LEFT_STICK))
        .constant("RIGHT_STICK", rt::Dynamic(RIGHT_STICK))
        .constant("DPAD_UP", rt::Dynamic(DPAD_UP))
        .constant("DPAD_DOWN", rt::Dynamic(DPAD_DOWN))
        .constant("DPAD_LEFT", rt::Dynamic(DPAD_LEFT))
        .constant("DPAD_RIGHT", rt::Dynamic(DPAD_RIGHT));
}

}  // namespace quonda::event
