/*
 * Collects the chunks that cast shadows into one split of a shadow map and draws them.
 * getTransformedBounds scans the list's positions in light space and leaves its finds in chunks
 * and chunk_ct, which the later steps read. renderResult then draws them, directly or from the
 * list prepareResult made, while keepResult marks them as drawn without drawing. The scan has to
 * come first for a split, and a prepared list has to be used up by renderResult or keepResult
 * before the next split. The scratch boxes and the shader are shared by all instances.
 */
#include "quonda/voxels/renderer/ShadowRenderer.h"

#include <algorithm>

#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/renderer/ShaderManager.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkList.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

using quonda::renderer::Mat4;
using quonda::renderer::Mat4base;
using quonda::renderer::shader::Shader;
using world::Chunk;

rt::Ref<common::Bounds3D_Float> ShadowRenderer::result;
rt::Ref<common::Bounds3D_Float> ShadowRenderer::cache;
rt::Ref<quonda::renderer::Point> ShadowRenderer::point;
rt::Ref<Shader> ShadowRenderer::chunkShader;

namespace {

// The bindShader value every shadow renderer hands its base.
const rt::Dynamic& shadowBinder() {
    // There is one function object for the whole program, because bindsOwnShader compares by
    // identity and a second one would make default renderers look customised.
    static const rt::Dynamic fn = rt::makeFunction(
        [](rt::Args a) {
            return rt::Dynamic(
                ShadowRenderer::bindChunkShader(a.empty() ? nullptr : a[0].as<platform::graphics4::Graphics>()));
        },
        1);
    return fn;
}

// The light-space boxes of the chunk positions under one affine 4x4 (w not divided). A
// position's eight corners are its lowest corner plus the same eight offsets, so its box
// is the lowest corner's image plus the offsets' fixed extremes: three products per axis
// instead of eight corners.
struct PositionBoxes {
    double m[16];
    double lo[3], hi[3];  // extremes of the offsets' images, per axis

    explicit PositionBoxes(const quonda::renderer::ElementArray& e) {
        for (int32_t i = 0; i < 16; ++i) m[i] = Mat4base::at(e, i);
        for (int32_t r = 0; r < 3; ++r) {
            lo[r] = 0;
            hi[r] = 0;
            for (int32_t c = 0; c < 3; ++c) {
                // Element 4 * c + r is column c, row r. A negative coefficient can only lower the
                // box and a positive one only raise it: if row 0 holds just -1 for x, lo[0] is -16
                // and hi[0] is 0.
                const double v = 16 * m[4 * c + r];
                (v < 0 ? lo[r] : hi[r]) += v;
            }
        }
    }
    // With that row 0 and no translation, x = 2 gives tx = -32 and a box from -48 to -32 in
    // light-space x.
    void of(int64_t x, int64_t y, int64_t z, common::Bounds3D_Float& box) const {
        const double qx = 16.0 * static_cast<double>(x), qy = 16.0 * static_cast<double>(y),
                     qz = 16.0 * static_cast<double>(z);
        const double tx = m[0] * qx + m[4] * qy + m[8] * qz + m[12];
        const double ty = m[1] * qx + m[5] * qy + m[9] * qz + m[13];
        const double tz = m[2] * qx + m[6] * qy + m[10] * qz + m[14];
        box.min_x = tx + lo[0];
        box.max_x = tx + hi[0];
        box.min_y = ty + lo[1];
        box.max_y = ty + hi[1];
        box.min_z = tz + lo[2];
        box.max_z = tz + hi[2];
    }
};

// Touching counts as overlap.
bool overlaps(const common::Bounds3D_Float& a, const common::Bounds3D_Float& b) {
    return a.max_x >= b.min_x && b.max_x >= a.min_x && a.max_y >= b.min_y && b.max_y >= a.min_y && a.max_z >= b.min_z &&
           b.max_z >= a.min_z;
}

// The box only ever grows, so it has to start inverted (min above max) for the first box included
// to set both ends.
void include(common::Bounds3D_Float& into, const common::Bounds3D_Float& b) {
    if (into.min_x > b.min_x) into.min_x = b.min_x;
    if (into.min_y > b.min_y) into.min_y = b.min_y;
    if (into.min_z > b.min_z) into.min_z = b.min_z;
    if (into.max_x < b.max_x) into.max_x = b.max_x;
    if (into.max_y < b.max_y) into.max_y = b.max_y;
    if (into.max_z < b.max_z) into.max_z = b.max_z;
}

}  // namespace

