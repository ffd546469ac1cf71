/*
 * Moves a type and a dynamic value into an event and exposes that value by name as a field called
 * object.
 */
#include "quonda/event/ObjectEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::event {

ObjectEvent::ObjectEvent(rt::String t, rt::Dynamic o) : Event(std::move(t)), object(std::move(o)) {}

void ObjectEvent::reflect(rt::ClassBuilder<ObjectEvent>& c) {
    c.name("com.brellwick.quonda.event.ObjectEvent")
        .parent<Event>()
        .ctor<rt::String, rt::Dynamic>()
        .field("object", &ObjectEvent::object);
}

}  // namespace quonda::event
