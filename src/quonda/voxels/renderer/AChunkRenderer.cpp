/*
 * Carries out the shared steps of a chunk pass: it opens the pass, rations re-meshing, draws
 * single chunks and answers where a walk through the chunks may go. start must come before
 * canGenerate, since it sets the deadline and the one late allowance that canGenerate spends. A
 * walk takes its nodes from createNode and asks canEnter before leaving each position; canEnter
 * relies on hasConnection once the node has recorded the directions it was entered by. Both judge
 * a chunk by its opening masks, one 16-bit mask per axis.
 */
#include "quonda/voxels/renderer/AChunkRenderer.h"

#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Dequeue.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/renderer/ChunkNode.h"
#include "quonda/voxels/world/Chunk.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::renderer {

using quonda::renderer::Mat4;
using quonda::renderer::shader::Shader;
using world::Chunk;

namespace {

// Built on the first call and kept, since renderChunk asks for it with each chunk it draws.
const rt::String& chunkPosName() {
    static const rt::String name("chunkPos");
    return name;
}

const rt::String& transformName() {
    static const rt::String name("transform");
    return name;
}

bool isDirection(int32_t d) {
    return d >= 0 && d <= 5;
}

// The opening mask of one axis of a chunk.
uint32_t holeMask(const Chunk& chunk, int32_t axis) {
    return rt::checkNotNull(chunk.holes().get())->data[static_cast<size_t>(axis)];
}

bool hasAll(uint32_t mask, uint32_t wanted) {
    return (mask & wanted) == wanted;
}

}  // namespace

AChunkRenderer::AChunkRenderer(const rt::Dynamic& manager_, const rt::Dynamic& bindShader_)
    : manager(manager_), bindShader(bindShader_), queue(rt::make<common::Dequeue>()), nodeCache(rt::makeArray()) {}

// Defined here, where the types that the header only forward-declares are complete.
AChunkRenderer::~AChunkRenderer() = default;

world::ChunkList* AChunkRenderer::currentList() const {
    return ChunkManager::listOf(manager);
}

void AChunkRenderer::start(platform::graphics4::Graphics* g, Mat4* trans_) {
    startWalk();
    bindPass(g, trans_);
}

void AChunkRenderer::startWalk() {
    Chunk::nextRender();
    // Renews the single late re-mesh that canGenerate may grant in this pass.
    first = true;
    endTime = platform::System::get_time() + DELTA_TIME;
}

void AChunkRenderer::bindPass(platform::graphics4::Graphics* g, Mat4* trans_) {
    const rt::Dynamic arg(g);
    shader = rt::call(bindShader, rt::Args(&arg, 1)).asRef<Shader>();
    trans = rt::Ref<Mat4>(trans_);
    // A null answer from bindShader raises here, after shader and trans have already been
    // replaced.
    rt::checkNotNull(shader.get())->uniformMatrix4(g, transformName(), trans_);
}

bool AChunkRenderer::canGenerate(Chunk* chunk) {
    // Tested first so that a chunk with a current mesh never uses up the late allowance.
    if ((rt::checkNotNull(chunk)->dirty & Chunk::VBO_DIRTY) == 0) return true;
    if (platform::System::get_time() < endTime) return true;
    // Guarantees progress when the budget is already spent: of three dirty chunks met after the
    // deadline, the first is accepted and the other two are refused until a later pass. Dirty
    // chunks accepted before the deadline leave the allowance untouched.
    if (first) {
        first = false;
        return true;
    }
    return false;
}

void AChunkRenderer::renderChunk(platform::graphics4::Graphics* g, Chunk* chunk, bool) {
    if (!rt::checkNotNull(chunk)->canRender()) return;
    // Whatever shader this renderer holds, uniforms go to the pipeline bound last.
    auto* pipeline = rt::checkNotNull(Shader::bound.get());
    // Chunk coordinates become block coordinates: chunk (2, 0, -1) is drawn at (32, 0, -16).
    rt::checkNotNull(g)->setFloat3(pipeline->getUniform(chunkPosName()), 16.0 * chunk->x, 16.0 * chunk->y,
                                   16.0 * chunk->z);
    chunk->render(g);
    // Reached only after a draw; a chunk that cannot render is not reported to the manager.
    ChunkManager::notifyLoaded(manager, chunk);
}

rt::Ref<ChunkNode> AChunkRenderer::constructNode(int32_t, int32_t, int32_t, int32_t) {
    return nullptr;
}

