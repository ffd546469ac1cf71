/*
 * Draws one shadow split at a time: the inherited chunk queue, extended by the chunks kept outside
 * the grid, followed by the area's models. While a split's bounds are worked out, the extra chunks
 * join the inherited queue and widen the result. contentDigest then gathers the models and hashes
 * what the split's draw reads. After it, renderResult draws and uses up the gathered lists, or
 * keepResult drops them. Both stamp the queued chunks with the current render number. The
 * inherited trans, chunks and chunk_ct carry the split's state between these calls.
 */
#include "render/MyShadowRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/InputSignature.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderCodes.h"
#include "render/RenderedArea.h"
#include "runtime/ClassBuilder.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace render {

using quonda::common::Bounds3D_Float;
using quonda::renderer::Mat4;
using quonda::renderer::shader::Shader;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::Model;

rt::Ref<Shader> MyShadowRenderer::objectShader;
rt::Ref<Shader> MyShadowRenderer::animatedObjectShader;

namespace {

// The slot is one of the two static shader fields, taken by reference so that the first bind fills
// it. Later binds find it filled and only bind it; the vertex name and the format flag matter only
// when it is made.
rt::Ref<Shader> bindDepthOnly(platform::graphics4::Graphics* g, rt::Ref<Shader>& slot, const char* vertex,
                              bool animated) {
    if (!slot) {
        slot = rt::make<Shader>(platform::Shaders::vertex(vertex), platform::Shaders::fragment("shadow_object.frag"),
                                quonda::voxels::world::ObjectRenderable::getFormat(animated), codes::LESS);
        // Only depth is wanted, so colour writes are off. With depth clipping off as well, a
        // caster lying outside the split's near or far plane is not cut away.
        slot->colorWrite = 0;
        slot->depthClip = false;
    }
    const rt::Ref<Shader> shader = slot;
    shader->bind(g, quonda::renderer::BlendMode::NONE().get());
    return shader;
}

// The light-space box of a chunk's cube (w is not divided).
void cubeBox(const double e[16], const Chunk& c, Bounds3D_Float& box) {
    // The box starts inside out, so the first corner sets both ends of each axis. This holds for
    // coordinates within 100000 of zero.
    box.min_x = box.min_y = box.min_z = 100000;
    box.max_x = box.max_y = box.max_z = -100000;
    // Bits 0, 1 and 2 of i pick the far side on x, y and z: i = 5 is the corner 16 along x and z
    // but not y. A chunk at x = -1 spans -16 to 0.
    for (int i = 0; i < 8; ++i) {
        const double x = 16.0 * c.x + ((i & 1) ? 16 : 0), y = 16.0 * c.y + ((i & 2) ? 16 : 0),
                     z = 16.0 * c.z + ((i & 4) ? 16 : 0);
        // The matrix is stored by columns, with its translation in 12, 13 and 14.
        const double tx = e[0] * x + e[4] * y + e[8] * z + e[12], ty = e[1] * x + e[5] * y + e[9] * z + e[13],
                     tz = e[2] * x + e[6] * y + e[10] * z + e[14];
        box.min_x = std::min(box.min_x, tx), box.max_x = std::max(box.max_x, tx);
        box.min_y = std::min(box.min_y, ty), box.max_y = std::max(box.max_y, ty);
        box.min_z = std::min(box.min_z, tz), box.max_z = std::max(box.max_z, tz);
    }
}

// Boxes that share just a face count as touching: one ending at 16 meets one starting at 16. A NaN
// on either side makes a comparison false, so such a box touches nothing.
bool touches(const Bounds3D_Float& a, const Bounds3D_Float& b) {
    return a.max_x >= b.min_x && b.max_x >= a.min_x && a.max_y >= b.min_y && b.max_y >= a.min_y && a.max_z >= b.min_z &&
           b.max_z >= a.min_z;
}

}  // namespace

