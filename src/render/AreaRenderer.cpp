/*
 * Draws the transparent stage of one area view and supplies the copy and crop helpers that
 * full-screen passes share. Within a frame, renderTransparent draws particles of type 0 at once,
 * stamps the selection box into the stencil, and queues the remaining particles, the models and,
 * when switched on, the physics shapes. The queue is sorted back to front by getMinZ, the water
 * step runs, and the entries are then drawn on the graphics which that step returns. Culling reads
 * the chunk renderer's current transform, and the queue is emptied at the end for the next frame.
 * The programs built here are made on first use and kept in statics, so views share them.
 */
#include "render/AreaRenderer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "physics/Geometry.h"
#include "platform/Framebuffer.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Pair.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/renderer/shader/StencilData.h"
#include "quonda/voxels/renderer/SelectionRenderable.h"
#include "quonda/voxels/world/Model.h"
#include "render/DeferredRenderer.h"
#include "render/FrameOutput.h"
#include "render/IndirectRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/MyShadowRenderer.h"
#include "render/RenderCodes.h"
#include "render/RenderedArea.h"
#include "render/RenderedSelection.h"
#include "render/TModel.h"
#include "render/TParticles.h"
#include "render/TSelect.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/MapObj.h"
#include "runtime/ObjectMap.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using quonda::common::Bounds3D_Float;
using quonda::renderer::BlendMode;
using quonda::renderer::Camera;
using quonda::renderer::Mat4;
using quonda::renderer::shader::Shader;
using quonda::voxels::world::Model;

bool AreaRenderer::mergePasses = true;
AreaRenderer::ShaderRef AreaRenderer::ambientSunSplit[AreaRenderer::kSunSplits];
AreaRenderer::ShaderRef AreaRenderer::ambientMarks[4];
AreaRenderer::ShaderRef AreaRenderer::linesOverGeometry[2];
AreaRenderer::ShaderRef AreaRenderer::ambientSunWater;
AreaRenderer::ShaderRef AreaRenderer::ambientOpenSunAir, AreaRenderer::ambientOpenSunWater;
AreaRenderer::ShaderRef AreaRenderer::waterMark;
AreaRenderer::ShaderRef AreaRenderer::ambient, AreaRenderer::overlay, AreaRenderer::select, AreaRenderer::fxaa1,
    AreaRenderer::fxaa2, AreaRenderer::copy, AreaRenderer::selectStencil, AreaRenderer::ambientAir,
    AreaRenderer::ambientWater, AreaRenderer::fxaaBloom, AreaRenderer::copyBloom;
rt::Dynamic AreaRenderer::shadow_map;
// Working matrix of getScreenToWorld, one for all views: a later call may overwrite the result of
// an earlier one.
rt::Ref<Mat4> AreaRenderer::cache = rt::make<Mat4>();
int32_t AreaRenderer::MODE = 0;
void (*AreaRenderer::passDone)(const char*) = nullptr;
double AreaRenderer::linesMul = 2.0, AreaRenderer::linesPow = 2.0, AreaRenderer::linesFade = 0.9,
       AreaRenderer::linesDepth = 1.0;
rt::Dynamic AreaRenderer::lines;
double AreaRenderer::waveFrame = 0.0;
rt::Dynamic AreaRenderer::water, AreaRenderer::waterFinal, AreaRenderer::waterMask, AreaRenderer::waterMaskBlock,
    AreaRenderer::waterExit, AreaRenderer::waterBlockClear;
rt::Ref<rt::ArrayObj> AreaRenderer::waterBlock = rt::makeArray({rt::Dynamic(), rt::Dynamic()});
rt::Dynamic AreaRenderer::copyDepth, AreaRenderer::blockMask, AreaRenderer::uncopyDepth, AreaRenderer::halfSize,
    AreaRenderer::iconTextures, AreaRenderer::iconNormal, AreaRenderer::pack_specular;
rt::Dynamic AreaRenderer::packed_specular = rt::Dynamic(rt::make<rt::ObjectMap>());
// The reference is bound to a heap object that is not deleted, so the list stays usable while
// other statics are destroyed at exit.
rt::Ref<rt::ArrayObj>& AreaRenderer::packed = *new rt::Ref<rt::ArrayObj>(rt::make<rt::ArrayObj>());