ChunkNode* AChunkRenderer::createNode(int32_t x, int32_t y, int32_t z, int32_t depth) {
    rt::ArrayObj& cache = *rt::checkNotNull(nodeCache.get());
    // Entries below nodeCacheIdx are already handed out. Setting the index back to 0 frees the
    // whole pool for another walk, so no node pointer may be kept across that reset.
    if (nodeCacheIdx >= 0 && nodeCacheIdx < cache.length()) {
        const rt::Dynamic& pooled = cache.items[static_cast<size_t>(nodeCacheIdx)];
        // The pool is writable by name: a null entry is a null reference, anything but a
        // node a cast failure.
        if (pooled.isNull()) rt::nullObjectReference();
        auto* node = pooled.as<ChunkNode>();
        if (!node) rt::invalidCast();
        ++nodeCacheIdx;
        node->x = x;
        node->y = y;
        node->z = z;
        node->depth = depth;
        return node;
    }
    rt::Ref<ChunkNode> made = constructNode(x, y, z, depth);
    cache.items.emplace_back(made);
    // The index moves past the new entry, so the next call adds another node instead of handing
    // this one out twice.
    nodeCacheIdx = cache.length();
    return made.get();  // the pool holds it
}

bool AChunkRenderer::canEnter(Chunk* chunk, ChunkNode* node, int32_t dir) {
    // Directions reach here by name: an unknown one leads nowhere.
    if (!isDirection(dir)) return false;
    rt::checkNotNull(node);
    // A position without a chunk has no masks to test: enterEmpty opens it in all six directions,
    // otherwise it must lie within chunk_bounds.
    if (!chunk) {
        if (enterEmpty) return true;
        return rt::checkNotNull(chunk_bounds.get())->contains(node->x, node->y, node->z);
    }
    // This test must precede the loop below: -1 has all its bits set and would read as entered in
    // all six directions. Such a node is judged from the layer in pass_pos instead, or passes
    // freely when there is none.
    if (node->entrances == -1) {
        if (!pass_pos) return true;
        const int32_t axis = dir >> 1;
        // The array is writable by name: a missing element reads as layer 0.
        const uint32_t p = axis < pass_pos->length() ? pass_pos->data[static_cast<size_t>(axis)] : 0u;
        // Shift counts wrap modulo 32, as everywhere in the runtime.
        const uint32_t mask = (dir & 1) == 0 ? 0xFFFFu >> ((15u - p) & 31u) : (0xFFFFu << (p & 31u)) & 0xFFFFu;
        // Each layer from p to the face being left must be open. With p = 5, moving down the axis
        // needs bits 0 to 5 (0x003F) and moving up needs bits 5 to 15 (0xFFE0).
        return hasAll(holeMask(*chunk, axis), mask);
    }
    // Bit i of entrances records an arrival moving in direction i; one arrival that connects to
    // dir is enough.
    for (int32_t i = 0; i < 6; ++i) {
        if ((node->entrances & (1 << i)) != 0 && hasConnection(chunk, i, dir)) return true;
    }
    return false;
}

bool AChunkRenderer::hasConnection(Chunk* chunk, int32_t from, int32_t to) {
    rt::checkNotNull(chunk);
    if (!isDirection(from) || !isDirection(to)) return false;
    const int32_t a = from >> 1;
    const int32_t b = to >> 1;
    // Along one axis sight can only go straight on, through all 16 layers; turning back is
    // refused.
    if (a == b) return from == to && holeMask(*chunk, a) == 0xFFFFu;
    // Moving up an axis enters at layer 0 and leaves at layer 15, moving down the reverse. From 1
    // (+x) to 2 (-y) therefore needs bit 0 of the x mask and bit 0 of the y mask.
    const uint32_t entry = (from & 1) != 0 ? 0x0001u : 0x8000u;
    if (!hasAll(holeMask(*chunk, a), entry)) return false;
    const uint32_t exit = (to & 1) != 0 ? 0x8000u : 0x0001u;
    return hasAll(holeMask(*chunk, b), exit);
}

// By name, a pass is opened through start alone; its two halves and currentList are for native
// callers.
void AChunkRenderer::reflect(rt::ClassBuilder<AChunkRenderer>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.AChunkRenderer")
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("manager", &AChunkRenderer::manager)
        .functionField("bindShader", &AChunkRenderer::bindShader)
        .field("shader", &AChunkRenderer::shader)
        .field("first", &AChunkRenderer::first)
        .field("trans", &AChunkRenderer::trans)
        .field("endTime", &AChunkRenderer::endTime)
        .field("queue", &AChunkRenderer::queue)
        .field("nodeCache", &AChunkRenderer::nodeCache)
        .field("nodeCacheIdx", &AChunkRenderer::nodeCacheIdx)
        .field("enterEmpty", &AChunkRenderer::enterEmpty)
        .field("chunk_bounds", &AChunkRenderer::chunk_bounds)
        .field("pass_pos", &AChunkRenderer::pass_pos)
        .method("canGenerate", &AChunkRenderer::canGenerate)
        .method("start", &AChunkRenderer::start)
        .method("renderChunk", &AChunkRenderer::renderChunk)
        .method("constructNode", &AChunkRenderer::constructNode)
        .method("createNode", &AChunkRenderer::createNode)
        .method("canEnter", &AChunkRenderer::canEnter)
        .staticProperty(
            "DELTA_TIME", +[]() { return DELTA_TIME; })
        .staticMethod("hasConnection", &AChunkRenderer::hasConnection);
}

}  // namespace quonda::voxels::renderer
