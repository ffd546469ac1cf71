/*
 * Describes the dispatcher interface by name, binding four operations to its pure virtual methods,
 * so a call by name runs the implementing object's override.
 */
#include "quonda/event/IEventDispatcher.h"

#include "quonda/event/Event.h"
#include "runtime/ClassBuilder.h"

namespace quonda::event {

void IEventDispatcher::reflect(rt::ClassBuilder<IEventDispatcher>& c) {
    // The class is abstract, so there is no constructor to offer.
    c.name("com.brellwick.quonda.event.IEventDispatcher")
        .noCtor()
        .method("addEventListener", &IEventDispatcher::addEventListener)
        .method("dispatchEvent", &IEventDispatcher::dispatchEvent)
        .method("hasEventListener", &IEventDispatcher::hasEventListener)
        .method("removeEventListener", &IEventDispatcher::removeEventListener);
}

}  // namespace quonda::event
