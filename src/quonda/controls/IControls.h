#pragma once

#include <cstdint>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"

namespace quonda::controls {

// What every consumer of input holds: a dispatcher of "tap", "press" and "release" (an
// ObjectEvent carrying the action name), the held state of actions by code, the observable
// binding table, and the priority counter that windows raise while they are open.
class IControls : public event::EventDispatcher {
    RT_CLASS(IControls)
public:
    // The reference count's release stays reachable beside the action's.
    using rt::RefObj::release;

    virtual bool isPressed(int32_t code) = 0;
    virtual double getStrength(int32_t code) = 0;
    virtual void releaseAll() = 0;
    virtual rt::Ref<common::mutable_::Mutable> getControls() = 0;
    virtual void vibrate(double amount) = 0;
    virtual int32_t currentPriority() = 0;
    virtual void incPriority(int32_t amount) = 0;
    // Inject an action binding going down or up; name null: nothing.
    virtual void press(const rt::String& name, int32_t code) = 0;
    virtual void release(const rt::String& name, int32_t code) = 0;
    // The action code of a binding name ("up" 0, "up_alt" 1, ...), -1 for none.
    virtual int32_t getKeyCode(const rt::String& name) = 0;
};

}  // namespace quonda::controls
