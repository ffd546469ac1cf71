#pragma once

#include "quonda/event/Event.h"

namespace quonda::event {

// A key pressed or released, with the platform's key code and the Shift and Control state.
class KeyEvent : public Event {
    RT_CLASS(KeyEvent)
public:
    int32_t keyCode = 0;
    bool shiftDown = false;
    bool ctrlDown = false;

    explicit KeyEvent(rt::String type = rt::String(), int32_t keyCode = 0, bool shiftDown = false,
                      bool ctrlDown = false);
};

}  // namespace quonda::event
