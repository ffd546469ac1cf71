#pragma once

#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::voxels::world {
class Chunk;
}

namespace render {

// What a view draws of a chunk's ground mesh beside the mesh itself (an IRenderable): the
// chunk it belongs to and its water surface. The mesh is the world's (world::GroundRenderer,
// above this layer), which implements it; any other renderable has no water.
class RenderedGround {
public:
    virtual ~RenderedGround() = default;

    virtual quonda::voxels::world::Chunk* groundChunk() = 0;
    // The water surface (a mesh), rebuilt first when stale; null without water.
    virtual rt::Dynamic groundWater() = 0;
    // The box the water surface spans (a shared scratch box, valid until the next call).
    virtual quonda::common::Bounds3D_Float* groundWaterBounds() = 0;

    // The ground mesh a value holds, or null.
    static RenderedGround* of(const rt::Dynamic& value);
};

}  // namespace render
