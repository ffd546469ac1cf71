#pragma once

#include "quonda/event/Event.h"

namespace quonda::event {

// An event that carries one number, such as the frame amount of "enterFrame" and "update".
class FloatEvent : public Event {
    RT_CLASS(FloatEvent)
public:
    double value = 0;

    explicit FloatEvent(rt::String type = rt::String(), double value = 0);
};

}  // namespace quonda::event