MyShadowRenderer::MyShadowRenderer(const rt::Dynamic& area_) : ShadowRenderer(area_), area(area_) {}

// The inherited call goes first because its result is the box that queueUnsavedChunks then widens.
// Neither bounds nor result may be null.
Bounds3D_Float* MyShadowRenderer::getTransformedBounds(Mat4* lightTrans, Bounds3D_Float* bounds) {
    Bounds3D_Float* result = ShadowRenderer::getTransformedBounds(lightTrans, bounds);
    queueUnsavedChunks(*rt::checkNotNull(bounds), *rt::checkNotNull(result));
    return result;
}

void MyShadowRenderer::queueUnsavedChunks(Bounds3D_Float& bounds, Bounds3D_Float& result) {
    auto* unsaved = RenderedArea::of(area).renderedUnsavedChunks();
    if (!unsaved || unsaved->size() == 0) return;
    // The matrix is copied out once, so the corner sums for each chunk work on plain doubles.
    double e[16];
    const auto& el = rt::checkNotNull(trans.get())->elements();
    for (int32_t i = 0; i < 16; ++i) e[i] = quonda::renderer::Mat4base::at(el, i);
    Bounds3D_Float box;
    rt::ArrayObj& kept = *rt::checkNotNull(chunks.get());
    for (const rt::Dynamic& v : unsaved->mapValues()) {
        Chunk* c = v.as<Chunk>();
        if (!c) continue;
        cubeBox(e, *c, box);
        // The test is made against bounds while the growth goes into result.
        if (!touches(bounds, box)) continue;
        // The result must cover the whole cube, not just the part inside bounds: with max_z at 40,
        // a cube reaching from 30 to 55 moves it to 55.
        result.min_x = std::min(result.min_x, box.min_x), result.max_x = std::max(result.max_x, box.max_x);
        result.min_y = std::min(result.min_y, box.min_y), result.max_y = std::max(result.max_y, box.max_y);
        result.min_z = std::min(result.min_z, box.min_z), result.max_z = std::max(result.max_z, box.max_z);
        // chunk_ct, not the array's length, says how many entries are in use; those behind it are
        // leftovers. With a count of 3 and 5 items, slot 3 is overwritten and the count becomes 4;
        // with 3 items the chunk is appended. A negative count starts at slot 0.
        const size_t at = static_cast<size_t>(std::max(chunk_ct, 0));
        if (at < kept.items.size())
            kept.items[at] = v;
        else
            kept.items.push_back(v);
        chunk_ct = static_cast<int32_t>(at) + 1;
    }
}

// Marking comes before the models because gatherModels, when it still has to run, chooses among
// chunks marked as seen. The models are drawn with the inherited trans rather than mat, so trans
// must hold this split's matrix by then.
void MyShadowRenderer::renderResult(platform::graphics4::Graphics* g, Mat4* mat) {
    ShadowRenderer::renderResult(g, mat);
    markQueued();
    renderModels(g);
}

// The chunks are marked just as a draw would mark them, although nothing is drawn. Clearing the
// lists and the flag makes the next split gather its own models.
void MyShadowRenderer::keepResult() {
    ShadowRenderer::keepResult();
    markQueued();
    casters_.clear();
    skinned_.clear();
    gathered_ = false;
}

// Every queued chunk counts as drawn into this split, with faces or not: a model standing
// in open air still casts its shadow.
void MyShadowRenderer::markQueued() {
    if (chunks)
        for (int32_t i = 0; i < chunk_ct && i < chunks->length(); ++i)
            if (Chunk* c = chunks->items[static_cast<size_t>(i)].as<Chunk>()) c->last_render = Chunk::cur_render;
}

