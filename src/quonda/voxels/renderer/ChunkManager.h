#pragma once

#include "runtime/Dynamic.h"

namespace quonda::voxels::world {
class Chunk;
class ChunkList;
}  // namespace quonda::voxels::world

namespace quonda::voxels::renderer {

// The world as the chunk renderers see it: the chunk container to draw and a notice for
// every chunk drawn. A role beside the single object root (the area implements it); a
// script object that answers the same names by method serves as well.
class ChunkManager {
public:
    virtual ~ChunkManager() = default;

    virtual world::ChunkList* getList() = 0;
    virtual bool isChunkLive(world::Chunk* chunk) = 0;
    virtual void chunkLoaded(world::Chunk* chunk) = 0;

    // The manager a value holds natively, or null.
    static ChunkManager* of(const rt::Dynamic& value);
    // The chunk list of a manager, native or by name; a null manager or list is a
    // null-reference error.
    static world::ChunkList* listOf(const rt::Dynamic& manager);
    // Tells a manager, native or by name, that a chunk was drawn.
    static void notifyLoaded(const rt::Dynamic& manager, world::Chunk* chunk);
};

}  // namespace quonda::voxels::renderer
