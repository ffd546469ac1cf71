#pragma once

#include <cstdint>

#include "quonda/common/Array3D.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/voxels/world/ChunkList.h"

namespace quonda::voxels::world {

// A fixed grid of chunk positions, each empty or holding one chunk. Announces every chunk
// stored through onChunkAdded; the area derives from it and overrides both hooks.
class GridChunkList : public event::EventDispatcher, public ChunkList {
    RT_CLASS(GridChunkList)
public:
    rt::Ref<common::Bounds3D_Int> bounds;
    rt::Ref<common::Array3D> chunks_;

    GridChunkList(int32_t dimX = 0, int32_t dimY = 0, int32_t dimZ = 0);

    common::Bounds3D_Int* getBounds() override;
    bool inBounds(int32_t x, int32_t y, int32_t z) const;
    void setChunk(Chunk* chunk) override;
    Chunk* getChunk(int32_t x, int32_t y, int32_t z) override;
    virtual void onChunkAdded(Chunk* chunk);
    rt::Dynamic iterator() override;

private:
    // The flat slot of a position inside the grid, or -1.
    int32_t slotOf(int32_t x, int32_t y, int32_t z) const;
};

}  // namespace quonda::voxels::world
