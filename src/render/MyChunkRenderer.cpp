/*
 * Draws one area view in a fixed order: the inherited walk over the chunks, the ground meshes that
 * the walk collected, then the models that pass culling. The order matters because renderChunk
 * stamps each chunk it is given with the current render number, and the box tests later treat a
 * model as hidden when the chunks around it lack that stamp. Chunks themselves may be split
 * between a cheaper program and the full one. The model counter, the list of skinned models and
 * the nearest depth are static, so every renderer shares them and one pass must finish before
 * another starts.
 */
#include "render/MyChunkRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/renderer/ChunkNode.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkList.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Model.h"
#include "render/MainShader.h"
#include "render/RenderHost.h"
#include "render/RenderedArea.h"
#include "render/RenderedGround.h"
#include "render/RenderedObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using quonda::common::Bounds3D_Float;
using quonda::renderer::BlendMode;
using quonda::renderer::Mat4;
using quonda::renderer::shader::Shader;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::Model;

int32_t MyChunkRenderer::models = 0;
rt::Ref<rt::ArrayObj> MyChunkRenderer::animated_models = rt::makeArray();
double MyChunkRenderer::min_z = 0;
rt::Ref<rt::ArrayObj> MyChunkRenderer::points;
rt::Dynamic MyChunkRenderer::viewer;

