#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Int = Bounds3D<int32_t>;
}

namespace quonda::voxels::world {

class Chunk;

// The role of a chunk container, seen by the chunks it holds (neighbours and bounds) and by
// the mesher (the neighbourhood of a chunk). A role beside the single object root: the
// containers derive from their own bases and implement it.
class ChunkList {
public:
    virtual ~ChunkList() = default;

    // The chunk positions covered, maxima exclusive: the list's own bounds object.
    virtual common::Bounds3D_Int* getBounds() = 0;
    virtual Chunk* getChunk(int32_t x, int32_t y, int32_t z) = 0;
    // Stores the chunk at its own x, y, z.
    virtual void setChunk(Chunk* chunk) = 0;
    // Over the chunks; an implementation may yield empty positions as null.
    virtual rt::Dynamic iterator() = 0;

    // The list a value holds, or null when it holds none.
    static ChunkList* of(const rt::Dynamic& value);
};

}  // namespace quonda::voxels::world