namespace {

// Type 0 is drawn while gathering and stays out of the queue. Type 3 is queued like the other
// types but skips the distance test in particleInView.
constexpr int32_t kIndicator = 3, kNormalParticles = 0;

// The selection's box scaled onto the unit cube, then its own transform, then clip space.
Mat4& selectionMatrix() {
    // A single matrix reused by every call of renderSelection. It still holds the previous
    // selection's values on return, so the caller has to reset it before filling in single items.
    static rt::Ref<Mat4>& m = *new rt::Ref<Mat4>(rt::make<Mat4>());
    return *m;
}

bool emptyOnSomeAxis(const Bounds3D_Float& b) {
    // Written as negated comparisons so that a NaN extent counts as empty too. A flat box (min 2,
    // max 2) and an inverted one (min 3, max 1) are also empty, and one such axis is enough.
    return !(b.max_x - b.min_x > 0) || !(b.max_y - b.min_y > 0) || !(b.max_z - b.min_z > 0);
}

int32_t particleType(const rt::Dynamic& p) {
    // By name: Area.particles is an array scripts may push any object onto.
    const rt::Dynamic t = rt::readMember(p, "type", false);
    return t.isInt() ? t.asInt() : rt::toInt(t);
}

}  // namespace

AreaRenderer::AreaRenderer(const rt::Dynamic& area_, const rt::Ref<MainShader>& shaders,
                           const rt::Ref<DeferredRenderer>& deferred_)
    : transparent(rt::makeArray()), water_block(rt::makeArray()), waterModels(rt::makeArray()) {
    // Must come before createRenderer, which reads the area from this field and not from a
    // parameter.
    area = area_;
    if (!shaders) return;  // made empty by name; the fields are filled by hand
    renderer = createRenderer(shaders);
    // Taken from the shaders, so views made with the same MainShader share one indirect renderer.
    indirect = shaders->indirect;
    deferred = deferred_;
    if (!RenderedArea::of(area).renderedAtmosphere().isNull()) shadows = rt::make<MyShadowRenderer>(area);
}

// Makes a new renderer for the current area and hands it back without storing it; the constructor
// is what puts it in the field.
rt::Ref<MyChunkRenderer> AreaRenderer::createRenderer(const rt::Ref<MainShader>& shaders) {
    return rt::make<MyChunkRenderer>(area, shaders);
}

// ---- the transparent stage ----

namespace {

// The queue back to front by each entry's key, entries of equal keys kept in queue order,
// as a stable sort by transparentSort leaves them. The keys are read once, and the order is
// found in place and applied through kept scratch space: no allocation once warm, where a
// stable sort takes a buffer each frame. A NaN key (a degenerate view) counts as the
// nearest, so the order stays a total one.
void sortBackToFront(std::vector<rt::Dynamic>& q) {
    // A sort key with the entry's place in the queue. The place breaks ties, which gives the
    // unstable std::sort a stable result.
    struct Key {
        double z;
        uint32_t at;
    };
    // Both vectors are shared by all views and keep their capacity between frames. The function
    // must therefore not be entered again while a sort is running.
    static std::vector<Key>& keys = *new std::vector<Key>();
    static std::vector<rt::Dynamic>& sorted = *new std::vector<rt::Dynamic>();
    keys.clear();
    for (size_t i = 0; i < q.size(); ++i) {
        // Negative infinity puts a NaN key at the end of the order, where the nearest entries are
        // drawn. Left as NaN it would break the strict weak ordering that std::sort requires.
        const double z = rt::checkNotNull(q[i].as<Transparent>())->getMinZ();
        keys.push_back({std::isnan(z) ? -INFINITY : z, uint32_t(i)});
    }
    // Larger keys go first. Keys 5, 9, 5 at places 0, 1, 2 give the order 1, 0, 2: the 9 leads and
    // the two fives keep their queue order.
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b) { return a.z > b.z || (a.z == b.z && a.at < b.at); });
    sorted.clear();
    // Entries are moved, not copied, so q holds only emptied values until the swap below gives it
    // the sorted ones. The swap also leaves q's old buffer in sorted for the next call.
    for (const Key& k : keys) sorted.push_back(std::move(q[k.at]));
    q.swap(sorted);
    sorted.clear();  // only moved-from values: the queue's entries stay referenced once
}

}  // namespace

