/*
 * Implements the base event: its type string, its cancel flag and the shared strings for the
 * built-in types. Each of those strings is made on the first call of its accessor and then handed
 * out by reference.
 */
#include "quonda/event/Event.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

namespace {

// Never freed: senders may still name a type while statics are torn down at exit.
const rt::String& madeOnce(const char* type) {
    return *new rt::String(type);
}

}  // namespace

const rt::String& Event::addedType() {
    // Initialization of a local static runs once even when threads race to it, and works from
    // other static initializers whatever their order.
    static const rt::String& type = madeOnce(ADDED);
    return type;
}

const rt::String& Event::addedToStageType() {
    static const rt::String& type = madeOnce(ADDED_TO_STAGE);
    return type;
}

const rt::String& Event::enterFrameType() {
    static const rt::String& type = madeOnce(ENTER_FRAME);
    return type;
}

const rt::String& Event::updateType() {
    static const rt::String& type = madeOnce(UPDATE);
    return type;
}

const rt::String& Event::removedType() {
    static const rt::String& type = madeOnce(REMOVED);
    return type;
}

const rt::String& Event::removedFromStageType() {
    static const rt::String& type = madeOnce(REMOVED_FROM_STAGE);
    return type;
}

const rt::String& Event::resizeType() {
    static const rt::String& type = madeOnce(RESIZE);
    return type;
}

Event::Event(rt::String t) : type(std::move(t)) {}

rt::String Event::getType() const {
    return type;
}

void Event::cancel() {
    // Only sets a flag, which the dispatcher reads after each listener: if the second of three
    // cancels, the third is not called. Nothing here clears it, so an event sent again while
    // cancelled stops after its first listener.
    cancelled = true;
}

bool Event::isCancelled() const {
    return cancelled;
}

void Event::reflect(rt::ClassBuilder<Event>& c) {
    // type is writable by name, even during a dispatch, which is why the dispatcher works from its
    // own copy.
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
