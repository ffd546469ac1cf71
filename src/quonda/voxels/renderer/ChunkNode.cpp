/*
 * Builds a walk position from its coordinates and step, leaving entrances at 0 until the walk
 * fills it in, and publishes its five fields to scripts by name.
 */
#include "quonda/voxels/renderer/ChunkNode.h"

#include "runtime/ClassBuilder.h"

namespace quonda::voxels::renderer {

ChunkNode::ChunkNode(int32_t x_, int32_t y_, int32_t z_, int32_t depth_) : x(x_), y(y_), z(z_), depth(depth_) {}

void ChunkNode::reflect(rt::ClassBuilder<ChunkNode>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.ChunkNode")
        .ctor<int32_t, int32_t, int32_t, int32_t>()
        .field("x", &ChunkNode::x)
        .field("y", &ChunkNode::y)
        .field("z", &ChunkNode::z)
        .field("depth", &ChunkNode::depth)
        .field("entrances", &ChunkNode::entrances);
}

}  // namespace quonda::voxels::renderer
