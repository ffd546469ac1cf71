#pragma once

#include <memory>

#include "quonda/event/Event.h"
#include "quonda/event/IEventDispatcher.h"
#include "quonda/event/Listener.h"
#include "runtime/Class.h"

namespace rt {
class ScriptException;
}

namespace quonda::event {

// Keeps, per event type, listeners ordered by priority and calls them on dispatch.
// Listeners may add and remove listeners while their type is being dispatched: those
// changes go to a pending copy of the type's list and replace the live list when the
// dispatch ends, so a dispatch always runs over the list it began with.
//
// Nearly every object derives from this class, so all listener state sits behind one
// pointer that stays null until the first addEventListener.
class EventDispatcher : public IEventDispatcher {
    RT_CLASS(EventDispatcher)
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority = 0) override;
    void removeEventListener(const rt::String& type, const rt::Dynamic& listener) override;
    // False when there was nothing to dispatch to. An error raised by a listener ends the
    // dispatch and goes to Application::throwCriticalError.
    bool dispatchEvent(Event* event) final;
    // Called with a listener that failed with a script error, and that error, while it is
    // being handled.
    using ListenerFailure = void (*)(const Listener& listener, const rt::ScriptException& error);
    // dispatchEvent for the frame's own events: a listener that fails with a script error
    // goes to onFailure and the ones after it still run. A mod's hook that fails each frame
    // must not end the game.
    bool dispatchGuarded(Event* event, ListenerFailure onFailure);
    bool hasEventListener(const rt::String& type) final;
    // The callback of a type's only listener while no dispatch of that type runs, else null:
    // a sender that knows that callback may hand it the change without building an event.
    // The type is left marked as dispatched (`__dispatching`), as a dispatch would leave it.
    const rt::Dynamic* soleListener(const rt::String& type) const;

    // The order of the lists: higher priorities first.
    static int32_t sortByPriority(Listener* a, Listener* b);

    // By-name views of the listener state. Reads build fresh maps (null where the state
    // has none); writes replace the state from the given maps.
    rt::Dynamic getDispatchingMap() const;
    rt::Dynamic getEventMap() const;
    rt::Dynamic getNewEventMap() const;
    void setDispatchingMap(const rt::Dynamic& map);
    void setEventMap(const rt::Dynamic& map);
    void setNewEventMap(const rt::Dynamic& map);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    struct Store;
    std::unique_ptr<Store> store_;

    void endDispatch(const rt::String& type);
    // dispatchEvent's walk, each listener called through call(listener, args).
    template <class Call>
    bool dispatchThrough(Event* event, Call call);
};

}  // namespace quonda::event
