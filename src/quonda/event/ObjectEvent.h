#pragma once

#include "quonda/event/Event.h"

namespace quonda::event {

// An event that carries one value of any kind.
class ObjectEvent : public Event {
    RT_CLASS(ObjectEvent)
public:
    rt::Dynamic object;

    explicit ObjectEvent(rt::String type = rt::String(), rt::Dynamic object = rt::Dynamic());
};

}  // namespace quonda::event
