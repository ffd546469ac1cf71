/*
 * Registers the event classes, the listener record and the dispatcher types with the runtime in
 * one ordered pass.
 */
#include "quonda/event/Register.h"

#include "quonda/event/ControllerAxisEvent.h"
#include "quonda/event/ControllerButtonEvent.h"
#include "quonda/event/Event.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/IEventDispatcher.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/event/Listener.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "runtime/ClassBuilder.h"

namespace quonda::event {

void registerClasses() {
    // Parents before children.
    rt::registerClass<Event>();
    // FloatEvent names Event as its parent in reflect, as do ObjectEvent, TEvent and KeyEvent, so
    // Event has to be registered first.
    rt::registerClass<FloatEvent>();
    rt::registerClass<ObjectEvent>();
    rt::registerClass<TEvent>();
    rt::registerClass<KeyEvent>();
    rt::registerClass<ControllerAxisEvent>();
    rt::registerClass<ControllerButtonEvent>();
    rt::registerClass<Listener>();
    // Goes ahead of EventDispatcher, which derives from it.
    rt::registerClass<IEventDispatcher>();
    rt::registerClass<EventDispatcher>();
}

}  // namespace quonda::event