namespace {

void addMatrix(InputSignature& sig, const quonda::renderer::Mat4base& m) {
    const auto& e = m.elements();
    for (int32_t i = 0; i < 16; ++i) sig.add(quonda::renderer::Mat4base::at(e, i));
}

// What a model's depth-only draw reads: where it stands, its mesh, the crop and cut-out of
// its first texture and its height limit.
void addModel(InputSignature& sig, const Model& m) {
    // A model must have a transform, a renderable with its list of textures, and a crop. An empty
    // texture list is allowed and counts as a null image.
    addMatrix(sig, *rt::checkNotNull(m.transform.get()));
    const auto& look = *rt::checkNotNull(m.renderable.get());
    // The mesh enters by its address, so putting another mesh in its place changes the digest.
    sig.add(int64_t(reinterpret_cast<uintptr_t>(look.renderable.get())));
    const rt::ArrayObj& images = *rt::checkNotNull(look.textures.get());
    sig.add(images.items.empty() ? nullptr : images.items[0].as<platform::Image>());
    const quonda::renderer::Point& crop = *rt::checkNotNull(m.texCrop.get());
    sig.add(crop.x).add(crop.y).add(crop.z).add(crop.w).add(m.max_z).add(m.clampTextures).add(m.mipmapTextures);
}

}  // namespace

// Returns a number that stays the same while the hashed inputs do, or 0 when the split has no
// digest. The models are gathered before that choice, so a draw that follows a 0 still finds its
// lists ready.
uint64_t MyShadowRenderer::contentDigest(Mat4* mat) {
    prepareResult();
    // The models are chosen as the draw chooses them: through the split's matrix, over
    // chunks marked as seen in this split.
    trans = rt::Ref<Mat4>(rt::checkNotNull(mat));
    markQueued();
    gatherModels();
    // A script's own chunk shader may read anything: such splits are drawn each frame.
    if (!InputSignature::reuse || !bindsOwnShader()) return 0;
    InputSignature sig;
    addMatrix(sig, *rt::checkNotNull(mat));
    using quonda::voxels::world::Materials;
    // Swapping the material colour image or changing the texture scale changes the digest of each
    // split, even if no mesh was touched.
    sig.add(Materials::color().as<platform::Image>());
    const auto& scale = *rt::checkNotNull(Materials::texScale().get());
    sig.add(scale.x).add(scale.y);
    // A mesh made again, or emptied, has a new vertex buffer revision.
    for (const rt::Ref<Chunk>& c : preparedChunks()) {
        sig.add(c->x).add(c->y).add(c->z).add(c->vertexCount);
        // A chunk that has no vertex buffer yet counts as revision 0.
        sig.add(int64_t(c->vbo ? c->vbo->revision() : 0));
    }
    // Each list is preceded by its length. Without it, one static and one skinned model could feed
    // the same start of values as two static ones.
    sig.add(int64_t(casters_.size()));
    for (const rt::Ref<Model>& m : casters_) addModel(sig, *m);
    sig.add(int64_t(skinned_.size()));
    for (const rt::Ref<Model>& m : skinned_) {
        addModel(sig, *m);
        // The pose, as the bone matrices the draw will upload (their image is new at each
        // upload, changed or not).
        auto* matrices = rt::checkNotNull(rt::checkNotNull(m->animation.get())->matrices.get());
        const rt::ArrayObj& bones = *rt::checkNotNull(matrices->mats.get());
        // Bones beyond kMaxSlots are left out, so moving only those leaves the digest as it is.
        const int32_t slots = std::min(bones.length(), quonda::renderer::Matrix3DArray::kMaxSlots);
        sig.add(slots);
        for (int32_t b = 0; b < slots; ++b)
            addMatrix(sig, *rt::checkNotNull(bones.items[static_cast<size_t>(b)].as<quonda::renderer::Mat4>()));
    }
    const uint64_t digest = sig.value();
    // Since 0 means "no digest", a hash that happens to be 0 is handed out as 1; other values pass
    // unchanged.
    return digest != 0 ? digest : 1;
}