namespace {

// The chunk shader binder of a renderer: the shader set's bindChunkShader.
rt::Dynamic chunkBinder(const rt::Ref<MainShader>& shaders) {
    // The function holds its own reference to the shader set and checks it for null only when
    // called, so a renderer can be built without shaders and fails at the first bind instead.
    return rt::makeFunction(
        [shaders](rt::Args a) {
            return rt::Dynamic(rt::checkNotNull(shaders.get())
                                   ->bindChunkShader(a.empty() ? nullptr : a[0].as<platform::graphics4::Graphics>()));
        },
        1);
}

// Chunk position of a box coordinate (in cells), through the checked conversion: values
// beyond the Int range are held at its ends first, and NaN gives the conversion's value.
int64_t chunkCoord(double cells, bool up) {
    // A chunk is 16 cells wide. Rounding the low end down and the high end up gives a half-open
    // range: a box from 10 to 40 yields floor(0.625) = 0 and ceil(2.5) = 3, which covers chunks 0,
    // 1 and 2.
    const double c = up ? std::ceil(cells / 16) : std::floor(cells / 16);
    if (std::isnan(c)) return rt::doubleToInt(c);
    return rt::doubleToInt(
        std::clamp(c, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

// The upper faces are excluded, so two boxes sharing a face never both hold a point on it. A box
// without thickness holds no point, and a NaN coordinate is never inside.
bool insideBox(const Bounds3D_Float& b, double x, double y, double z) {
    return b.min_x <= x && x < b.max_x && b.min_y <= y && y < b.max_y && b.min_z <= z && z < b.max_z;
}

// The "visibleN" keys of the viewer's storage, made once per N.
const rt::String& visibleKey(int32_t n) {
    // The vector is never freed, so it outlives the destruction of static objects at exit. A
    // returned reference is good only until the next call, which may grow the vector or overwrite
    // scratch.
    static std::vector<rt::String>& keys = *new std::vector<rt::String>();
    const size_t at = static_cast<size_t>(n);
    // Only the first 64 keys are kept, which bounds the cache whatever number a model carries. A
    // negative n becomes a huge index here and takes the scratch path.
    if (at < 64) {
        while (keys.size() <= at) keys.emplace_back("visible" + std::to_string(keys.size()));
        return keys[at];
    }
    static rt::String scratch;
    scratch = rt::String("visible" + std::to_string(n));
    return scratch;
}

// The viewer's Bool under "visibleN": 1 true, 0 false, -1 absent.
int viewerFlag(const rt::Dynamic& who, int32_t n) {
    // A viewer that is no RenderedObject, one without storage and an entry of another type all
    // count as absent, so the caller can tell a stored false from no answer.
    RenderedObject* viewer = RenderedObject::of(who);
    quonda::common::Storage* storage = viewer ? viewer->renderedStorage() : nullptr;
    if (!storage) return -1;
    const rt::Ref<quonda::common::Data> entry = storage->get(visibleKey(n));
    if (!entry || entry->type_ != quonda::common::Data::BOOLEAN) return -1;
    const rt::Dynamic v = entry->getBool();
    if (!v.isBool()) return -1;
    return v.asBool() ? 1 : 0;
}

bool sameViewer(const rt::Dynamic& a, const rt::Dynamic& b) {
    // Once either side is an object the comparison is by identity: two separate objects with equal
    // contents are different viewers.
    if (a.isObject() || b.isObject()) return a.asObject() == b.asObject();
    return rt::dynamicEquals(a, b);
}

rt::ArrayObj& listOf(rt::Ref<rt::ArrayObj>& list) {
    // The lists are reflected and may have been set to null; the null is replaced in the caller's
    // own reference, so later users find the same new array.
    if (!list) list = rt::makeArray();
    return *list;
}

// The layers of a colour array whose every alpha is at least 128: however they are
// filtered, their samples stay above the chunk program's cut-out at 0.5.
uint64_t opaqueLayersOf(platform::Image& colours) {
    // The mask has one bit per layer, so layers from 64 on cannot be recorded and are not scanned.
    const int32_t layers = std::min(colours.layers(), int32_t(64));
    if (colours.format() != platform::TextureFormat::RGBA32 || layers <= 0) return 0;
    const std::span<const uint8_t> texels = colours.lock();
    const size_t layerBytes = size_t(colours.get_width()) * size_t(colours.get_height()) * 4;
    // A buffer shorter than its stated size is not read at all. The answer 0 means no layer is
    // known to be opaque, which steers plainProgram away from the opaque program.
    if (layerBytes == 0 || texels.size() < layerBytes * size_t(layers)) return 0;
    uint64_t opaque = 0;
    for (int32_t k = 0; k < layers; ++k) {
        const uint8_t* layer = texels.data() + layerBytes * size_t(k);
        bool whole = true;
        // Index 3 is the alpha byte of the first texel and each texel takes four bytes. 128 / 255
        // is about 0.502, just above the cut-out, while 127 / 255 is about 0.498. The scan of a
        // layer ends at its first lower alpha.
        for (size_t i = 3; i < layerBytes && whole; i += 4) whole = layer[i] >= 128;
        if (whole) opaque |= uint64_t{1} << k;
    }
    return opaque;
}

}  // namespace

MyChunkRenderer::MyChunkRenderer(const rt::Dynamic& area_, const rt::Ref<MainShader>& shaders_)
    : ChunkRenderer(area_, chunkBinder(shaders_)),
      area(area_),
      bounds(rt::make<Bounds3D_Float>(0, 0, 0, 0, 0, 0)),
      renderables(rt::makeArray()),
      shaders(shaders_) {}

void MyChunkRenderer::renderChunk(platform::graphics4::Graphics* g, Chunk* chunk, bool flag) {
    // The stamp comes before any drawing or early return, so a chunk with nothing to show still
    // counts as reached when chunksVisible looks at it.
    rt::checkNotNull(chunk)->last_render = Chunk::cur_render;
    if (!renderInParts(g, *chunk)) ChunkRenderer::renderChunk(g, chunk, flag);
    // The ground mesh is only queued here; drawing it now would switch programs in the middle of
    // the walk.
    const rt::Dynamic ground = chunk->renderable;
    if (ground.isNull()) return;
    if (auto* mesh = ground.as<quonda::renderer::IRenderable>()) {
        if (mesh->canRender()) listOf(renderables).items.push_back(ground);
        return;
    }
    // By name: a mod may set a chunk's renderable to its own script object.
    if (rt::toBool(rt::callMethod(ground, "canRender", rt::Args()))) listOf(renderables).items.push_back(ground);
}

bool MyChunkRenderer::renderInParts(platform::graphics4::Graphics* g, Chunk& chunk) {
    MainShader* set = shaders.get();
    // Only while the walk draws with the set's chunk program: another binder's shader stays.
    if (!set || !shader || shader.get() != set->chunkShader.get()) return false;
    // False does not drop the chunk: renderChunk then passes it to the base class.
    if (!chunk.canRender()) return false;
    Shader* plain = selectionGrid ? nullptr : plainProgram(*set, chunk);
    if (!plain) {
        // An earlier chunk may have left a plain program bound, so the full one is put back before
        // the base class draws.
        useProgram(g, set->chunkShader.get());
        return false;
    }
    // Quads without an overlay come first in the buffer, at four vertices each. With 400 vertices
    // and 60 plain quads, rest is 400 / 4 - 60 = 40. The clamp limits the vertices to what the
    // buffer holds, and a rest of zero or less skips the second draw.
    const int32_t first = chunk.plainQuads();
    const int32_t rest = std::clamp(chunk.vertexCount, 0, chunk.vbo->count()) / 4 - first;
    useProgram(g, plain);
    placeChunk(g, chunk);
    chunk.renderQuads(g, 0, first);
    if (rest > 0) {
        useProgram(g, set->chunkShader.get());
        // The chunk position is a uniform of the bound program, so the first placeChunk does not
        // carry over to this one.
        placeChunk(g, chunk);
        chunk.drawQuads(g, first, rest);
    }
    // On true the caller skips the base class's renderChunk, so the manager is told about the
    // chunk here.
    quonda::voxels::renderer::ChunkManager::notifyLoaded(manager, &chunk);
    return true;
}

Shader* MyChunkRenderer::plainProgram(MainShader& set, Chunk& chunk) {
    if (chunk.plainQuads() == 0 || !set.plainChunkShader) return nullptr;
    // One layer outside the opaque mask is enough to refuse the opaque program. With face layers 1
    // and 3 (binary 1010) and only layer 1 opaque (0010), the remainder is 1000, so the plain
    // program is chosen.
    const bool opaque = (chunk.plainFaceLayers() & ~opaqueLayers()) == 0;
    return opaque && set.opaqueChunkShader ? set.opaqueChunkShader.get() : set.plainChunkShader.get();
}

void MyChunkRenderer::useProgram(platform::graphics4::Graphics* g, Shader* program) {
    // Neighbouring chunks that use the same program skip the whole rebind, materials included.
    if (Shader::current.get() == program) return;
    // The programs keep their own uniforms but share the texture units: the materials and
    // the transform are set again at each change.
    quonda::voxels::renderer::ShaderManager::bindWithMaterials(g, program, true);
    static const rt::String transform("transform");
    program->uniformMatrix4(g, transform, trans.get());
}

void MyChunkRenderer::placeChunk(platform::graphics4::Graphics* g, const Chunk& chunk) {
    static const rt::String chunkPos("chunkPos");
    // The uniform is looked up in whichever shader is bound, so useProgram has to run first. Chunk
    // (2, 0, -1) lands at (32, 0, -16).
    rt::checkNotNull(Shader::bound.get());
    g->setFloat3(Shader::bound->getUniform(chunkPos), 16.0 * chunk.x, 16.0 * chunk.y, 16.0 * chunk.z);
}

uint64_t MyChunkRenderer::opaqueLayers() {
    auto* colours = quonda::voxels::world::Materials::color().as<platform::Image>();
    if (!colours) return 0;
    // Scanning reads the alpha of the texels, so it is repeated only when the revision of the
    // colour array has moved; otherwise the stored mask answers for each chunk.
    if (colours->revision() != opaqueRevision_) {
        opaqueRevision_ = colours->revision();
        opaqueLayers_ = opaqueLayersOf(*colours);
    }
    return opaqueLayers_;
}

void MyChunkRenderer::render(platform::graphics4::Graphics* g, double x, double y, double z) {
    // The count restarts here, and the ground batch and each renderModels call add to it, so
    // passes that belong to this frame must come after this call.
    models = 0;
    ChunkRenderer::render(g, x, y, z);
    if (renderables && renderables->length() > 0) renderGround(g);
    MainShader& set = *rt::checkNotNull(shaders.get());
    // The reference keeps the list alive while the models draw, even if a script gives the area
    // another one.
    const rt::Ref<rt::ArrayObj> list(RenderedArea::of(area).renderedModels());
    renderModels(g, list.get(), set.objectShader.get(), set.animatedObjectShader.get(), BlendMode::NONE().get(), false,
                 x, y, z);
}

void MyChunkRenderer::renderGround(platform::graphics4::Graphics* g) {
    // Held with the batch: a ground mesh drawn by name may give the renderer another shader
    // set or list meanwhile.
    const rt::Ref<MainShader> held = shaders;
    const rt::Ref<rt::ArrayObj> batch = renderables;
    MainShader& set = *rt::checkNotNull(held.get());
    set.bindGroundShader(g);
    set.groundShader->uniformMatrix4(g, rt::String("transform"), trans.get());

    RenderedArea& shown = RenderedArea::of(area);
    const int64_t ct = shown.renderedGroundCount();
    const bool mip = shown.renderedGroundMipmaps();
    // Each array animates with its own length; an empty one falls back to a built-in image.
    auto pick = [&](RenderedArea::GroundImages which, const char* fallback) {
        rt::ArrayObj* images = shown.renderedGroundImages(which);
        const int64_t n = images ? images->length() : 0;
        if (n == 0) return RenderHost::builtinImage(rt::String(fallback));
        // The double remainder keeps the index in range for a negative count: with n = 4, a count
        // of 5 picks image 1 and a count of -1 picks (-1 + 4) % 4 = 3.
        return images->items[static_cast<size_t>(((ct % n) + n) % n)].asRef<platform::Image>();
    };
    const auto color = setupTex(pick(RenderedArea::GroundImages::Textures, "black"));
    const auto emission = setupTex(pick(RenderedArea::GroundImages::Emissions, "black"));
    const auto normal = setupTex(pick(RenderedArea::GroundImages::Normals, "no_normal"));
    set.groundShader->uniformImage(g, rt::String("colorTexture"), color.get(), true, true, mip);
    set.groundShader->uniformImage(g, rt::String("emissionTexture"), emission.get(), true, true, mip);
    set.groundShader->uniformImage(g, rt::String("normalTexture"), normal.get(), true, true, mip);

    static const rt::String chunkPos("chunkPos");
    // Iteration runs over a copy, so a script called by a mesh can change the batch without
    // invalidating the loop, and the meshes stay referenced until the loop ends.
    const std::vector<rt::Dynamic> drawn = rt::checkNotNull(batch.get())->items;
    for (const rt::Dynamic& r : drawn) {
        // Ground meshes count as models too.
        ++models;
        RenderedGround* ground = RenderedGround::of(r);
        auto* mesh = r.as<quonda::renderer::IRenderable>();
        // By name: a mod may set a chunk's renderable to its own script object.
        auto* chunk = rt::checkNotNull(ground ? ground->groundChunk() : rt::readMember(r, "chunk", false).as<Chunk>());
        set.groundShader->uniform3f(g, chunkPos, float(16.0 * chunk->x), float(16.0 * chunk->y),
                                    float(16.0 * chunk->z));
        const rt::Dynamic arg(g);
        if (mesh) mesh->render(g);
        else rt::callMethod(r, "render", rt::Args(&arg, 1));
    }
    // The held batch is cleared, not the renderables field: a list that a script put in place
    // during the loop keeps its contents.
    batch->items.clear();
}

rt::Ref<platform::Image> MyChunkRenderer::setupTex(const rt::Ref<platform::Image>& tex) {
    if (tex && RenderedArea::of(area).renderedGroundMipmaps() && tex->get_width() > 1 && !tex->hasMipmaps()) {
        // The level count comes from the longer side: 64 by 16 gives log2(64) = 6, and 300 by 200
        // gives floor(8.23) = 8. The image is changed in place, so later frames find its mipmaps
        // and skip this step. A null image passes through.
        const int32_t side = std::max(tex->get_width(), tex->get_height());
        tex->generateMipmaps(static_cast<int32_t>(std::floor(std::log2(double(side)))));
    }
    return tex;
}

bool MyChunkRenderer::canEnter(Chunk* chunk, quonda::voxels::renderer::ChunkNode* node, int32_t face) {
    // An existing chunk follows the base class's rule. Where there is none, the walk may still
    // pass through as long as the node lies in the area's unsaved bounds, upper ends excluded.
    if (chunk) return ChunkRenderer::canEnter(chunk, node, face);
    rt::checkNotNull(node);
    auto* b = rt::checkNotNull(RenderedArea::of(area).renderedUnsavedBounds());
    return b->min_x <= node->x && node->x < b->max_x && b->min_y <= node->y && node->y < b->max_y &&
           b->min_z <= node->z && node->z < b->max_z;
}

bool MyChunkRenderer::culledIn(Model* m, double x, double y, double z) {
    // The visibility mode is read from the root, so attached models follow the model they hang on,
    // while the box and the cut-off are the model's own. The box must be refreshed before inView
    // reads it. A zero in either cut-off factor turns the distance test off.
    if (!isVisible(m->getRoot(), x, y, z)) return false;
    if (m->bounds_dirty) m->updateBounds();
    return inView(area, trans.get(), m->bounds.get(), x, y, z, m->cutoffSq * cutoffSq);
}

void MyChunkRenderer::renderModels(platform::graphics4::Graphics* g, rt::ArrayObj* list, Shader* shader,
                                   Shader* animShader, BlendMode* blend, bool colorOnly, double x, double y, double z) {
    if (!list || list->length() == 0) return;
    rt::ArrayObj& skinned = listOf(animated_models);
    // The shader is bound at the first static model that survives, so a list that is culled
    // entirely or is all skinned never binds it.
    bool first = true;
    static const rt::String transform("transform");
    // Index loop: a model's render may run script that changes the list.
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Ref<Model> m = list->items[static_cast<size_t>(i)].asRef<Model>();
        rt::checkNotNull(m.get());
        if (!culledIn(m.get(), x, y, z)) continue;
        ++models;
        if (m->animation) {
            // Skinned models wait until the static ones are drawn, so the pass changes shader once
            // and not at each switch between the two kinds.
            skinned.items.emplace_back(m);
            continue;
        }
        if (first) {
            first = false;
            rt::checkNotNull(shader)->bind(g, blend);
            shader->uniformMatrix4(g, transform, trans.get());
        }
        m->render(shader, g, nullptr, colorOnly);
    }
    if (!skinned.items.empty() && animShader) {
        animShader->bind(g, blend);
        animShader->uniformMatrix4(g, transform, trans.get());
        for (size_t i = 0; i < skinned.items.size(); ++i) {
            Model* a = skinned.items[i].as<Model>();
            rt::checkNotNull(a);
            // The animation is checked again because a script run by an earlier draw may have
            // removed it since the model was queued.
            auto* matrices = rt::checkNotNull(rt::checkNotNull(a->animation.get())->matrices.get());
            a->render(animShader, g, matrices->getImage().get(), colorOnly);
        }
    }
    // The list is shared by all passes and has to end empty, also when a null animShader left its
    // models undrawn; otherwise the next pass would draw them.
    skinned.items.clear();
}

void MyChunkRenderer::getModels(rt::ArrayObj* list, rt::ArrayObj* staticOut, rt::ArrayObj* animatedOut, double x,
                                double y, double z) {
    if (!list) return;
    // Nothing here runs a script: the list and the matrix hold still through the loop.
    ViewTest view(area, trans.get());
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Ref<Model> m = list->items[static_cast<size_t>(i)].asRef<Model>();
        rt::checkNotNull(m.get());
        if (!isVisible(m->getRoot(), x, y, z)) continue;
        if (m->bounds_dirty) m->updateBounds();
        if (!view.inView(m->bounds.get(), x, y, z, m->cutoffSq * cutoffSq)) continue;
        // An output list is checked only when a survivor needs it, so a null animatedOut is
        // accepted while no skinned model passes.
        rt::checkNotNull(m->animation ? animatedOut : staticOut)->items.emplace_back(m);
    }
}

bool MyChunkRenderer::isVisible(Model* model, double x, double y, double z) {
    if (!model || !model->renderable) return false;
    const int32_t v = model->visible;
    if (v <= 0) return false;
    // Mode 1 always shows. Modes 2 and 3 show only with the given position inside or outside the
    // model's box, and modes 4 and 5 hide the model from, or keep it to, the viewer that its
    // userData names.
    switch (v) {
    case 1: return true;
    case 2:
    case 3: {
        if (model->bounds_dirty) model->updateBounds();
        const bool inside = insideBox(*rt::checkNotNull(model->bounds.get()), x, y, z);
        return v == 2 ? inside : !inside;
    }
    case 4: return !sameViewer(model->userData, viewer);
    case 5: return sameViewer(model->userData, viewer);
    default: break;
    }
    // From 6 on, two neighbouring modes share one storage flag: 6 and 7 both read "visible1",
    // since (6 - 4) / 2 and (7 - 4) / 2 are 1, and 8 and 9 read "visible2". A stored flag decides
    // alone; the parity matters only without one, when even modes show and odd ones hide.
    const bool even = (v & 1) == 0;
    if (viewer.isNull()) return even;
    const int flag = viewerFlag(viewer, (v - 4) / 2);
    if (flag < 0) return even;  // absent: neither true nor false
    return flag == 1;
}

namespace {

// The far-side distance test of inView: false when the box's middle lies farther from the
// viewer than its diagonal times the cut-off allows.
bool withinCutoff(const Bounds3D_Float& b, double x, double y, double z, double cutoffSq) {
    if (cutoffSq <= 0) return true;
    const double cx = (b.min_x + b.max_x) * 0.5 - x, cy = (b.min_y + b.max_y) * 0.5 - y,
                 cz = (b.min_z + b.max_z) * 0.5 - z;
    const double sx = b.max_x - b.min_x, sy = b.max_y - b.min_y, sz = b.max_z - b.min_z;
    // Squares are compared, which avoids the roots. A cube of side 10 has a squared diagonal of
    // 300, so a cut-off of 4 keeps it up to a squared distance of 1200, about 34.6 cells. The
    // negated test keeps a box whose numbers are NaN.
    return !(cx * cx + cy * cy + cz * cz > (sx * sx + sy * sy + sz * sz) * cutoffSq);
}

bool chunksVisible(quonda::voxels::world::ChunkList* list, const Bounds3D_Float& b) {
    rt::checkNotNull(list);
    // A flat box lying exactly on a chunk border covers no chunk (32 to 32 gives the range 2 to
    // 2), so the loops do not run and the result is false.
    const int64_t x0 = chunkCoord(b.min_x, false), x1 = chunkCoord(b.max_x, true);
    const int64_t y0 = chunkCoord(b.min_y, false), y1 = chunkCoord(b.max_y, true);
    const int64_t z0 = chunkCoord(b.min_z, false), z1 = chunkCoord(b.max_z, true);
    // Positions past the area hold no chunk and end the scan, so it stays within the area.
    for (int64_t cz = z0; cz < z1; ++cz)
        for (int64_t cy = y0; cy < y1; ++cy)
            for (int64_t cx = x0; cx < x1; ++cx) {
                Chunk* c = list->getChunk(int32_t(cx), int32_t(cy), int32_t(cz));
                // One stamped chunk is enough. A missing chunk also counts as visible, so a box
                // reaching past the area is left to the frustum test.
                if (!c || c->last_render == Chunk::cur_render) return true;
            }
    return false;
}

void readMatrix(Mat4* trans, double e[16]) {
    const auto& el = rt::checkNotNull(trans)->elements();
    for (int32_t i = 0; i < 16; ++i) e[i] = quonda::renderer::Mat4base::at(el, i);
}

// The frustum test of __inView on the matrix's elements; sets min_z.
bool frustumHolds(const double e[16], const Bounds3D_Float& b, double& minZ) {
    minZ = 1.0;
    int reference[3] = {0, 0, 0}, count[3] = {0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const double px = (i & 1) ? b.max_x : b.min_x, py = (i & 2) ? b.max_y : b.min_y,
                     pz = (i & 4) ? b.max_z : b.min_z;
        const double clip[3] = {e[0] * px + e[4] * py + e[8] * pz + e[12], e[1] * px + e[5] * py + e[9] * pz + e[13],
                                e[2] * px + e[6] * py + e[10] * pz + e[14]};
        // Corners behind the camera have a negative w. Its absolute value keeps the limits -a and
        // a in order for the comparisons below.
        const double a = std::fabs(e[3] * px + e[7] * py + e[11] * pz + e[15]);
        double r = clip[2] / a;
        // Depth is held at -1 from below, and minZ starts at 1, so the result stays between the
        // two. If a is 0, the quotient is infinite or NaN: minus infinity becomes -1, and the
        // other cases fail the next comparison and change nothing.
        if (r < -1) r = -1;
        if (r <= minZ) minZ = r;
        for (int axis = 0; axis < 3; ++axis) {
            const double v = clip[axis];
            const int cls = v < -a ? -1 : (v > a ? 1 : 0);
            // The first corner outside on an axis fixes the side to count. The count can reach 8
            // only if all eight corners lie beyond that same side; a corner inside or on the other
            // side keeps it lower. A large box around the whole view therefore passes.
            if (reference[axis] == 0) reference[axis] = cls;
            if (reference[axis] != 0 && cls == reference[axis]) ++count[axis];
        }
    }
    if (count[0] == 8 || count[1] == 8) return false;
    return count[2] != 8;
}

void makePoints() {
    if (MyChunkRenderer::points) return;
    MyChunkRenderer::points = rt::makeArray();
    for (int i = 0; i < 8; ++i) MyChunkRenderer::points->items.emplace_back(rt::make<quonda::renderer::Point>());
}

}  // namespace

bool MyChunkRenderer::inView(const rt::Dynamic& area, Mat4* trans, Bounds3D_Float* bounds, double x, double y, double z,
                             double cutoffSq) {
    const Bounds3D_Float& b = *rt::checkNotNull(bounds);
    // The tests run from plain arithmetic to chunk lookups to the matrix. min_z is written only by
    // the last one, so after a rejection by either of the first two it still describes an earlier
    // box.
    if (!withinCutoff(b, x, y, z, cutoffSq)) return false;
    return chunkVisible(area, bounds) && inView_(trans, bounds);
}

bool MyChunkRenderer::chunkVisible(const rt::Dynamic& area, Bounds3D_Float* bounds) {
    const Bounds3D_Float& b = *rt::checkNotNull(bounds);
    return chunksVisible(quonda::voxels::world::ChunkList::of(area), b);
}

bool MyChunkRenderer::inView_(Mat4* trans, Bounds3D_Float* bounds) {
    const Bounds3D_Float& b = *rt::checkNotNull(bounds);
    makePoints();
    double e[16];
    readMatrix(trans, e);
    return frustumHolds(e, b, min_z);
}

bool MyChunkRenderer::ViewTest::inView(Bounds3D_Float* bounds, double x, double y, double z, double cutoffSq) {
    const Bounds3D_Float& b = *rt::checkNotNull(bounds);
    if (!withinCutoff(b, x, y, z, cutoffSq)) return false;
    if (!list_) list_ = quonda::voxels::world::ChunkList::of(area_);
    if (!chunksVisible(list_, b)) return false;
    makePoints();
    // The elements are copied once and not read again, so a ViewTest must not outlive a change of
    // the matrix. The area is held by reference and has to stay alive as long.
    if (!haveMatrix_) {
        readMatrix(trans_, e_);
        haveMatrix_ = true;
    }
    return frustumHolds(e_, b, min_z);
}

// Scripts see inView_ as "__inView". The members selectionGrid and viewer are not registered here.
void MyChunkRenderer::reflect(rt::ClassBuilder<MyChunkRenderer>& c) {
    c.name("render.MyChunkRenderer")
        .parent<quonda::voxels::renderer::ChunkRenderer>()
        .ctor<rt::Dynamic, rt::Ref<MainShader>>()
        .field("area", &MyChunkRenderer::area)
        .field("bounds", &MyChunkRenderer::bounds)
        .field("renderables", &MyChunkRenderer::renderables)
        .field("shaders", &MyChunkRenderer::shaders)
        .field("cutoffSq", &MyChunkRenderer::cutoffSq)
        .method("render", &MyChunkRenderer::render)
        .method("renderChunk", &MyChunkRenderer::renderChunk)
        .method("renderModels", &MyChunkRenderer::renderModels)
        .method("getModels", &MyChunkRenderer::getModels)
        .method("setupTex", &MyChunkRenderer::setupTex)
        .method("canEnter", &MyChunkRenderer::canEnter)
        .staticField("models", &MyChunkRenderer::models)
        .staticField("animated_models", &MyChunkRenderer::animated_models)
        .staticField("min_z", &MyChunkRenderer::min_z)
        .staticField("points", &MyChunkRenderer::points)
        .staticMethod("isVisible", &MyChunkRenderer::isVisible)
        .staticMethod("chunkVisible", &MyChunkRenderer::chunkVisible)
        .staticMethod("inView", &MyChunkRenderer::inView)
        .staticMethod("__inView", &MyChunkRenderer::inView_);
}

}  // namespace render
