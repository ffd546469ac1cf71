/*
 * Fills a key event from its constructor arguments and exposes the same three values as fields by
 * name.
 */
#include "quonda/event/KeyEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

KeyEvent::KeyEvent(rt::String t, int32_t k, bool shift, bool ctrl)
    : Event(std::move(t)), keyCode(k), shiftDown(shift), ctrlDown(ctrl) {}

void KeyEvent::reflect(rt::ClassBuilder<KeyEvent>& c) {
    // Shift comes before Control in the constructor; both are bool, so swapped arguments would
    // still compile.
    c.name("com.brellwick.quonda.event.KeyEvent")
        .parent<Event>()
        .ctor<rt::String, int32_t, bool, bool>()
        .field("keyCode", &KeyEvent::keyCode)
        .field("shiftDown", &KeyEvent::shiftDown)
        .field("ctrlDown", &KeyEvent::ctrlDown);
}

}  // namespace quonda::event