ShadowRenderer::ShadowRenderer(const rt::Dynamic& manager_)
    : AChunkRenderer(manager_, shadowBinder()), chunks(rt::makeArray()) {}

// The returned box is the shared result, overwritten by the next call on any shadow renderer. The
// box passed in must be neither result nor cache, since both are rewritten here. When nothing
// overlaps, the result stays as reset() left it.
common::Bounds3D_Float* ShadowRenderer::getTransformedBounds(Mat4* trans_, common::Bounds3D_Float* box) {
    trans = rt::Ref<Mat4>(trans_);
    chunk_ct = 0;
    rt::checkNotNull(box);
    if (!result) result = rt::make<common::Bounds3D_Float>(0, 0, 0, 0, 0, 0);
    result->reset();
    if (!point) point = rt::make<quonda::renderer::Point>();
    // Held locally, like scratch below, because the static fields are reachable by name and may be
    // replaced while the list is asked for chunks.
    const rt::Ref<common::Bounds3D_Float> res = result;

    world::ChunkList* list = currentList();
    // Keeps a list that is a runtime object alive through the scan; for any other list the cast
    // gives null and nothing is held.
    const rt::Ref<rt::RefObj> listHold(dynamic_cast<rt::RefObj*>(list));
    nodeCacheIdx = 0;
    chunk_bounds = rt::Ref<common::Bounds3D_Int>(list->getBounds());
    enterEmpty = false;
    const common::Bounds3D_Int& b = *rt::checkNotNull(chunk_bounds.get());

    const PositionBoxes boxes(rt::checkNotNull(trans_)->elements());
    if (!cache) cache = rt::make<common::Bounds3D_Float>(0, 0, 0, 0, 0, 0);
    const rt::Ref<common::Bounds3D_Float> scratch = cache;
    rt::ArrayObj& kept = *rt::checkNotNull(chunks.get());

    // 64-bit counters: bounds reaching the top of the Int range still end.
    // The bounds are read once: the list may not move them mid-scan.
    const int64_t x0 = b.min_x, x1 = b.max_x, y0 = b.min_y, y1 = b.max_y, z0 = b.min_z, z1 = b.max_z;
    for (int64_t z = z0; z < z1; ++z) {
        for (int64_t y = y0; y < y1; ++y) {
            for (int64_t x = x0; x < x1; ++x) {
                boxes.of(x, y, z, *scratch);
                if (!overlaps(*box, *scratch)) continue;
                // The box grows before the chunk is looked up, so overlapping positions without a
                // chunk widen it too.
                include(*res, *scratch);
                Chunk* chunk =
                    list->getChunk(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z));
                if (!chunk) continue;
                // chunk_ct is reachable by name; a negative value counts as 0 instead of turning
                // into a huge index.
                const size_t at = static_cast<size_t>(std::max(chunk_ct, 0));
                // Old entries are overwritten in place and the array is not shrunk: after a split
                // with 5 chunks, one with 3 replaces entries 0 to 2.
                if (at < kept.items.size())
                    kept.items[at] = rt::Dynamic(chunk);
                else
                    kept.items.emplace_back(chunk);
                chunk_ct = static_cast<int32_t>(at) + 1;
            }
        }
    }
    return res.get();
}

void ShadowRenderer::prepareResult() {
    // Comes before the loop because it starts the deadline that the mesh making below is held to.
    startWalk();
    prepared_.clear();
    isPrepared_ = true;
    const rt::Ref<rt::ArrayObj> kept = chunks;
    for (int32_t i = 0; i < chunk_ct; ++i) {
        // Both fields are writable by name: a count past the array is a null reference.
        if (!kept || i >= kept->length()) rt::nullObjectReference();
        rt::Ref<Chunk> chunk = kept->items[static_cast<size_t>(i)].asRef<Chunk>();
        // canRender is asked only of chunks canGenerate accepted, and the order of the kept chunks
        // is preserved.
        if (canGenerate(chunk.get()) && chunk->canRender()) prepared_.push_back(std::move(chunk));
    }
}

