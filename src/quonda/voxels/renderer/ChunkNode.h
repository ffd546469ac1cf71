#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::voxels::renderer {

// A chunk position reached by a visibility walk: its chunk coordinates, the walk step that
// first reached it (1 at the camera's chunk) and the directions it was entered by (bit d
// for direction d; -1 at the camera's chunk, entered from every side).
class ChunkNode : public rt::RefObj {
    RT_CLASS(ChunkNode)
public:
    int32_t x = 0, y = 0, z = 0;
    int32_t depth = 0;
    int32_t entrances = 0;

    ChunkNode(int32_t x = 0, int32_t y = 0, int32_t z = 0, int32_t depth = 0);
};

}  // namespace quonda::voxels::renderer