// Culls the area's particle systems and either draws or queues them. Those of type 0 go straight
// onto g, so g must be a begun pass, and they land beneath whatever the queue draws later.
void AreaRenderer::gatherParticles(Camera* camera, platform::graphics4::Graphics* g, double cutoffSq) {
    // Held: a particle's scripts may give the area another list meanwhile.
    const rt::Ref<rt::ArrayObj> list(RenderedArea::of(area).renderedParticles());
    if (!list) return;
    // The length is read again at each step because the script calls in the body may grow or
    // shrink the list. Holding p by value keeps the particle alive even if a script removes it.
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Dynamic p = list->items[static_cast<size_t>(i)];
        if (p.isNull()) rt::nullObjectReference();
        // By name: Area.particles is an array scripts may push any object onto. Held here: a script's getBounds
        // may hand back a box nothing else keeps.
        const rt::Dynamic box = rt::callMethod(p, "getBounds", rt::Args());
        auto* b = rt::checkNotNull(box.as<Bounds3D_Float>());
        // Boxes without volume are dropped before the view test, so an empty particle system costs
        // neither a draw nor a queue entry.
        if (emptyOnSomeAxis(*b)) continue;
        if (!particleInView(p, b, camera, cutoffSq)) continue;
        if (particleType(p) == kNormalParticles) {
            const rt::Dynamic args[] = {rt::Dynamic(this), rt::Dynamic(g), rt::Dynamic(camera),
                                        rt::Dynamic(BlendMode::PREMULTIPLIED_ALPHA())};
            rt::callMethod(p, "renderArea", rt::Args(args, 4));
        } else {
            // min_z is a static of the chunk renderer, shared by every view test. Keep this read
            // close behind the test of the same box, or the entry may be sorted by another box's
            // depth.
            rt::scratch(transparent).items.emplace_back(TParticles::get(p, MyChunkRenderer::min_z));
        }
    }
}

// Culls a list of models and queues the visible ones, as TSelect entries when selected and as
// TModel entries otherwise. A null list counts as empty. The renderer must exist, since its
// transform defines the view.
void AreaRenderer::gatherModels(rt::ArrayObj* list, bool selected, Camera* camera, double cutoffSq) {
    if (!list) return;
    MyChunkRenderer& r = *rt::checkNotNull(renderer.get());
    // Nothing here runs a script: the area's chunks and the view hold still through the loop.
    MyChunkRenderer::ViewTest view(area, r.trans.get());
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Ref<Model> m = list->items[static_cast<size_t>(i)].asRef<Model>();
        rt::checkNotNull(m.get());
        if (!MyChunkRenderer::isVisible(m->getRoot(), camera->x, camera->y, camera->z)) continue;
        // Has to precede the view test, which would otherwise cull by the box of an earlier pose
        // or place.
        if (m->bounds_dirty) m->updateBounds();
        // The model scales the frame's cutoff by its own factor. Both are squares, so the product
        // is one as well: a distance of 100 and a factor of 2 give 10000 * 4 = 40000, the square
        // of 200.
        if (!view.inView(m->bounds.get(), camera->x, camera->y, camera->z, cutoffSq * m->cutoffSq)) continue;
        if (selected)
            rt::scratch(transparent).items.emplace_back(TSelect::get(m, MyChunkRenderer::min_z));
        else
            rt::scratch(transparent).items.emplace_back(TModel::get(m, MyChunkRenderer::min_z));
    }
}

