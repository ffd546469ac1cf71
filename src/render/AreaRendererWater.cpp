// The water passes of the transparent stage: surface flags and normals, the corrections of
// water-blocking models, the composition of colour, absorption and bubbles, and the surface
// normals handed to the lighting.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/FramePass.h"
#include "render/LightManager.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderCodes.h"
#include "render/RenderHost.h"
#include "render/RenderedArea.h"
#include "render/WaterCover.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace render {

using platform::Image;
using platform::graphics4::Graphics;
using quonda::renderer::BlendMode;
using quonda::renderer::Camera;
using quonda::renderer::Color;
using quonda::renderer::Point;
using quonda::renderer::shader::Shader;
using quonda::voxels::world::Model;

namespace {

// Marked pixels up to this fraction of the view are found in the mark, read back, rather
// than drawn over all the tiles the water's boxes reach.
constexpr int64_t kFewMarks = 16;

double fraction(double v) {
    return v - std::floor(v);
}

rt::Ref<Shader> waterSurfaceShader(rt::Dynamic& slot) {
    if (auto* s = slot.as<Shader>()) return rt::Ref<Shader>(s);
    auto s = rt::make<Shader>(platform::Shaders::vertex("water.vert"), platform::Shaders::fragment("water.frag"),
                              quonda::renderer::shader::SolidColorShader2DAlpha::getStructure(), codes::LESS);
    s->cullMode = codes::CULL_NONE;
    s->depthClip = false;
    slot = rt::Dynamic(s);
    return s;
}

void bindFlagAndDepth(Shader& s, Graphics* g, DeferredRenderer& d) {
    s.uniformImageDepth(g, rt::String("waterDepth"), d.water.get());
    s.uniformImage(g, rt::String("waterFlag"), d.water.get(), true, false, false);
}

}  // namespace

// What the water passes of one frame share, from step to step.
struct AreaRenderer::WaterFrame {
    WaterFrame(Camera* camera, rt::Ref<DeferredRenderer> deferredHeld, rt::Dynamic areaHeld)
        : camera(camera),
          deferredHeld(std::move(deferredHeld)),
          d(*rt::checkNotNull(this->deferredHeld.get())),
          areaHeld(std::move(areaHeld)),
          shown(RenderedArea::of(this->areaHeld)) {}

    Camera* camera;
    // Held: a mod's water model drawn by name may clear the field.
    const rt::Ref<DeferredRenderer> deferredHeld;
    DeferredRenderer& d;
    // Held too: a mod's model may give the view another area.
    const rt::Dynamic areaHeld;
    RenderedArea& shown;
    double p14 = 0, p6 = 0;
    rt::Ref<Graphics> cur;
    // The cover holds for the meshes gathered with it, seen with the matrix it was made with.
    WaterCover cover;
    // The meshes drawn directly, kept to mark their pixels again.
    std::vector<rt::Dynamic> surfaces;
    // False once a mod's model drew a surface: its pixels cannot be marked again.
    bool markable = true;
    // A water-blocking model is in view.
    bool blocked = false;
    rt::ArrayObj* animated = nullptr;
    // The colour pass, and whether it draws behind the marks.
    rt::Ref<Shader> colour;
    bool marked = false;
};

rt::Ref<Graphics> AreaRenderer::renderWater(Graphics* g, Camera* camera) {
    rt::checkNotNull(camera);
    WaterFrame w(camera, deferred, area);
    camera->updateView();
    FramePass::unproject(camera, w.p14, w.p6);
    waterDrawn = true;
    w.cur = FramePass::switchTo(g, w.d.water.get(), nullptr);
    drawWaterSurfaces(w);
    gatherWaterBlockers(w);
    if (!markWaterSurfaces(w)) return skipHiddenWater(w.cur.get(), w.d);
    correctFlagsByBlockers(w);
    drawWaterColour(w);
    passWaterNormals(w);
    // Kept for the lighting's pass of the pixels seen through water, which are flagged ones.
    waterCover = std::move(w.cover);
    return FramePass::switchTo(w.cur.get(), w.d.normal.get(), w.d.targets.get());
}