// Needs trans set to the split's matrix. The lists are emptied first, so gathering twice does not
// enter a model twice. A model with an animation goes to skinned_, one without to casters_.
void MyShadowRenderer::gatherModels() {
    casters_.clear();
    skinned_.clear();
    gathered_ = true;
    const rt::Ref<rt::ArrayObj> list(RenderedArea::of(area).renderedModels());
    rt::checkNotNull(list.get());
    const double farAway = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < list->length(); ++i) {
        rt::Ref<Model> m = list->items[static_cast<size_t>(i)].asRef<Model>();
        rt::checkNotNull(m.get());
        // Visibility is decided by the root, while the bounds tested and the entry listed are the
        // model's own. A part attached to a hidden root therefore casts nothing.
        Model* root = m->getRoot();
        // From infinitely far only the viewer-independent modes 1 and 3 stay.
        if (!root || root->visible >= 4 || !MyChunkRenderer::isVisible(root, farAway, 0, 0)) continue;
        // Stale bounds are refreshed before the view test, which would otherwise judge the model
        // by its former place.
        if (m->bounds_dirty) m->updateBounds();
        if (!MyChunkRenderer::inView(area, trans.get(), m->bounds.get(), 0, 0, 0, 0)) continue;
        (m->animation ? skinned_ : casters_).push_back(std::move(m));
    }
}

// Uses the lists contentDigest left, or gathers them now if it did not run for this split. The
// flag is lowered at once, so the lists serve one draw only.
void MyShadowRenderer::renderModels(platform::graphics4::Graphics* g) {
    if (!gathered_) gatherModels();
    gathered_ = false;
    static const rt::String transform("transform");
    if (!casters_.empty()) {
        // Binding also fills objectShader, which the loop below relies on. With no static caster,
        // the shader is neither made nor bound.
        bindObjectShader(g)->uniformMatrix4(g, transform, trans.get());
        for (const rt::Ref<Model>& m : casters_) m->render(objectShader.get(), g, nullptr, true, true);
    }
    if (!skinned_.empty()) {
        const rt::Ref<Shader> shader = bindAnimatedObjectShader(g);
        shader->uniformMatrix4(g, transform, trans.get());
        for (const rt::Ref<Model>& a : skinned_) {
            // Each skinned model brings its own bone image, so the image is fetched per model
            // while the matrix is set once for all of them.
            auto* matrices = rt::checkNotNull(rt::checkNotNull(a->animation.get())->matrices.get());
            a->render(shader.get(), g, matrices->getImage().get(), true, true);
        }
    }
    // Dropping the references here keeps the renderer from holding removed models alive after the
    // split.
    casters_.clear();
    skinned_.clear();
}

rt::Ref<Shader> MyShadowRenderer::bindObjectShader(platform::graphics4::Graphics* g) {
    return bindDepthOnly(g, objectShader, "object_shadow.vert", false);
}

rt::Ref<Shader> MyShadowRenderer::bindAnimatedObjectShader(platform::graphics4::Graphics* g) {
    return bindDepthOnly(g, animatedObjectShader, "animated_object_shadow.vert", true);
}

// Scripts find members by these strings, so they must stay when a C++ member is renamed.
// contentDigest and keepResult are not registered.
void MyShadowRenderer::reflect(rt::ClassBuilder<MyShadowRenderer>& c) {
    c.name("render.MyShadowRenderer")
        .parent<quonda::voxels::renderer::ShadowRenderer>()
        .ctor<rt::Dynamic>()
        .field("area", &MyShadowRenderer::area)
        .field("cascades", &MyShadowRenderer::cascades)
        .method("getTransformedBounds", &MyShadowRenderer::getTransformedBounds)
        .method("renderResult", &MyShadowRenderer::renderResult)
        .staticField("objectShader", &MyShadowRenderer::objectShader)
        .staticField("animatedObjectShader", &MyShadowRenderer::animatedObjectShader)
        .staticMethod("bindObjectShader", &MyShadowRenderer::bindObjectShader)
        .staticMethod("bindAnimatedObjectShader", &MyShadowRenderer::bindAnimatedObjectShader);
}

}  // namespace render