// Clears the water target unless that is already done, and returns the graphics to go on drawing
// with. That is g itself when nothing had to be cleared, and otherwise a new context of the normal
// target, begun again with the G-buffer's targets. The caller must draw on the returned graphics,
// because g's pass has been ended.
rt::Ref<platform::graphics4::Graphics> AreaRenderer::clearWaterOnce(platform::graphics4::Graphics* g) {
    DeferredRenderer& d = *rt::checkNotNull(deferred.get());
    if (d.water_cleared) return rt::Ref<platform::graphics4::Graphics>(g);
    // The flag sits on the deferred renderer, not on this view, because the water target it
    // describes belongs there too.
    d.water_cleared = true;
    // The G-buffer pass has to end before the pass on the water target begins, and that one has to
    // end before the G-buffer is begun again.
    Shader::end(g);
    auto wg = rt::checkNotNull(d.water.get())->get_g4();
    wg->begin();
    wg->clear(0xFF000000u, 1.0, std::nullopt);
    Shader::end(wg.get());
    auto ng = rt::checkNotNull(d.normal.get())->get_g4();
    DeferredRenderer::beginWith(ng.get(), d.targets.get());
    return ng;
}

void AreaRenderer::renderTransparent(Camera* camera, platform::graphics4::Graphics* g, const rt::Dynamic& selection,
                                     double cutoffSq) {
    rt::checkNotNull(camera);
    if (!transparent) transparent = rt::makeArray();
    // Comes before the selection stamp, so the particles drawn here at once are not affected by
    // the stencil values written below.
    gatherParticles(camera, g, cutoffSq);

    if (!selection.isNull()) {
        RenderedSelection* shown = RenderedSelection::of(selection);
        auto* b = rt::checkNotNull(shown ? shown->selectedBounds() : nullptr);
        // A selection without volume leaves the stencil untouched, and its program is not even
        // built for it.
        if (!emptyOnSomeAxis(*b)) {
            if (!selectStencil) {
                selectStencil = rt::make<Shader>(
                    platform::Shaders::vertex("select.vert"), platform::Shaders::fragment("select.frag"),
                    quonda::renderer::shader::SolidColorShader2DAlpha::getStructure(), codes::LESS);
                // With depth and colour writes off, the box changes nothing but the stencil. The
                // test lets a pixel through while its value differs from 1 and then replaces it,
                // so overlapping bars mark a pixel once.
                selectStencil->depthWrite = false;
                selectStencil->colorWrite = 0;
                selectStencil->stencil = rt::make<quonda::renderer::shader::StencilData>(
                    codes::NOT_EQUAL, 1, codes::REPLACE, codes::KEEP, codes::KEEP);
            }
            // The static is also reachable by name from scripts, so a local reference keeps the
            // program alive through the draw.
            const ShaderRef stamp = selectStencil;
            stamp->bind(g, BlendMode::NONE().get());
            renderSelection(g, stamp.get(), selection, camera);
        }
    }

    gatherModels(RenderedArea::of(area).renderedTransparent(), false, camera, cutoffSq);
    // Selected models are queued after the plain ones. Where a TSelect and a TModel entry have
    // equal keys, the sort keeps this order and the selected one is drawn on top.
    gatherModels(RenderedArea::of(area).renderedSelected(), true, camera, cutoffSq);
    if (showPhysics) gatherShapes(camera, cutoffSq);

    // Held here: the scripts that run while the queue fills and draws may clear the field.
    const rt::Ref<rt::ArrayObj> queue(&rt::scratch(transparent));
    auto& q = queue->items;
    if (q.size() > 1) sortBackToFront(q);
    if (passDone) passDone("transparent queue");

    rt::Ref<platform::graphics4::Graphics> current(g);
    // Reset for each frame before the choice below. The branch without water meshes does not touch
    // it, so a dry frame ends with false.
    waterDrawn = false;
    if (waterModels && waterModels->length() > 0) {
        // Both branches may end g's pass and begin another, so from here on the entries are drawn
        // with current and not with g.
        current = renderWater(g, camera);
    } else {
        current = clearWaterOnce(g);
    }
    // Index loop over a copy-free view: an entry's draw may not change the queue.
    for (size_t i = 0; i < q.size(); ++i) rt::checkNotNull(q[i].as<Transparent>())->render(this, current.get(), camera);

    // The queue's entries came from these pools, so the pools are cleared only after the last
    // draw. Clearing the queue then drops its references, and the next frame starts empty.
    TParticles::clearPool();
    TModel::clearPool();
    TSelect::clearPool();
    q.clear();
}