// The surfaces write flag, wave normal and depth into the water target.
void AreaRenderer::drawWaterSurfaces(WaterFrame& w) {
    Graphics* cur = w.cur.get();
    w.d.water_cleared = false;
    cur->clear(0xFF000000u, 1.0, std::nullopt);
    const rt::Ref<Shader> ws = waterSurfaceShader(water);
    ws->bind(cur, BlendMode::NONE().get());
    ws->uniformMatrix4(cur, rt::String("transform"), w.camera->transform.get());
    if (Image* wave = RenderHost::frameImage(w.shown.renderedWaves())) {
        const Point& speed = *rt::checkNotNull(w.shown.renderedWaveSpeed());
        const Point& scale = *rt::checkNotNull(w.shown.renderedWaveScale());
        ws->uniformImage(cur, rt::String("wave"), wave, false, true, false);
        ws->uniform4f(cur, rt::String("waveParams1"), fraction(waveFrame * speed.x), fraction(waveFrame * speed.y),
                      scale.x, scale.y);
        ws->uniform4f(cur, rt::String("waveParams2"), fraction(waveFrame * speed.z), fraction(waveFrame * speed.w),
                      scale.z, scale.w);
    } else {
        // An empty unit rather than whatever a pass before left on it, which differs by frame.
        ws->uniformImage(cur, rt::String("wave"), nullptr, false, true, false);
    }
    w.cover = std::move(waterCover);
    waterCover.addAll();
    {
        double vp[16];
        const quonda::renderer::Mat4& seen = *rt::checkNotNull(w.camera->transform.get());
        for (int32_t i = 0; i < 16; ++i) vp[i] = seen._get(i);
        if (!w.cover.madeWith(vp) || !waterModels || waterModels->items.size() != waterCovered) w.cover.addAll();
    }
    // Held here and walked by index: a mod's model drawn by name may change or clear the list.
    // A mod's model is drawn once, and leaves the colour pass unmarked.
    if (const rt::Ref<rt::ArrayObj> list = waterModels) {
        for (size_t i = 0; i < list->items.size(); ++i) {
            const rt::Dynamic m = list->items[i];
            ++MyChunkRenderer::models;
            // By name: a model a mod put in the list; chunk water meshes are drawn directly.
            if (auto* r = m.as<quonda::renderer::IRenderable>()) {
                r->render(cur);
                w.surfaces.push_back(m);
            } else {
                w.markable = false;
                const rt::Dynamic args[] = {rt::Dynamic(w.cur)};
                rt::callMethod(m, "render", rt::Args(args, 1));
            }
        }
        list->items.clear();
    }
    if (passDone) passDone("water surfaces");
}

// The water-blocking models in view, which may change the flags.
void AreaRenderer::gatherWaterBlockers(WaterFrame& w) {
    if (!water_block) water_block = rt::makeArray();
    if (!MyChunkRenderer::animated_models) MyChunkRenderer::animated_models = rt::makeArray();
    w.animated = MyChunkRenderer::animated_models.get();
    rt::checkNotNull(renderer.get())
        ->getModels(RenderedArea::of(area).renderedWaterBlock(), water_block.get(), w.animated, w.camera->x,
                    w.camera->y, w.camera->z);
    w.blocked = water_block->length() > 0 || w.animated->length() > 0;
}

