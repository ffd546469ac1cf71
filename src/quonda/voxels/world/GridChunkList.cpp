/*
 * Keeps chunks in one flat array addressed by zero-based x, y, z positions. Storing and reading
 * both go through slotOf, which tests the position against the bounds and turns it into an array
 * index. The bounds and the array are separate objects that scripts can reach by name, so a read
 * also checks the array before using the index.
 */
#include "quonda/voxels/world/GridChunkList.h"

#include "quonda/common/VectorIterator.h"
#include "quonda/voxels/world/Chunk.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::world {

GridChunkList::GridChunkList(int32_t dimX, int32_t dimY, int32_t dimZ)
    : bounds(rt::make<common::Bounds3D_Int>(0, 0, 0, dimX, dimY, dimZ)),
      chunks_(rt::make<common::Array3D>(dimX, dimY, dimZ)) {}

common::Bounds3D_Int* GridChunkList::getBounds() {
    return bounds.get();
}

bool GridChunkList::inBounds(int32_t x, int32_t y, int32_t z) const {
    // Positions count from 0 whatever the minimum is, and the maximum is exclusive: min_x 2 and
    // max_x 10 accept x from 0 to 7. Inverted bounds accept nothing.
    const common::Bounds3D_Int* b = rt::checkNotNull(bounds.get());
    // Extents in 64 bits: bounds written by name may be anything.
    return x >= 0 && x < int64_t(b->max_x) - b->min_x && y >= 0 && y < int64_t(b->max_y) - b->min_y && z >= 0 &&
           z < int64_t(b->max_z) - b->min_z;
}

int32_t GridChunkList::slotOf(int32_t x, int32_t y, int32_t z) const {
    if (!inBounds(x, y, z)) return -1;
    const common::Bounds3D_Int* b = bounds.get();
    const int64_t dimX = int64_t(b->max_x) - b->min_x, dimY = int64_t(b->max_y) - b->min_y;
    // x runs fastest, then y, then z. In a 4 x 3 x 2 grid, position (1, 2, 1) gives 1 + (2 + 1 *
    // 3) * 4 = 21.
    const int64_t slot = x + (y + z * dimY) * dimX;
    // An index too large for 32 bits counts as outside, since the cast would otherwise yield a
    // wrong slot.
    return slot <= INT32_MAX ? static_cast<int32_t>(slot) : -1;
}

// The chunk's own x, y and z pick the slot. Outside the grid it is neither stored nor announced.
void GridChunkList::setChunk(Chunk* chunk) {
    rt::checkNotNull(chunk);
    const int32_t slot = slotOf(chunk->x, chunk->y, chunk->z);
    if (slot < 0) return;
    common::vectorWrite(rt::checkNotNull(chunks_.get())->array.get(), slot, rt::Dynamic(chunk));
    // Announced after the write, so that an override finds the chunk already in its slot.
    onChunkAdded(chunk);
}

Chunk* GridChunkList::getChunk(int32_t x, int32_t y, int32_t z) {
    const int32_t slot = slotOf(x, y, z);
    if (slot < 0 || !chunks_) return nullptr;
    const rt::ArrayObj* cells = chunks_->array.get();
    // Slots are script-writable: anything that is no chunk reads as an empty position. This
    // sits in the water flow's and the cell reads' inner loops, so the exact class is
    // recognised before any cast.
    if (!cells || slot >= cells->length()) return nullptr;
    rt::RefObj* o = cells->items[static_cast<size_t>(slot)].asObject();
    if (!o) return nullptr;
    // Two null class infos would compare equal, hence the second test. Classes derived from Chunk
    // take the dynamic_cast below.
    if (o->classInfo() == Chunk::staticClassInfo() && o->classInfo()) return static_cast<Chunk*>(o);
    return dynamic_cast<Chunk*>(o);
}

void GridChunkList::onChunkAdded(Chunk*) {}

rt::Dynamic GridChunkList::iterator() {
    // Built on the raw slot array, without the filtering that getChunk does.
    return rt::Dynamic(rt::make<common::VectorIterator>(rt::checkNotNull(chunks_.get())->array));
}

void GridChunkList::reflect(rt::ClassBuilder<GridChunkList>& c) {
    c.name("com.brellwick.quonda.voxels.world.GridChunkList")
        .parent<event::EventDispatcher>()
        .ctor<int32_t, int32_t, int32_t>()
        .field("bounds", &GridChunkList::bounds)
        .field("__chunks", &GridChunkList::chunks_)
        .method("getBounds", &GridChunkList::getBounds)
        .method("onChunkAdded", &GridChunkList::onChunkAdded)
        .method("setChunk", &GridChunkList::setChunk)
        .method("inBounds", &GridChunkList::inBounds)
        .method("getChunk", &GridChunkList::getChunk)
        .method("iterator", &GridChunkList::iterator);
}

}  // namespace quonda::voxels::world
