#pragma once

#include "quonda/event/Event.h"

namespace quonda::event {

// Pointer input (touch, mouse buttons, movement and wheel) in window pixels.
class TEvent : public Event {
    RT_CLASS(TEvent)
public:
    static constexpr int32_t SHIFT_KEY = 1;
    static constexpr int32_t CTRL_KEY = 2;
    static constexpr int32_t ALT_KEY = 4;

    int32_t id = 0;
    double stageX = 0, stageY = 0;
    int32_t modifiers = 0;
    // Movement is not known when the event is made; the creator fills it in afterwards.
    double dx = 0, dy = 0;

    explicit TEvent(rt::String type = rt::String(), int32_t id = 0, double stageX = 0, double stageY = 0,
                    int32_t modifiers = 0);
};

}  // namespace quonda::event