// The colour pass draws behind an equal test on the marks of the pixels it can change.
// False when no surface shows and no pixel is under water: the passes after would change
// nothing, and the frame goes on as one without water.
bool AreaRenderer::markWaterSurfaces(WaterFrame& w) {
    w.colour = FramePass::screenShader(waterFinal, "water_final.frag", codes::EQUAL);
    w.marked = w.markable && mergePasses && w.colour->depthMode == codes::EQUAL && !w.colour->depthWrite;
    if (!w.marked) return true;
    const int64_t count = markWater(w.cur, w.d, w.camera, w.surfaces, !w.blocked);
    if (count == 0) {
        if (passDone) passDone("water marks");
        return false;
    }
    // A few pixels marked (a sliver of water seen past the ground, or a pixel the mesh
    // leaves open): the passes after draw on their tiles alone, found in the mark. The
    // marks hold every pixel those passes change unless a blocking model is in view.
    const Image& mark = *w.d.waterMark();
    if (!w.blocked && count > 0 && count <= int64_t(mark.get_width()) * mark.get_height() / kFewMarks) {
        std::vector<uint16_t> pixels;
        if (w.cur->readDepth(pixels)) w.cover.keepMarked(mark.get_width(), mark.get_height(), pixels);
    }
    if (passDone) passDone("water marks");
    return true;
}

// The water-blocking models correct the flags.
void AreaRenderer::correctFlagsByBlockers(WaterFrame& w) {
    DeferredRenderer& d = w.d;
    rt::Ref<Graphics>& cur = w.cur;
    cur = FramePass::switchTo(cur.get(), d.water_block.get(), d.blockTargets.get());
    cur->clear(0xFF000000u, std::nullopt, std::nullopt);
    if (w.blocked) {
        // The blocking models mark pixels under water of their own, which no water box bounds.
        w.cover.addAll();
        if (water_block->length() > 0) renderWaterBlock(cur.get(), w.camera, water_block.get(), 0);
        if (w.animated->length() > 0) renderWaterBlock(cur.get(), w.camera, w.animated, 1);

        cur = FramePass::switchTo(cur.get(), d.water_block.get(), nullptr);
        const rt::Ref<Shader> mb = FramePass::screenShader(waterMaskBlock, "water_mask_block.frag");
        mb->bind(cur.get(), BlendMode::ADD().get());
        mb->uniformImage(cur.get(), rt::String("waterMask"), d.water_mask.get(), true, false, false);
        bindFlagAndDepth(*mb, cur.get(), d);
        mb->uniform2f(cur.get(), rt::String("unproject"), w.p14, w.p6);
        mb->uniformImageDepth(cur.get(), rt::String("depthTex"), d.normal.get());
        FramePass::fullScreen(mb.get(), cur.get());
        FramePass::drawScreenQuad(cur.get());

        cur = FramePass::switchTo(cur.get(), d.water.get(), nullptr);
        if (!waterMask.as<Shader>())
            FramePass::screenShader(waterMask, "water_mask.frag", codes::NOT_EQUAL)->colorWrite = 1;
        const rt::Ref<Shader> wm = waterMask.asRef<Shader>();
        wm->bind(cur.get(), BlendMode::NONE().get());
        wm->uniformImage(cur.get(), rt::String("waterMask"), d.water_mask.get(), true, false, false);
        wm->uniformImage(cur.get(), rt::String("waterBlock"), d.water_block.get(), true, false, false);
        wm->uniformImageDepth(cur.get(), rt::String("depthTex"), d.normal.get());
        wm->uniform2f(cur.get(), rt::String("unproject"), w.p14, w.p6);
        FramePass::fullScreen(wm.get(), cur.get());
        FramePass::drawScreenQuad(cur.get());
    }
    if (passDone) passDone("water blockers");
}

