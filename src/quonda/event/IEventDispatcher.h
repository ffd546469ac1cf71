#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::event {

class Event;

// The dispatcher operations as a role, for objects that are listened to through an
// interface. EventDispatcher implements it; a role that extends this one derives from
// EventDispatcher, so every object keeps a single root.
class IEventDispatcher : public rt::RefObj {
    RT_CLASS(IEventDispatcher)
public:
    virtual void addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority = 0) = 0;
    virtual bool dispatchEvent(Event* event) = 0;
    virtual bool hasEventListener(const rt::String& type) = 0;
    virtual void removeEventListener(const rt::String& type, const rt::Dynamic& listener) = 0;
};

}  // namespace quonda::event
