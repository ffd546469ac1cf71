#pragma once

#include "quonda/event/Event.h"

namespace quonda::event {

// A gamepad button pressed or released.
class ControllerButtonEvent : public Event {
    RT_CLASS(ControllerButtonEvent)
public:
    // 6 and 7 are unnamed, and START comes before BACK in the list but after it in value:
    // the numbers follow the gamepad layer's own numbering.
    static constexpr int32_t A = 0;
    static constexpr int32_t B = 1;
    static constexpr int32_t X = 2;
    static constexpr int32_t Y = 3;
    static constexpr int32_t LEFT_SHOULDER = 4;
    static constexpr int32_t RIGHT_SHOULDER = 5;
    static constexpr int32_t START = 9;
    static constexpr int32_t BACK = 8;
    static constexpr int32_t LEFT_STICK = 10;
    static constexpr int32_t RIGHT_STICK = 11;
    static constexpr int32_t DPAD_UP = 12;
    static constexpr int32_t DPAD_DOWN = 13;
    static constexpr int32_t DPAD_LEFT = 14;
    static constexpr int32_t DPAD_RIGHT = 15;

    int32_t id = 0;
    int32_t button = 0;

    explicit ControllerButtonEvent(rt::String type = rt::String(), int32_t id = 0, int32_t button = 0);
};

}  // namespace quonda::event
