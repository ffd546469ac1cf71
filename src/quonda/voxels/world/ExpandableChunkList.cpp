/*
 * Keeps chunks in an integer map under one packed key per position, with a bounds box that grows
 * as chunks arrive. setChunk checks the range, stores the chunk under its getIdx key and then
 * widens the bounds. getChunk uses the same check and key, so a position that is refused there
 * reads as null here.
 */
#include "quonda/voxels/world/ExpandableChunkList.h"

#include <algorithm>
#include <string>

#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/TraceLine.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

namespace {
// The empty box is turned inside out, so the first chunk sets both ends without a special case: x
// = 3 gives min(100000, 3) = 3 and max(-100000, 4) = 4.
constexpr int32_t kEmptyMin = 100000;
constexpr int32_t kEmptyMax = -100000;

bool inKeyRange(int32_t v) {
    return v >= -ExpandableChunkList::OFF && v < ExpandableChunkList::WIDTH - ExpandableChunkList::OFF;
}
}  // namespace

ExpandableChunkList::ExpandableChunkList() : bounds(rt::make<common::Bounds3D_Int>()), chunks(rt::make<rt::IntMap>()) {
    bounds->min_x = bounds->min_y = bounds->min_z = kEmptyMin;
    bounds->max_x = bounds->max_y = bounds->max_z = kEmptyMax;
}

// Each axis takes ten bits, x lowest: (1, 0, 0) gives 513 + 512 * 1024 + 512 * 1048576 =
// 537395713. Outside the range keys collide, as those of (512, 0, 0) and (-512, 1, 0) do, so
// callers test inRange first.
int32_t ExpandableChunkList::getIdx(int32_t x, int32_t y, int32_t z) {
    return rt::wrapAdd(rt::wrapAdd(rt::wrapAdd(x, OFF), rt::wrapMul(rt::wrapAdd(y, OFF), WIDTH)),
                       rt::wrapMul(rt::wrapAdd(z, OFF), WIDTH * WIDTH));
}

bool ExpandableChunkList::inRange(int32_t x, int32_t y, int32_t z) {
    return inKeyRange(x) && inKeyRange(y) && inKeyRange(z);
}

common::Bounds3D_Int* ExpandableChunkList::getBounds() {
    return bounds.get();
}

void ExpandableChunkList::setChunk(Chunk* chunk) {
    rt::checkNotNull(chunk);
    if (!inRange(chunk->x, chunk->y, chunk->z)) {
        traceLine("Warning: chunk position out of range (-512 to 511), not stored: " + chunk->toString().str(),
                  "ExpandableChunkList", "setChunk", __LINE__);
        return;
    }
    // A chunk already stored at this position is replaced.
    rt::checkNotNull(chunks.get())->set(getIdx(chunk->x, chunk->y, chunk->z), rt::Dynamic(chunk));
    common::Bounds3D_Int* b = rt::checkNotNull(bounds.get());
    b->min_x = std::min(b->min_x, chunk->x);
    b->min_y = std::min(b->min_y, chunk->y);
    b->min_z = std::min(b->min_z, chunk->z);
    b->max_x = std::max(b->max_x, chunk->x + 1);
    b->max_y = std::max(b->max_y, chunk->y + 1);
    b->max_z = std::max(b->max_z, chunk->z + 1);
}

Chunk* ExpandableChunkList::getChunk(int32_t x, int32_t y, int32_t z) {
    if (!inRange(x, y, z) || !chunks) return nullptr;
    return chunks->get(getIdx(x, y, z)).as<Chunk>();
}

rt::Dynamic ExpandableChunkList::iterator() {
    // The chunks as they are now, as the map's own iterator gives them.
    const rt::IntMap& map = *rt::checkNotNull(chunks.get());
    rt::registerClass<rt::ArrayIterator>();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray(map.mapValues()), false));
}

void ExpandableChunkList::reflect(rt::ClassBuilder<ExpandableChunkList>& c) {
    c.name("com.brellwick.quonda.voxels.world.ExpandableChunkList")
        .ctor<>()
        .field("bounds", &ExpandableChunkList::bounds)
        .field("chunks", &ExpandableChunkList::chunks)
        .method("getBounds", &ExpandableChunkList::getBounds)
        .method("setChunk", &ExpandableChunkList::setChunk)
        .method("getChunk", &ExpandableChunkList::getChunk)
        .method("iterator", &ExpandableChunkList::iterator)
        .staticMethod("getIdx", &ExpandableChunkList::getIdx);
}

}  // namespace quonda::voxels::world