// Colour, absorption and bubbles, behind an equal test on the marked pixels.
void AreaRenderer::drawWaterColour(WaterFrame& w) {
    DeferredRenderer& d = w.d;
    rt::Ref<Graphics>& cur = w.cur;
    Shader& fs = *w.colour;
    cur = FramePass::switchTo(cur.get(), d.color.get(), d.texTargets.get());
    fs.bind(cur.get(), BlendMode::INV_ALPHA().get());
    FramePass::fullScreen(&fs, cur.get());
    bindFlagAndDepth(fs, cur.get(), d);
    fs.uniformImage(cur.get(), rt::String("waterBlock"), d.water_block.get(), true, false, false);
    fs.uniformImageDepth(cur.get(), rt::String("depthTex"), d.normal.get());
    fs.uniform3f(cur.get(), rt::String("unproject"), w.p14, w.p6, w.shown.renderedBubbleStrength());
    if (Image* bubbles = RenderHost::frameImage(w.shown.renderedBubbles())) {
        const double t = LightManager::dust_ct;
        const double size = w.shown.renderedBubbleSize();
        const quonda::renderer::Basis& basis = *rt::checkNotNull(w.camera->rotation.get());
        const Point& v = *rt::checkNotNull(basis.v.get());
        const Point& u = *rt::checkNotNull(basis.w.get());
        const double uy = v.z * u.x - v.x * u.z;  // (v x w).y
        const double pi = std::numbers::pi;
        const double k = Image::renderTargetsInvertedY() ? 1 : -1;
        const double a = 0.25 * std::sin(t * pi * 2 * 1.77) + std::atan2(-v.y, -uy) * 3 * size / pi;
        // A basis scripts left unnormalised would give asin a value past 1.
        const double b = 1.77 * t + k * std::asin(std::clamp(-u.y, -1.0, 1.0)) * 3 * size / pi;
        fs.uniformImage(cur.get(), rt::String("dust"), bubbles, false, true, false);
        fs.uniform4f(cur.get(), rt::String("dustParams"), size * w.camera->aspect, size, a, b);
    } else {
        // An empty unit rather than whatever a pass before left on it, which differs by frame.
        fs.uniformImage(cur.get(), rt::String("dust"), nullptr, false, true, false);
    }
    const Color& wc = *rt::checkNotNull(w.shown.renderedWaterColor());
    const Color& sc = *rt::checkNotNull(w.shown.renderedWaterSurface());
    fs.uniform4f(cur.get(), rt::String("waterColor"), wc.r, wc.g, wc.b, -wc.a);
    fs.uniform4f(cur.get(), rt::String("surfaceColor"), sc.r, sc.g, sc.b, -sc.a);
    // Both passes discard every pixel without a water flag: drawn only where one can be.
    w.cover.drawOver(cur.get(), [&] { FramePass::drawScreenQuad(cur.get()); });
    if (w.marked) d.color->setDepthStencilFrom(nullptr);
    if (passDone) passDone("water colour");
}

// The surface normals go to the lighting.
void AreaRenderer::passWaterNormals(WaterFrame& w) {
    DeferredRenderer& d = w.d;
    rt::Ref<Graphics>& cur = w.cur;
    cur = FramePass::switchTo(cur.get(), d.normal.get(), nullptr);
    const rt::Ref<Shader> xs = FramePass::screenShader(waterExit, "water_exit.frag", codes::LESS);
    xs->bind(cur.get(), BlendMode::ALPHA().get());
    bindFlagAndDepth(*xs, cur.get(), d);
    xs->uniformImage(cur.get(), rt::String("colorTex"), d.color.get(), true, false, false);
    FramePass::fullScreen(xs.get(), cur.get());
    w.cover.drawOver(cur.get(), [&] { FramePass::drawScreenQuad(cur.get()); });
    if (passDone) passDone("water exit");
}

// The lists are emptied as the passes would. The water target keeps the flags of surfaces
// seen from above behind the scene, which no pass after reads as water, and no flag of a
// pixel under water: the frame's later passes draw it as one without water.
rt::Ref<Graphics> AreaRenderer::skipHiddenWater(Graphics* g, DeferredRenderer& d) {
    d.color->setDepthStencilFrom(nullptr);
    water_block->items.clear();
    MyChunkRenderer::animated_models->items.clear();
    waterDrawn = false;
    return FramePass::switchTo(g, d.normal.get(), d.targets.get());
}

