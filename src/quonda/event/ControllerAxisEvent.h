/*
 * Carries one axis reading through the event system, with the numbers that name the axes.
 */
#pragma once

#include "quonda/event/Event.h"

namespace quonda::event {

// A gamepad axis moved.
class ControllerAxisEvent : public Event {
    RT_CLASS(ControllerAxisEvent)
public:
    static constexpr int32_t LEFT_X = 0;
    static constexpr int32_t LEFT_Y = 1;
    static constexpr int32_t RIGHT_X = 2;
    static constexpr int32_t RIGHT_Y = 3;
    static constexpr int32_t TRIGGER_LEFT = 4;
    static constexpr int32_t TRIGGER_RIGHT = 5;

    int32_t id = 0;
    // The default equals LEFT_X, so an event whose axis was never set reads as the left stick's.
    int32_t axis = 0;
    double x = 0, y = 0;

    explicit ControllerAxisEvent(rt::String type = rt::String(), int32_t id = 0, int32_t axis = 0, double x = 0,
                                 double y = 0);
};

}  // namespace quonda::event
