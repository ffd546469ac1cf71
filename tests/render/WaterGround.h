#pragma once

#include "quonda/common/Bounds3D.h"
#include "quonda/voxels/world/Chunk.h"
#include "render/RenderedGround.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Dynamic.h"
#include "runtime/RefObj.h"

namespace render::testing {

// A chunk's ground as the frame reads it: no ground mesh of its own, and, when given, a
// water surface with its box (a corner and a size, as a chunk's water box is given).
class WaterGround : public rt::RefObj, public RenderedGround {
    RT_CLASS(WaterGround)
public:
    rt::Ref<quonda::voxels::world::Chunk> chunk;
    rt::Dynamic water;
    rt::Ref<quonda::common::Bounds3D_Float> waterBounds;
    bool canRender() { return false; }
    void render(const rt::Dynamic&) {}
    rt::Dynamic getWater() { return water; }
    rt::Ref<quonda::common::Bounds3D_Float> getWaterBounds() { return waterBounds; }
    void dispose() {}

    quonda::voxels::world::Chunk* groundChunk() override { return chunk.get(); }
    rt::Dynamic groundWater() override { return water; }
    quonda::common::Bounds3D_Float* groundWaterBounds() override { return waterBounds.get(); }
};
inline void WaterGround::reflect(rt::ClassBuilder<WaterGround>& c) {
    c.name("render.testing.WaterGround")
        .noCtor()
        .field("chunk", &WaterGround::chunk)
        .method("canRender", &WaterGround::canRender)
        .method("render", &WaterGround::render)
        .method("getWater", &WaterGround::getWater)
        .method("getWaterBounds", &WaterGround::getWaterBounds)
        .method("dispose", &WaterGround::dispose);
}

}  // namespace render::testing
