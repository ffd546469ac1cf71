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
#include "render/GameRoot.h"
#include "render/LightManager.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderCodes.h"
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

rt::Ref<Graphics> AreaRenderer::renderWater(Graphics* g, Camera* camera) {
    rt::checkNotNull(camera);
    // Held: a mod's water model drawn by name may clear the field.
    const rt::Ref<DeferredRenderer> deferredHeld = deferred;
    DeferredRenderer& d = *rt::checkNotNull(deferredHeld.get());
    // Held too: a mod's model may give the view another area.
    const rt::Dynamic areaHeld = area;
    RenderedArea& shown = RenderedArea::of(areaHeld);
    camera->updateView();
    double p14 = 0, p6 = 0;
    FramePass::unproject(camera, p14, p6);
    waterDrawn = true;

    // 1 to 4: the surfaces write flag, wave normal and depth.
    rt::Ref<Graphics> cur = FramePass::switchTo(g, d.water.get(), nullptr);
    d.water_cleared = false;
    cur->clear(0xFF000000u, 1.0, std::nullopt);
    const rt::Ref<Shader> ws = waterSurfaceShader(water);
    ws->bind(cur.get(), BlendMode::NONE().get());
    ws->uniformMatrix4(cur.get(), rt::String("transform"), camera->transform.get());
    if (Image* wave = GameRoot::frameImage(shown.renderedWaves())) {
        const Point& speed = *rt::checkNotNull(shown.renderedWaveSpeed());
        const Point& scale = *rt::checkNotNull(shown.renderedWaveScale());
        ws->uniformImage(cur.get(), rt::String("wave"), wave, false, true, false);
        ws->uniform4f(cur.get(), rt::String("waveParams1"), fraction(waveFrame * speed.x),
                      fraction(waveFrame * speed.y), scale.x, scale.y);
        ws->uniform4f(cur.get(), rt::String("waveParams2"), fraction(waveFrame * speed.z),
                      fraction(waveFrame * speed.w), scale.z, scale.w);
    } else {
        // An empty unit rather than whatever a pass before left on it, which differs by frame.
        ws->uniformImage(cur.get(), rt::String("wave"), nullptr, false, true, false);
    }
    // The cover holds for the meshes gathered with it, seen with the matrix it was made with.
    WaterCover cover = std::move(waterCover);
    waterCover.addAll();
    {
        double vp[16];
        const quonda::renderer::Mat4& seen = *rt::checkNotNull(camera->transform.get());
        for (int32_t i = 0; i < 16; ++i) vp[i] = seen._get(i);
        if (!cover.madeWith(vp) || !waterModels || waterModels->items.size() != waterCovered) cover.addAll();
    }
    // Held here and walked by index: a mod's model drawn by name may change or clear the list.
    // The meshes drawn directly are kept to mark their pixels again; a mod's model is drawn
    // once, and leaves the colour pass unmarked.
    std::vector<rt::Dynamic> surfaces;
    bool markable = true;
    if (const rt::Ref<rt::ArrayObj> list = waterModels) {
        for (size_t i = 0; i < list->items.size(); ++i) {
            const rt::Dynamic m = list->items[i];
            ++MyChunkRenderer::models;
            // By name: a model a mod put in the list; chunk water meshes are drawn directly.
            if (auto* r = m.as<quonda::renderer::IRenderable>()) {
                r->render(cur.get());
                surfaces.push_back(m);
            } else {
                markable = false;
                const rt::Dynamic args[] = {rt::Dynamic(cur)};
                rt::callMethod(m, "render", rt::Args(args, 1));
            }
        }
        list->items.clear();
    }

    if (passDone) passDone("water surfaces");

    // 5: the water-blocking models in view, which may change the flags.
    if (!water_block) water_block = rt::makeArray();
    if (!MyChunkRenderer::animated_models) MyChunkRenderer::animated_models = rt::makeArray();
    rt::ArrayObj& animated = *MyChunkRenderer::animated_models;
    rt::checkNotNull(renderer.get())
        ->getModels(RenderedArea::of(area).renderedWaterBlock(), water_block.get(), &animated, camera->x, camera->y,
                    camera->z);
    const bool blocked = water_block->length() > 0 || animated.length() > 0;

    // The colour pass draws behind an equal test on the marks of the pixels it can change.
    const rt::Ref<Shader> fs = FramePass::screenShader(waterFinal, "water_final.frag", codes::EQUAL);
    const bool marked = markable && mergePasses && fs->depthMode == codes::EQUAL && !fs->depthWrite;
    if (marked) {
        const int64_t count = markWater(cur, d, camera, surfaces, !blocked);
        // No surface shows, and no pixel is under water: the passes after would change
        // nothing, and the frame goes on as one without water.
        if (count == 0) {
            if (passDone) passDone("water marks");
            return skipHiddenWater(cur.get(), d);
        }
        // A few pixels marked (a sliver of water seen past the ground, or a pixel the mesh
        // leaves open): the passes after draw on their tiles alone, found in the mark. The
        // marks hold every pixel those passes change unless a blocking model is in view.
        const Image& mark = *d.waterMark();
        if (!blocked && count > 0 && count <= int64_t(mark.get_width()) * mark.get_height() / kFewMarks) {
            std::vector<uint16_t> pixels;
            if (cur->readDepth(pixels)) cover.keepMarked(mark.get_width(), mark.get_height(), pixels);
        }
        if (passDone) passDone("water marks");
    }

    // 6, 7: the water-blocking models correct the flags.
    cur = FramePass::switchTo(cur.get(), d.water_block.get(), d.blockTargets.get());
    cur->clear(0xFF000000u, std::nullopt, std::nullopt);
    if (blocked) {
        // The blocking models mark pixels under water of their own, which no water box bounds.
        cover.addAll();
        if (water_block->length() > 0) renderWaterBlock(cur.get(), camera, water_block.get(), 0);
        if (animated.length() > 0) renderWaterBlock(cur.get(), camera, &animated, 1);

        cur = FramePass::switchTo(cur.get(), d.water_block.get(), nullptr);
        const rt::Ref<Shader> mb = FramePass::screenShader(waterMaskBlock, "water_mask_block.frag");
        mb->bind(cur.get(), BlendMode::ADD().get());
        mb->uniformImage(cur.get(), rt::String("waterMask"), d.water_mask.get(), true, false, false);
        bindFlagAndDepth(*mb, cur.get(), d);
        mb->uniform2f(cur.get(), rt::String("unproject"), p14, p6);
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
        wm->uniform2f(cur.get(), rt::String("unproject"), p14, p6);
        FramePass::fullScreen(wm.get(), cur.get());
        FramePass::drawScreenQuad(cur.get());
    }

    if (passDone) passDone("water blockers");

    // 8 to 10: colour, absorption and bubbles, behind an equal test on the marked pixels.
    cur = FramePass::switchTo(cur.get(), d.color.get(), d.texTargets.get());
    fs->bind(cur.get(), BlendMode::INV_ALPHA().get());
    FramePass::fullScreen(fs.get(), cur.get());
    bindFlagAndDepth(*fs, cur.get(), d);
    fs->uniformImage(cur.get(), rt::String("waterBlock"), d.water_block.get(), true, false, false);
    fs->uniformImageDepth(cur.get(), rt::String("depthTex"), d.normal.get());
    fs->uniform3f(cur.get(), rt::String("unproject"), p14, p6, shown.renderedBubbleStrength());
    if (Image* bubbles = GameRoot::frameImage(shown.renderedBubbles())) {
        const double t = LightManager::dust_ct;
        const double size = shown.renderedBubbleSize();
        const quonda::renderer::Basis& basis = *rt::checkNotNull(camera->rotation.get());
        const Point& v = *rt::checkNotNull(basis.v.get());
        const Point& w = *rt::checkNotNull(basis.w.get());
        const double uy = v.z * w.x - v.x * w.z;  // (v x w).y
        const double pi = std::numbers::pi;
        const double k = Image::renderTargetsInvertedY() ? 1 : -1;
        const double a = 0.25 * std::sin(t * pi * 2 * 1.77) + std::atan2(-v.y, -uy) * 3 * size / pi;
        // A basis scripts left unnormalised would give asin a value past 1.
        const double b = 1.77 * t + k * std::asin(std::clamp(-w.y, -1.0, 1.0)) * 3 * size / pi;
        fs->uniformImage(cur.get(), rt::String("dust"), bubbles, false, true, false);
        fs->uniform4f(cur.get(), rt::String("dustParams"), size * camera->aspect, size, a, b);
    } else {
        // An empty unit rather than whatever a pass before left on it, which differs by frame.
        fs->uniformImage(cur.get(), rt::String("dust"), nullptr, false, true, false);
    }
    const Color& wc = *rt::checkNotNull(shown.renderedWaterColor());
    const Color& sc = *rt::checkNotNull(shown.renderedWaterSurface());
    fs->uniform4f(cur.get(), rt::String("waterColor"), wc.r, wc.g, wc.b, -wc.a);
    fs->uniform4f(cur.get(), rt::String("surfaceColor"), sc.r, sc.g, sc.b, -sc.a);
    // Both passes discard every pixel without a water flag: drawn only where one can be.
    cover.drawOver(cur.get(), [&] { FramePass::drawScreenQuad(cur.get()); });
    if (marked) d.color->setDepthStencilFrom(nullptr);

    if (passDone) passDone("water colour");

    // 11, 12: the surface normals go to the lighting.
    cur = FramePass::switchTo(cur.get(), d.normal.get(), nullptr);
    const rt::Ref<Shader> xs = FramePass::screenShader(waterExit, "water_exit.frag", codes::LESS);
    xs->bind(cur.get(), BlendMode::ALPHA().get());
    bindFlagAndDepth(*xs, cur.get(), d);
    xs->uniformImage(cur.get(), rt::String("colorTex"), d.color.get(), true, false, false);
    FramePass::fullScreen(xs.get(), cur.get());
    cover.drawOver(cur.get(), [&] { FramePass::drawScreenQuad(cur.get()); });
    if (passDone) passDone("water exit");
    // Kept for the lighting's pass of the pixels seen through water, which are flagged ones.
    waterCover = std::move(cover);
    return FramePass::switchTo(cur.get(), d.normal.get(), d.targets.get());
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
