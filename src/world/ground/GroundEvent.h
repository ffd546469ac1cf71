#pragma once

#include <cstdint>

#include "quonda/event/Event.h"

namespace world {

// The change of one cell word of an area: its ground word ("update_ground") or its material
// index word ("updated"), with the word before and after.
class GroundEvent : public quonda::event::Event {
    RT_CLASS(GroundEvent)
public:
    int32_t x = 0, y = 0, z = 0;
    int32_t old = 0;
    int32_t current = 0;

    GroundEvent(rt::String type = rt::String(), int32_t x = 0, int32_t y = 0, int32_t z = 0, int32_t old = 0,
                int32_t current = 0);
};

}  // namespace world
