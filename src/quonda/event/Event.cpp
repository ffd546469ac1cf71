#include "quonda/event/Event.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

Event::Event(rt::String t) : type(std::move(t)) {}

rt::String Event::getType() const {
    return type;
}

void Event::cancel() {
    cancelled = true;
}

bool Event::isCancelled() const {
    return cancelled;
}

void Event::reflect(rt::ClassBuilder<Event>& c) {
    c.name("com.brellwick.quonda.event.Event")
        .ctor<rt::String>()
        .field("type", &Event::type)
        .field("source", &Event::source)
        .field("cancelled", &Event::cancelled)
        .method("getType", &Event::getType)
        .method("cancel", &Event::cancel)
        .method("isCancelled", &Event::isCancelled)
        .constant("ADDED", rt::Dynamic(ADDED))
        .constant("ADDED_TO_STAGE", rt::Dynamic(ADDED_TO_STAGE))
        .constant("ENTER_FRAME", rt::Dynamic(ENTER_FRAME))
        .constant("UPDATE", rt::Dynamic(UPDATE))
        .constant("REMOVED", rt::Dynamic(REMOVED))
        .constant("REMOVED_FROM_STAGE", rt::Dynamic(REMOVED_FROM_STAGE))
        .constant("RESIZE", rt::Dynamic(RESIZE));
}

}  // namespace quonda::event