void ShadowRenderer::renderResult(platform::graphics4::Graphics* g, Mat4* matrix) {
    if (isPrepared_) {
        // Cleared before drawing, so a prepared list serves a single pass; a further call without
        // a new prepareResult walks the chunks itself.
        isPrepared_ = false;
        // Only the pass is bound here, as prepareResult has already started the walk and made the
        // meshes.
        bindPass(g, matrix);
        for (const rt::Ref<Chunk>& chunk : prepared_) renderChunk(g, chunk.get(), false);
        prepared_.clear();
        return;
    }
    // Unprepared, the meshes are made between the draws, whose time counts in the budget.
    start(g, matrix);
    const rt::Ref<rt::ArrayObj> kept = chunks;
    for (int32_t i = 0; i < chunk_ct; ++i) {
        // Both fields are writable by name: a count past the array is a null reference.
        if (!kept || i >= kept->length()) rt::nullObjectReference();
        const rt::Ref<Chunk> chunk = kept->items[static_cast<size_t>(i)].asRef<Chunk>();
        if (canGenerate(chunk.get())) renderChunk(g, chunk.get(), false);
    }
}

void ShadowRenderer::keepResult() {
    // Preparing first gets the split's meshes made even though nothing is drawn.
    if (!isPrepared_) prepareResult();
    isPrepared_ = false;
    for (const rt::Ref<Chunk>& chunk : prepared_) {
        chunk->last_render = Chunk::cur_render;
        ChunkManager::notifyLoaded(manager, chunk.get());
    }
    prepared_.clear();
}

bool ShadowRenderer::bindsOwnShader() const {
    // Identity decides: a script function that binds the very same shader still counts as a
    // different binder.
    return bindShader.asObject() == shadowBinder().asObject();
}

rt::Ref<Shader> ShadowRenderer::bindChunkShader(platform::graphics4::Graphics* g) {
    if (!chunkShader) {
        // Made once and kept in the static field. A shader stored there by name beforehand is used
        // as it is, without the two settings below.
        chunkShader = rt::make<Shader>(platform::Shaders::vertex("shadow.vert"),
                                       platform::Shaders::fragment("shadow.frag"), Chunk::getFormat(), 4);
        // Casters beyond the depth range of the split's projection still leave depth in the map
        // instead of being cut away.
        chunkShader->depthClip = false;
        chunkShader->colorWrite = 0;
    }
    // Normals are left out, since a depth-only pass needs just the colour array, for its cut-outs.
    ShaderManager::bindWithMaterials(g, chunkShader.get(), false);
    return chunkShader;
}

// prepareResult and keepResult are not registered here, so a script that drives the pass through
// these methods alone gets the unprepared branch of renderResult.
void ShadowRenderer::reflect(rt::ClassBuilder<ShadowRenderer>& c) {
    // Made at registration, so the first renderer of a game adds no process-wide object.
    c.onRegister(+[] { (void)shadowBinder(); })
        .name("com.brellwick.quonda.voxels.renderer.ShadowRenderer")
        .parent<AChunkRenderer>()
        .ctor<rt::Dynamic>()
        .field("chunks", &ShadowRenderer::chunks)
        .field("chunk_ct", &ShadowRenderer::chunk_ct)
        .method("getTransformedBounds", &ShadowRenderer::getTransformedBounds)
        .method("renderResult", &ShadowRenderer::renderResult)
        .staticField("result", &ShadowRenderer::result)
        .staticField("point", &ShadowRenderer::point)
        .staticField("cache", &ShadowRenderer::cache)
        .staticField("chunkShader", &ShadowRenderer::chunkShader)
        .staticMethod("bindChunkShader", &ShadowRenderer::bindChunkShader);
}

}  // namespace quonda::voxels::renderer
