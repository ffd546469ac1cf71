#pragma once

#include <cstdint>

#include "quonda/common/Bounds3D.h"
#include "quonda/voxels/world/ChunkList.h"
#include "runtime/Class.h"
#include "runtime/IntMap.h"

namespace quonda::voxels::world {

// An unbounded, sparse list of chunks keyed by packed position; its bounds widen as chunks
// are added. Positions pack into one key only for coordinates -512 to 511, so chunks
// outside that range are refused rather than stored over another position.
class ExpandableChunkList : public rt::RefObj, public ChunkList {
    RT_CLASS(ExpandableChunkList)
public:
    static constexpr int32_t WIDTH = 1024;
    static constexpr int32_t OFF = 512;

    rt::Ref<common::Bounds3D_Int> bounds;
    rt::Ref<rt::IntMap> chunks;

    ExpandableChunkList();

    static int32_t getIdx(int32_t x, int32_t y, int32_t z);
    // Whether a position has a key of its own.
    static bool inRange(int32_t x, int32_t y, int32_t z);

    common::Bounds3D_Int* getBounds() override;
    void setChunk(Chunk* chunk) override;
    Chunk* getChunk(int32_t x, int32_t y, int32_t z) override;
    rt::Dynamic iterator() override;
};

}  // namespace quonda::voxels::world
