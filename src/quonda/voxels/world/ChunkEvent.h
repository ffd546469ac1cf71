#pragma once

#include <cstdint>

#include "quonda/event/Event.h"

namespace quonda::voxels::world {

// A material change of one cell, dispatched by its chunk as "updated". The coordinates are
// those of the cell within the chunk (0 to 15); the chunk is the event's source.
class ChunkEvent : public event::Event {
    RT_CLASS(ChunkEvent)
public:
    static constexpr const char* UPDATED = "updated";

    int32_t x = 0, y = 0, z = 0;
    int32_t oldMaterial = 0, newMaterial = 0;

    explicit ChunkEvent(rt::String type = rt::String(), int32_t x = 0, int32_t y = 0, int32_t z = 0,
                        int32_t oldMaterial = 0, int32_t newMaterial = 0);
};

}  // namespace quonda::voxels::world