int32_t AreaRenderer::transparentSort(const rt::Dynamic& a, const rt::Dynamic& b) {
    // The same order as sortBackToFront, as a comparator for scripts. With a at 2 and b at 5, d is
    // 3 and the result 1, so the farther b goes first. If either key is NaN, both comparisons fail
    // and the result is 0.
    const double d =
        rt::checkNotNull(b.as<Transparent>())->getMinZ() - rt::checkNotNull(a.as<Transparent>())->getMinZ();
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

bool AreaRenderer::particleInView(const rt::Dynamic& particles, Bounds3D_Float* bounds, Camera* camera,
                                  double cutoffSq) {
    MyChunkRenderer& r = *rt::checkNotNull(renderer.get());
    // Indicators are tested against the view alone, without area, camera position or cutoff, so
    // distance does not hide them. That is also why the camera is checked for null only after this
    // line.
    if (particleType(particles) == kIndicator) return MyChunkRenderer::inView_(r.trans.get(), bounds);
    rt::checkNotNull(camera);
    return MyChunkRenderer::inView(area, r.trans.get(), bounds, camera->x, camera->y, camera->z, cutoffSq);
}

// The shader must already be bound on g, since this sets only its transform and draws. It fails on
// a null check when the selection has no box or no box transform.
void AreaRenderer::renderSelection(platform::graphics4::Graphics* g, Shader* shader, const rt::Dynamic& selection,
                                   Camera* camera) {
    rt::checkNotNull(shader);
    rt::checkNotNull(camera);
    RenderedSelection* shown = RenderedSelection::of(selection);
    const auto& b = *rt::checkNotNull(shown ? shown->selectedBounds() : nullptr);
    auto* boxTransform = rt::checkNotNull(shown ? shown->selectedBoundsTransform() : nullptr);
    Mat4& m = selectionMatrix();
    m.identity();
    auto& e = *m.matrix;
    // Items 12 to 14 hold the translation and items 0, 5 and 10 the scale, so the cube's corner 0
    // lands on min and its corner 1 on max. With x from 2 to 5, item 12 is 2 and item 0 is 3, and
    // x = 1 maps to 3 + 2 = 5.
    e.items[12] = b.min_x, e.items[13] = b.min_y, e.items[14] = b.min_z;
    e.items[0] = b.max_x - b.min_x, e.items[5] = b.max_y - b.min_y, e.items[10] = b.max_z - b.min_z;
    // The order matters: the box is first placed by the selection's own transform, and the
    // camera's is applied to that result.
    m.multiplyThis(boxTransform->matrix);
    m.multiplyThis(camera->getTransform()->matrix);
    shader->uniformMatrix4(g, rt::String("transform"), &m);
    quonda::voxels::renderer::SelectionRenderable::get()->render(g);
}

// ---- full-screen helpers ----

void AreaRenderer::screenCrop(const rt::Dynamic& rect, double width, double height, float out[4]) {
    // By name: the crop is a rectangle a script or the screen above hands in.
    const double x = rt::toInt(rt::readMember(rect, "x", false)), y = rt::toInt(rt::readMember(rect, "y", false));
    const double w = rt::toInt(rt::readMember(rect, "width", false)),
                 h = rt::toInt(rt::readMember(rect, "height", false));
    // The result is a scale and an offset for a quad spanning -1 to 1; y is negated because pixel
    // rows count downwards. On an 800 x 600 output, the rectangle x 400, y 0, 400 x 300 gives the
    // scales 0.5 and 0.5 and the offsets 0.5 and 0.5, the upper right quarter. The full output
    // gives 1, 1, 0, 0.
    const double sx = w / width, sy = h / height;
    out[0] = float(sx);
    out[1] = float(sy);
    out[2] = float(2 * x / width - 1 + sx);
    out[3] = float(-(2 * y / height - 1 + sy));
}

void AreaRenderer::setScreenCrop(const rt::Dynamic& output, const rt::Dynamic& rect) {
    float c[4];
    const rt::Ref<FrameOutput> out = FrameOutput::of(output);
    screenCrop(rect, out->width, out->height, c);
    // The uniform goes to whichever program is bound at this moment, so the pass has to bind its
    // own before calling this.
    rt::checkNotNull(Shader::bound.get());
    Shader::current->uniform4f(out->graphics().get(), rt::String("screenCrop"), c[0], c[1], c[2], c[3]);
}

void AreaRenderer::bindCopy(const rt::Dynamic& output, platform::Image* source,
                            quonda::renderer::Mat4base* colorTransform, BlendMode* blend, bool linear,
                            const rt::Dynamic& rect) {
    // The output's graphics is fetched here and not handed back, so this form suits callers that
    // draw on that same graphics. Others use bindCopyOn.
    const auto g = FrameOutput::of(output)->graphics();
    bindCopyOn(g.get(), output, source, colorTransform, blend, linear, rect);
}

void AreaRenderer::bindCopyOn(platform::graphics4::Graphics* g, const rt::Dynamic& output, platform::Image* source,
                              quonda::renderer::Mat4base* colorTransform, BlendMode* blend, bool linear,
                              const rt::Dynamic& rect) {
    if (!copy)
        copy = rt::make<Shader>(platform::Shaders::vertex("screenquad.vert"), platform::Shaders::fragment("copy.frag"),
                                quonda::renderer::shader::SolidColorShader2D::getStructure());
    const ShaderRef shader = copy;
    bindCopyWith(shader.get(), g, output, source, colorTransform, blend, linear, rect);
}

void AreaRenderer::bindCopyWith(Shader* shader, platform::graphics4::Graphics* g, const rt::Dynamic& output,
                                platform::Image* source, quonda::renderer::Mat4base* colorTransform, BlendMode* blend,
                                bool linear, const rt::Dynamic& rect) {
    rt::checkNotNull(shader);
    rt::checkNotNull(g);
    // Binding comes first because the uniforms below are set on the bound program.
    shader->bind(g, blend);
    shader->uniformImage(g, rt::String("colorTexture"), source, true, linear, false);
    // The y scale follows the platform's direction of render targets, the same condition under
    // which getScreenToWorld leaves its matrix unflipped.
    shader->uniform4f(g, rt::String("crop"), 0.5, platform::Image::renderTargetsInvertedY() ? 0.5 : -0.5, 0.5, 0.5);
    // Scale 1 and offset 0 cover the whole target. They are sent even without a rectangle, because
    // the program is shared and could still hold the crop of an earlier copy. In that case the
    // output is not looked at.
    float c[4] = {1, 1, 0, 0};
    if (!rect.isNull()) {
        const rt::Ref<FrameOutput> out = FrameOutput::of(output);
        screenCrop(rect, out->width, out->height, c);
    }
    shader->uniform4f(g, rt::String("screenCrop"), c[0], c[1], c[2], c[3]);
    shader->uniformMatrix4Transposed(g, rt::String("colorTransform"), colorTransform);
}

Mat4* AreaRenderer::getScreenToWorld(Camera* camera) {
    rt::Ref<Mat4> inverse = rt::checkNotNull(camera)->getInverse();
    // Here the camera's own inverse is returned, not a copy, so callers must treat the result as
    // read-only.
    if (platform::Image::renderTargetsInvertedY()) return inverse.get();
    Mat4& out = rt::scratch(cache);
    // Copied first so that the sign change below does not reach the camera's inverse.
    quonda::renderer::Mat4base::setMatrix(out.matrix, inverse->matrix);
    // Items 4 to 7 are the ones multiplied by y. With them negated, a screen y of 0.25 gives the
    // point that the camera's inverse gives for -0.25.
    for (int i = 4; i < 8; ++i) out._set(i, -out._get(i));
    return &out;
}

// Images stay as they are: the loader already gives the engine's alpha form.
rt::Dynamic AreaRenderer::setPremultiply(const rt::Dynamic&) {
    // The result is a null value whatever the argument, so a caller must go on using the image it
    // passed in.
    return rt::Dynamic();
}

// Registers the members that scripts can reach by name. The quoted strings are the names they look
// up, so a C++ member may be renamed as long as its string stays. Debug and benchmark hooks such
// as mergePasses and passDone are not listed and remain native.
void AreaRenderer::reflect(rt::ClassBuilder<AreaRenderer>& c) {
    c.name("AreaRenderer")
        .ctor<rt::Dynamic, rt::Ref<MainShader>, rt::Ref<DeferredRenderer>>()
        .field("area", &AreaRenderer::area)
        .field("renderer", &AreaRenderer::renderer)
        .field("indirect", &AreaRenderer::indirect)
        .field("deferred", &AreaRenderer::deferred)
        .field("shadows", &AreaRenderer::shadows)
        .field("showPhysics", &AreaRenderer::showPhysics)
        .field("transparent", &AreaRenderer::transparent)
        .field("water_block", &AreaRenderer::water_block)
        .field("waterModels", &AreaRenderer::waterModels)
        .method("createRenderer", &AreaRenderer::createRenderer)
        .method("render", &AreaRenderer::render)
        .method("renderMasks", &AreaRenderer::renderMasks)
        .method("particleInView", &AreaRenderer::particleInView)
        .method("renderSelection", &AreaRenderer::renderSelection)
        .method("renderTransparent", &AreaRenderer::renderTransparent)
        .method("renderWater", &AreaRenderer::renderWater)
        .method("renderWaterBlock", &AreaRenderer::renderWaterBlock)
        .staticMethod("drawLines", &AreaRenderer::drawLines)
        .staticMethod("renderIcon", &AreaRenderer::renderIcon)
        .staticMethod("getIconTexture", &AreaRenderer::getIconTexture)
        .staticMethod("clearIconTextures", &AreaRenderer::clearIconTextures)
        .staticMethod("geomToRenderable", &AreaRenderer::geomToRenderable)
        .staticField("ambient", &AreaRenderer::ambient)
        .staticField("lines", &AreaRenderer::lines)
        .staticField("copy", &AreaRenderer::copy)
        .staticField("fxaa1", &AreaRenderer::fxaa1)
        .staticField("fxaa2", &AreaRenderer::fxaa2)
        .staticField("overlay", &AreaRenderer::overlay)
        .staticField("halfSize", &AreaRenderer::halfSize)
        .staticField("MODE", &AreaRenderer::MODE)
        .staticField("cache", &AreaRenderer::cache)
        .staticField("linesMul", &AreaRenderer::linesMul)
        .staticField("linesPow", &AreaRenderer::linesPow)
        .staticField("linesFade", &AreaRenderer::linesFade)
        .staticField("linesDepth", &AreaRenderer::linesDepth)
        .staticField("waterBlock", &AreaRenderer::waterBlock)
        .staticField("waveFrame", &AreaRenderer::waveFrame)
        .staticField("water", &AreaRenderer::water)
        .staticField("waterFinal", &AreaRenderer::waterFinal)
        .staticField("waterMask", &AreaRenderer::waterMask)
        .staticField("waterMaskBlock", &AreaRenderer::waterMaskBlock)
        .staticField("waterExit", &AreaRenderer::waterExit)
        .staticField("waterBlockClear", &AreaRenderer::waterBlockClear)
        .staticField("select", &AreaRenderer::select)
        .staticField("selectStencil", &AreaRenderer::selectStencil)
        .staticField("copyDepth", &AreaRenderer::copyDepth)
        .staticField("blockMask", &AreaRenderer::blockMask)
        .staticField("uncopyDepth", &AreaRenderer::uncopyDepth)
        .staticField("shadow_map", &AreaRenderer::shadow_map)
        .staticField("pack_specular", &AreaRenderer::pack_specular)
        .staticField("packed_specular", &AreaRenderer::packed_specular)
        .staticField("iconTextures", &AreaRenderer::iconTextures)
        .staticField("iconNormal", &AreaRenderer::iconNormal)
        .staticField("packed", &AreaRenderer::packed)
        .staticMethod("getScreenToWorld", &AreaRenderer::getScreenToWorld)
        .staticMethod("transparentSort", &AreaRenderer::transparentSort)
        .staticMethod("setScreenCrop", &AreaRenderer::setScreenCrop)
        .staticMethod("bindCopy", &AreaRenderer::bindCopy)
        .staticMethod("packSpecular", &AreaRenderer::packSpecular)
        .staticMethod("setPremultiply", &AreaRenderer::setPremultiply);
}

}  // namespace render
