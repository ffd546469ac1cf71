#pragma once

#include <cstdint>

#include "quonda/voxels/renderer/AChunkRenderer.h"
#include "quonda/voxels/renderer/NodeMap.h"

namespace quonda::renderer {
class Camera;
}

namespace quonda::voxels::renderer {

class Node;

// Draws the chunks a camera can see: a breadth-first walk over chunk positions from the
// camera's chunk, stepping to a neighbour only when sight can leave the current chunk
// through that face and the neighbour's box, projected by the pass matrix, still overlaps
// the view cone it is seen through (which narrows to that overlap). Chunks are drawn as
// they leave the queue, nearest first in steps.
class ChunkRenderer : public AChunkRenderer {
    RT_CLASS(ChunkRenderer)
public:
    static constexpr int32_t NEG_X = 0, POS_X = 1, NEG_Y = 2, POS_Y = 3, NEG_Z = 4, POS_Z = 5;
    // The start node's entrances: entered from every side.
    static constexpr int32_t PASS = -1;
    static constexpr double zNear = 0.125;
    static constexpr int32_t zFar = 256;
    static constexpr int32_t ANG = 1;
    // Nodes are expanded only below this depth; the deepest drawn are 21 steps out.
    static constexpr int32_t MAX_DEPTH = 22;

    // Eight scratch corners, shared by every instance; made by the first walk.
    static rt::Ref<rt::ArrayObj> points;

    ChunkRenderer(const rt::Dynamic& manager = rt::Dynamic(), const rt::Dynamic& bindShader = rt::Dynamic());

    rt::Ref<ChunkNode> constructNode(int32_t x, int32_t y, int32_t z, int32_t depth) override;
    // The walk from world position (x, y, z), in cells; start() must have run this pass.
    virtual void render(platform::graphics4::Graphics* g, double x, double y, double z);
    void renderCamera(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera);
    // Queues the position, or merges entrance and cone into its waiting node.
    Node* addNode(NodeMap* visited, int32_t x, int32_t y, int32_t z, int32_t key, int32_t depth, int32_t entrance,
                  double minX, double maxX, double minY, double maxY);
    // Considers the neighbour (x, y, z) of parent, reached by a step in dir from the
    // parent's position, which holds chunk (or null).
    void handleChild(int32_t x, int32_t y, int32_t z, Node* parent, NodeMap* visited, world::Chunk* chunk, int32_t dir);

    // The walk's key of a chunk position: each coordinate offset by 512 in a 10-bit field,
    // computed with wrapping arithmetic.
    static int32_t key(int32_t x, int32_t y, int32_t z);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    // The visited map of the walk, cleared by each walk.
    rt::Ref<NodeMap> visited_;
};

}  // namespace quonda::voxels::renderer
