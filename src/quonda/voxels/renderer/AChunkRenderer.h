#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/TypedArray.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Int = Bounds3D<int32_t>;
class Dequeue;
}  // namespace quonda::common

namespace quonda::renderer {
class Mat4;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace quonda::voxels::world {
class Chunk;
class ChunkList;
}  // namespace quonda::voxels::world

namespace quonda::voxels::renderer {

class ChunkNode;

// What the camera and the shadow chunk passes share: the world they draw (a ChunkManager),
// the function that binds their chunk shader, the start of a pass with its re-meshing
// deadline, the drawing of one chunk, a pool of walk nodes reused from walk to walk and the
// test of whether sight crosses a chunk from one face to another.
//
// Directions: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z; the axis is d >> 1, odd d points up it.
class AChunkRenderer : public rt::RefObj {
    RT_CLASS(AChunkRenderer)
public:
    // Re-meshing budget of one pass, in seconds.
    static constexpr double DELTA_TIME = 1.0 / 15.0;

    rt::Dynamic manager;
    // (graphics) -> Shader: binds the pass's chunk shader.
    rt::Dynamic bindShader;
    rt::Ref<quonda::renderer::shader::Shader> shader;
    bool first = false;
    rt::Ref<quonda::renderer::Mat4> trans;
    double endTime = 0;
    rt::Ref<common::Dequeue> queue;
    rt::Ref<rt::ArrayObj> nodeCache;
    int32_t nodeCacheIdx = 0;
    bool enterEmpty = false;
    rt::Ref<common::Bounds3D_Int> chunk_bounds;
    rt::Ref<rt::Uint16Array> pass_pos;

    AChunkRenderer(const rt::Dynamic& manager = rt::Dynamic(), const rt::Dynamic& bindShader = rt::Dynamic());
    ~AChunkRenderer() override;

    // Starts a pass: a new chunk frame, the shader bound with `trans` as its "transform",
    // and a fresh re-meshing deadline.
    void start(platform::graphics4::Graphics* g, quonda::renderer::Mat4* trans);
    // The two halves of start: the chunk frame and the deadline, then the shader.
    void startWalk();
    void bindPass(platform::graphics4::Graphics* g, quonda::renderer::Mat4* trans);
    // Whether the pass may draw the chunk now: a current mesh always; a dirty one before the
    // deadline, and the first dirty one met after it.
    bool canGenerate(world::Chunk* chunk);
    virtual void renderChunk(platform::graphics4::Graphics* g, world::Chunk* chunk, bool mainPass);
    // A new node for the pool; null here, the walking subclasses make their own kind.
    virtual rt::Ref<ChunkNode> constructNode(int32_t x, int32_t y, int32_t z, int32_t depth);
    // The next pooled node at (x, y, z, depth); other fields keep their last use's values.
    ChunkNode* createNode(int32_t x, int32_t y, int32_t z, int32_t depth);
    // Whether the walk may leave node's position (holding chunk, or null) moving in dir.
    virtual bool canEnter(world::Chunk* chunk, ChunkNode* node, int32_t dir);
    // Whether sight that entered chunk moving in `from` can leave it moving in `to`.
    static bool hasConnection(world::Chunk* chunk, int32_t from, int32_t to);

    // The manager's current chunk list (a null one is a null-reference error).
    world::ChunkList* currentList() const;
};

}  // namespace quonda::voxels::renderer