// The colour program runs its whole length even on the pixels it discards; a depth test in
// front of it skips them. The surfaces drawn again mark the pixels the colour pass can change
// into a depth of their own (the ones it reads are all sampled there), which colour then draws
// with: every pixel under water, and those whose surface, seen from above, lies in front of
// the scene.
int64_t AreaRenderer::markWater(rt::Ref<Graphics>& cur, DeferredRenderer& d, Camera* camera,
                                const std::vector<rt::Dynamic>& surfaces, bool sceneHides) {
    Image* mark = d.waterMark();
    cur = FramePass::switchTo(cur.get(), mark, nullptr);
    cur->clear(std::nullopt, 1.0, std::nullopt);
    if (!waterMark) {
        waterMark = rt::make<Shader>(platform::Shaders::vertex("water.vert"),
                                     FramePass::variantProgram("water.frag", "#define MARK\n"),
                                     quonda::renderer::shader::SolidColorShader2DAlpha::getStructure());
        waterMark->depthWrite = true;
        waterMark->colorWrite = 0;
        waterMark->cullMode = codes::CULL_NONE;
        waterMark->depthClip = false;
    }
    const rt::Ref<Shader> ms = waterMark;
    ms->bind(cur.get(), BlendMode::NONE().get());
    ms->uniformMatrix4(cur.get(), rt::String("transform"), camera->transform.get());
    bindFlagAndDepth(*ms, cur.get(), d);
    ms->uniformImageDepth(cur.get(), rt::String("depthTex"), d.normal.get());
    ms->uniform3f(cur.get(), rt::String("markParams"), 1.0 / mark->get_width(), 1.0 / mark->get_height(),
                  sceneHides ? 1.0 : 0.0);
    cur->beginSampleCount();
    for (const rt::Dynamic& m : surfaces)
        rt::checkNotNull(m.as<quonda::renderer::IRenderable>())->render(cur.get());
    const int64_t count = cur->endSampleCount();
    d.color->setDepthStencilFrom(mark);
    return count;
}

void AreaRenderer::renderWaterBlock(Graphics* g, Camera* camera, rt::ArrayObj* models, int32_t animated) {
    rt::checkNotNull(g);
    rt::checkNotNull(camera);
    rt::checkNotNull(models);
    if (animated != 0 && animated != 1) rt::throwError("renderWaterBlock: animated must be 0 or 1");
    if (!waterBlock || waterBlock->length() < 2) waterBlock = rt::makeArray({rt::Dynamic(), rt::Dynamic()});
    rt::Dynamic& slot = waterBlock->items[size_t(animated)];
    if (!slot.as<Shader>())
        slot = rt::Dynamic(
            rt::make<Shader>(platform::Shaders::vertex(animated == 1 ? "animated_object.vert" : "object.vert"),
                             platform::Shaders::fragment("water_block.frag"),
                             quonda::voxels::world::ObjectRenderable::getFormat(animated == 1)));
    const rt::Ref<Shader> s = slot.asRef<Shader>();
    DeferredRenderer& d = *rt::checkNotNull(deferred.get());
    s->bind(g, BlendMode::ADD().get());
    camera->updateView();
    s->uniformMatrix4(g, rt::String("transform"), camera->transform.get());
    bindFlagAndDepth(*s, g, d);
    s->uniformImageDepth(g, rt::String("depthTex"), d.normal.get());
    double p14 = 0, p6 = 0;
    FramePass::unproject(camera, p14, p6);
    s->uniform4f(g, rt::String("unproject"), p14, p6, 1.0 / d.water->get_width(), 1.0 / d.water->get_height());
    for (const rt::Dynamic& v : models->items) {
        Model& m = *rt::checkNotNull(v.as<Model>());
        s->uniformMatrix4(g, rt::String("objectTransform"), m.transform.get());
        if (m.animation && m.animation->matrices) {
            if (rt::Ref<Image> bones = m.animation->matrices->getImage()) {
                s->uniformImage(g, rt::String("matrices"), bones.get(), true, false, false);
                s->uniform2f(g, rt::String("matrix_array_texture_scale"), 1.0 / bones->get_realWidth(),
                             1.0 / bones->get_realHeight());
            }
        }
        ++MyChunkRenderer::models;
        auto* look = rt::checkNotNull(m.renderable.get());
        auto* mesh = rt::checkNotNull(look->renderable.get());
        rt::checkNotNull(mesh->renderable.get())->render(g);
    }
    models->items.clear();
}

}  // namespace render
