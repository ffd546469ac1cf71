// The frame of an area view: AreaRenderer::render and the passes only it draws.

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/renderer/shader/StencilData.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkList.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/Atmosphere.h"
#include "render/Bloom.h"
#include "render/DeferredRenderer.h"
#include "render/FrameOutput.h"
#include "render/FramePass.h"
#include "render/IndirectRenderer.h"
#include "render/LightManager.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/MyShadowRenderer.h"
#include "render/Overlay.h"
#include "render/RenderCodes.h"
#include "render/RenderHost.h"
#include "render/RenderedArea.h"
#include "render/RenderedGround.h"
#include "render/RenderedSelection.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace render {

using platform::Image;
using platform::graphics4::Graphics;
using quonda::renderer::BlendMode;
using quonda::renderer::Camera;
using quonda::renderer::shader::Shader;

namespace {

rt::Dynamic settingInt(const char* key) {
    auto d = FramePass::setting(key);
    return d ? d->getInt() : rt::Dynamic();
}
rt::Dynamic settingFloat(const char* key) {
    auto d = FramePass::setting(key);
    return d ? d->getFloat() : rt::Dynamic();
}
// Unset, or stored as another kind, counts as on.
bool settingNotFalse(const char* key) {
    auto d = FramePass::setting(key);
    const rt::Dynamic v = d ? d->getBool() : rt::Dynamic();
    return !(v.isBool() && !v.asBool());
}

// A tenth of a degree: a caster ten cells high moves its shadow's tip by under a fiftieth of a
// cell within a step at a high sun.
constexpr double kSunStep = std::numbers::pi / 1800;

// The blurred bright part and its strength, for a program that adds the glow on its way.
void bindGlow(Shader* s, Graphics* g) {
    // Held: Bloom's fields are a script's to replace.
    const rt::Ref<Image> glow = Bloom::back;
    const rt::Ref<quonda::renderer::ColorMatrix> strength = Bloom::blend;
    s->uniformImage(g, rt::String("bloomTex"), rt::checkNotNull(glow.get()), true, true, false);
    s->uniformMatrix4Transposed(g, rt::String("bloomTransform"), rt::checkNotNull(strength.get()));
}

bool boxHasSize(const quonda::common::Bounds3D_Float& b) {
    return b.max_x - b.min_x > 0 && b.max_y - b.min_y > 0 && b.max_z - b.min_z > 0;
}

// The shift of the "shrink" setting, held to the range a shift of 32 bits has.
int32_t shrinkSetting() {
    const rt::Dynamic v = settingInt("shrink");
    return v.isInt() ? std::clamp(v.asInt(), 0, 31) : 0;
}

}  // namespace

// What one frame carries from step to step.
struct AreaRenderer::Frame {
    Frame(const rt::Dynamic& output, Camera* camera, quonda::renderer::Mat4base* colorTransform,
          const rt::Dynamic& selection, const rt::Dynamic& bounds)
        : output(output), camera(camera), colorTransform(colorTransform), selection(selection), bounds(bounds) {}

    const rt::Dynamic& output;
    Camera* camera;
    quonda::renderer::Mat4base* colorTransform;
    const rt::Dynamic& selection;
    const rt::Dynamic& bounds;
    rt::Ref<Graphics> outG;
    // Held for the frame: the scripts it runs (overlays, models, the sky) may clear the fields.
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<MyChunkRenderer> chunks;
    rt::Dynamic atmosphere;
    bool sunUp = false, useShadows = false;
    int32_t shrink = 0, width = 0, height = 0;  // width and height unshrunk
    double cutoff = 0, bloom = 0;
    // Held: a script may give the camera another inverse, or the view another scratch
    // matrix, before the light is composed with this one.
    rt::Ref<quonda::renderer::Mat4> screenToWorld;
    bool waterInView = false;
    bool waterDrawn = false;  // some pixel can be seen through water
    bool antiAlias = false;
    // The glow is added by the last pass that reads the lit frame (the anti-aliasing's luma
    // pass or the copy), which reads every pixel anyway.
    bool glowLate = false;
};

bool AreaRenderer::render(const rt::Dynamic& output, Camera* camera, quonda::renderer::Mat4base* colorTransform,
                          const rt::Dynamic& selection, const rt::Dynamic& bounds) {
    Frame f(output, camera, colorTransform, selection, bounds);
    takeOutput(f);
    renderShadows(f);
    sizeTargets(f);
    renderGBuffer(f);
    renderOverlays(camera, f.cutoff);
    if (passDone) passDone("overlays");
    renderEdgeLines(f);
    renderLightGrid(f);
    renderSkyAndTransparent(f);
    renderLighting(f);
    f.antiAlias = MODE <= 0 && settingNotFalse("fxaa");
    f.glowLate = f.bloom > 0 && MODE <= 0 && mergePasses;
    if (f.glowLate)
        Bloom::blur(f.deferred->texture.get(), f.bloom);
    else if (f.bloom > 0)
        Bloom::process(f.deferred->texture.get(), f.bloom);
    if (passDone) passDone("bloom added");
    finishOnOutput(f);
    if (passDone) passDone("anti-aliasing or copy");
    return f.waterInView;
}

void AreaRenderer::takeOutput(Frame& f) {
    // The caller began the output.
    f.outG = FrameOutput::of(f.output)->graphics();
    Shader::end(rt::checkNotNull(f.outG.get()));
    rt::checkNotNull(f.camera);
    f.deferred = deferred;
    f.chunks = renderer;
    rt::checkNotNull(f.deferred.get());
    rt::checkNotNull(f.chunks.get());
}

// Shadows, under an atmosphere with the sun up.
void AreaRenderer::renderShadows(Frame& f) {
    Camera* camera = f.camera;
    RenderedArea& shown = RenderedArea::of(area);
    if (camera->z >= shown.renderedShadowZ()) f.atmosphere = shown.renderedAtmosphere();
    if (!f.atmosphere.isNull()) {
        // By name: the sky is a field a script may fill with its own object.
        auto* dir = rt::readMember(f.atmosphere, "lightDir", false).as<quonda::voxels::renderer::Vec3>();
        f.sunUp = dir && dir->z > 0;
        if (f.sunUp && settingNotFalse("shadows") && shadows) {
            f.useShadows = true;
            const rt::Ref<MyShadowRenderer> handler = shadows;
            if (!handler->cascades) handler->cascades = rt::make<quonda::voxels::renderer::PSSMShadowMap>(1024, 4);
            const rt::Ref<quonda::voxels::renderer::PSSMShadowMap> map = handler->cascades;
            // The shared field names the maps this frame draws with, for the passes after.
            shadow_map = rt::Dynamic(map);
            // The sun turns a little every frame: in steps of kSunStep, a still scene keeps its
            // splits between the steps, and its shadows fall from a sun at most a step away.
            map->followLight(dir, kSunStep);
            map->generate(rt::Dynamic(handler), camera);
        }
    }
    if (passDone) passDone("shadows");
}

// The targets' size, the chunks' cut-off and the bloom strength.
void AreaRenderer::sizeTargets(Frame& f) {
    f.shrink = shrinkSetting();
    // By name: render's caller, the game's screen or a script, hands any rectangle with a width and height.
    f.width = rt::toInt(rt::readMember(f.bounds, "width", false));
    f.height = rt::toInt(rt::readMember(f.bounds, "height", false));
    const int32_t w = f.width >> f.shrink, h = f.height >> f.shrink;
    f.deferred->resize(w, h);
    const uint32_t sq = uint32_t(w) * uint32_t(w) + uint32_t(h) * uint32_t(h);
    f.chunks->cutoffSq = double(int32_t(sq)) * 0.0002;
    f.cutoff = f.chunks->cutoffSq;
    if (f.shrink < 2) {
        const rt::Dynamic v = settingFloat("bloom");
        f.bloom = v.isNumber() ? v.asNumber() : 0.5;
    }
}

// The G-buffer: cleared, then the chunks, the models and the model masks.
void AreaRenderer::renderGBuffer(Frame& f) {
    DeferredRenderer& d = *f.deferred;
    MyChunkRenderer& chunks = *f.chunks;
    Camera* camera = f.camera;
    rt::Ref<Graphics> g = FramePass::switchTo(nullptr, d.normal.get(), d.targets.get());
    if (f.atmosphere.isNull())
        g->clear(0xFF000000u, 1.0, 0);
    else
        g->clear(std::nullopt, 1.0, 0);
    if (passDone) passDone("g-buffer clear");

    if (camera->dirty & 2) camera->updateView();
    chunks.start(g.get(), camera->transform.get());
    Shader* chunkShader = rt::checkNotNull(chunks.shader.get());
    auto* grid = RenderHost::frameImage(rt::Dynamic(rt::String("grid")));
    if (grid) chunkShader->uniformImage(g.get(), rt::String("gridTexture"), grid, false, true, false);
    chunks.selectionGrid = false;
    if (f.selection.isNull()) {
        chunkShader->uniform4f(g.get(), rt::String("gridColor"), 0, 0, 0, 0);
        chunkShader->uniform4f(g.get(), rt::String("gridDir"), 0, 0, 0, 0);
    } else {
        RenderedSelection* shown = RenderedSelection::of(f.selection);
        auto* c = rt::checkNotNull(shown ? shown->selectedGrid() : nullptr);
        auto* dir = rt::checkNotNull(shown ? shown->selectedGridDir() : nullptr);
        chunkShader->uniform4f(g.get(), rt::String("gridColor"), c->r * c->a, c->g * c->a, c->b * c->a, c->a);
        chunkShader->uniform4f(g.get(), rt::String("gridDir"), dir->x, dir->y, dir->z, dir->w);
        // Held back only where the program's own test, on the uploaded float, fails too.
        chunks.selectionGrid = !(c->a <= 0);
    }
    chunks.render(g.get(), camera->x, camera->y, camera->z);
    rt::ArrayObj* masks = RenderedArea::of(area).renderedMasks();
    if (masks && masks->length() > 0) g = renderMasks(g.get(), camera);
    Shader::end(g.get());
    if (passDone) passDone("g-buffer");
    f.screenToWorld = getScreenToWorld(camera);
}

// Edge lines into the colour target, over the unshrunk size of the view. The frame's own sky
// writes the colour target anew wherever nothing was drawn, before any pass reads it there:
// under that sky the lines leave those pixels out by a depth test on the scene depth, which
// a software rasteriser runs before the program.
void AreaRenderer::renderEdgeLines(Frame& f) {
    DeferredRenderer& d = *f.deferred;
    const auto* sky = f.atmosphere.as<Atmosphere>();
    const bool overGeometry = mergePasses && sky && sky->classInfo() == Atmosphere::staticClassInfo();
    if (overGeometry) d.color->setDepthStencilFrom(d.normal.get());
    rt::Ref<Graphics> g = FramePass::switchTo(nullptr, d.color.get(), nullptr);
    if (overGeometry)
        drawLinesOverGeometry(g.get(), d.normal.get(), f.width, f.height, f.camera,
                              LineGains{linesMul, linesPow, linesFade, linesDepth});
    else
        drawLines(g.get(), d.normal.get(), f.width, f.height, f.camera, linesMul, linesPow, linesFade, linesDepth);
    Shader::end(g.get());
    if (overGeometry) d.color->setDepthStencilFrom(nullptr);
    if (passDone) passDone("lines");
}

void AreaRenderer::renderLightGrid(Frame& f) {
    const rt::Dynamic ind = settingInt("indScale");
    rt::checkNotNull(indirect.get())
        ->render(area, rt::Dynamic(f.camera), f.atmosphere, ind.isInt() ? ind.asInt() : (f.shrink == 0 ? 4 : 2));
    if (passDone) passDone("light grid");
}

// The sky, the water and the transparent objects, then the block selection over the
// stamped outline.
void AreaRenderer::renderSkyAndTransparent(Frame& f) {
    Camera* camera = f.camera;
    rt::Ref<Graphics> g = FramePass::switchTo(nullptr, f.deferred->normal.get(), f.deferred->targets.get());
    if (!f.atmosphere.isNull()) {
        const rt::Dynamic args[] = {rt::Dynamic(g), rt::Dynamic(camera)};
        // By name: the sky is a field a script may fill with its own object.
        rt::callMethod(f.atmosphere, "render", rt::Args(args, 2));
    }
    if (passDone) passDone("sky");
    gatherWater();
    f.waterInView = waterModels && waterModels->length() > 0;
    renderTransparent(camera, g.get(), f.selection, f.cutoff);
    f.waterDrawn = waterDrawn;
    const rt::Dynamic& selection = f.selection;
    RenderedSelection* shown = selection.isNull() ? nullptr : RenderedSelection::of(selection);
    if (!selection.isNull() && boxHasSize(*rt::checkNotNull(shown ? shown->selectedBounds() : nullptr))) {
        if (!select) {
            select =
                rt::make<Shader>(platform::Shaders::vertex("select.vert"), platform::Shaders::fragment("select.frag"),
                                 quonda::renderer::shader::SolidColorShader2DAlpha::getStructure());
            select->cullMode = codes::CLOCKWISE;
            select->stencil = rt::make<quonda::renderer::shader::StencilData>(codes::EQUAL, 1, codes::DECREMENT,
                                                                              codes::KEEP, codes::KEEP);
            select->colorWrite = Shader::RGB;
        }
        const ShaderRef s = select;
        s->bind(g.get(), BlendMode::ALPHA().get());
        auto* c = rt::checkNotNull(shown ? shown->selectedColor() : nullptr);
        s->uniform4f(g.get(), rt::String("color"), c->r, c->g, c->b, c->a);
        renderSelection(g.get(), s.get(), selection, camera);
    }
    Shader::end(g.get());
    if (passDone) passDone("transparent and water");
}

// The lighting composition added onto the texture target, then the direct lights, the sun
// or moon and the dust around lights.
void AreaRenderer::renderLighting(Frame& f) {
    DeferredRenderer& d = *f.deferred;
    rt::Ref<Graphics> g = FramePass::switchTo(nullptr, d.texture.get(), nullptr);
    const bool marked = f.waterDrawn || mergePasses;
    const rt::Dynamic sunShadows = f.useShadows ? shadow_map : rt::Dynamic();
    // The sun, shadowed or not, reads the composition's inputs over the same pixels: the
    // same passes.
    const bool sunLit = composeLight(g.get(), f.camera, f.atmosphere, f.screenToWorld.get(), f.waterDrawn, marked,
                                     mergePasses ? sunShadows : rt::Dynamic(), mergePasses && f.sunUp);
    const rt::Ref<Image> mask = RenderedArea::of(area).renderedMap(RenderedArea::Maps::Mask);
    using SunPixels = LightManager::SunPixels;
    const SunPixels pixels = f.waterDrawn ? SunPixels::Marked : (marked ? SunPixels::MarkedDry : SunPixels::Dry);
    const bool sunLeft = f.sunUp && !sunLit;
    LightManager::renderDirectLighting(g.get(), f.camera, area, &d, mask.get(), sunLeft, sunShadows,
                                       f.screenToWorld.get(), pixels, sunLit && f.useShadows);
    Shader::end(g.get());
    if (passDone) passDone("direct lights");
}

// The debug view, or the anti-aliasing, or the plain copy into the output rectangle; the
// output is left begun with its last quad drawn.
void AreaRenderer::finishOnOutput(Frame& f) {
    DeferredRenderer& d = *f.deferred;
    Graphics* outG = f.outG.get();
    if (MODE > 0) {
        DeferredRenderer::beginWith(outG, nullptr);
        bindCopyOn(outG, f.output, (MODE == 1 ? d.normal : d.color).get(), f.colorTransform, BlendMode::NONE().get(),
                   false, f.bounds);
    } else if (f.antiAlias) {
        antiAliasOnOutput(f);
    } else {
        DeferredRenderer::beginWith(outG, nullptr);
        if (f.glowLate) {
            const rt::Ref<Shader> s = FramePass::variantShader(copyBloom, "copy.frag", "#define BLOOM\n");
            bindCopyWith(s.get(), outG, f.output, d.texture.get(), f.colorTransform, BlendMode::NONE().get(), false,
                         f.bounds);
            bindGlow(s.get(), outG);
        } else {
            bindCopyOn(outG, f.output, d.texture.get(), f.colorTransform, BlendMode::NONE().get(), false, f.bounds);
        }
    }
    FramePass::drawScreenQuad(outG);
}

// The anti-aliasing's luma pass into the colour target, then its program bound on the
// output.
void AreaRenderer::antiAliasOnOutput(Frame& f) {
    DeferredRenderer& d = *f.deferred;
    Graphics* outG = f.outG.get();
    auto cg = FramePass::switchTo(nullptr, d.color.get(), nullptr);
    const rt::Ref<Shader> pre = f.glowLate ? FramePass::variantShader(fxaaBloom, "fxaapre.frag", "#define BLOOM\n")
                                           : FramePass::screenShader(fxaa1, "fxaapre.frag");
    pre->bind(cg.get(), BlendMode::NONE().get());
    FramePass::fullScreen(pre.get(), cg.get());
    pre->uniformMatrix4Transposed(cg.get(), rt::String("colorTransform"), f.colorTransform);
    pre->uniformImage(cg.get(), rt::String("colorTexture"), d.texture.get(), true, false, false);
    if (f.glowLate) bindGlow(pre.get(), cg.get());
    FramePass::drawScreenQuad(cg.get());
    Shader::end(cg.get());
    if (passDone) passDone("anti-aliasing luma");

    DeferredRenderer::beginWith(outG, nullptr);
    // The anti-aliasing program carries its luma on in alpha; the view writes alpha 1
    // instead, or it would show as see-through wherever the frame buffer's alpha counts
    // (screenshots, composited windows). Written, not masked off: a write mask that keeps
    // the output's alpha makes the rasteriser read every pixel back to merge it.
    if (!fxaa2) FramePass::variantShader(fxaa2, "fxaa.frag", "#define OPAQUE\n");
    const rt::Ref<Shader> aa = fxaa2;
    aa->bind(outG, BlendMode::NONE().get());
    aa->uniformImage(outG, rt::String("colorTexture"), d.color.get(), true, false, false);
    FramePass::fullCrop(aa.get(), outG);
    setScreenCrop(f.output, f.bounds);
    aa->uniform2f(outG, rt::String("sampleDist"), 1.0 / d.color->get_width(), 1.0 / d.color->get_height());
}

namespace {

// A mask pass shader over the object layout: no colour, depth written.
rt::Dynamic maskShader(const char* fragment, int32_t depthMode, int32_t stencilRef) {
    auto s = rt::make<Shader>(platform::Shaders::vertex("object.vert"), platform::Shaders::fragment(fragment),
                              quonda::voxels::world::ObjectRenderable::getFormat(false), depthMode);
    s->colorWrite = 0;
    if (stencilRef >= 0)
        s->stencil = rt::make<quonda::renderer::shader::StencilData>(codes::NOT_EQUAL, stencilRef, codes::REPLACE,
                                                                     codes::KEEP, codes::KEEP);
    return rt::Dynamic(s);
}

void drawShell(Graphics* g, Shader* s, quonda::voxels::world::Model* shell, quonda::renderer::Mat4* vp) {
    s->uniformMatrix4(g, rt::String("objectTransform"), shell->transform.get());
    s->uniformMatrix4(g, rt::String("transform"), vp);
    auto* look = rt::checkNotNull(shell->renderable.get());
    auto* mesh = rt::checkNotNull(look->renderable.get());
    rt::checkNotNull(mesh->renderable.get())->render(g);
}

}  // namespace

rt::Ref<Graphics> AreaRenderer::renderMasks(Graphics* g, Camera* camera) {
    rt::checkNotNull(camera);
    if (!copyDepth.as<Shader>()) copyDepth = maskShader("copy_depth.frag", codes::NOT_EQUAL, -1);
    if (!blockMask.as<Shader>()) blockMask = maskShader("none.frag", codes::LESS, 2);
    if (!uncopyDepth.as<Shader>()) uncopyDepth = maskShader("copy_depth.frag", codes::NOT_EQUAL, 0);
    const rt::Ref<Shader> copyS = copyDepth.asRef<Shader>(), blockS = blockMask.asRef<Shader>(),
                          uncopyS = uncopyDepth.asRef<Shader>();
    if (camera->dirty & 2) camera->updateView();
    quonda::renderer::Mat4* vp = camera->transform.get();
    // Held: the masks' models drawn by name may clear the fields.
    const rt::Ref<DeferredRenderer> deferredHeld = deferred;
    const rt::Ref<MyChunkRenderer> chunks = renderer;
    const rt::Ref<MainShader> shaders = rt::checkNotNull(chunks.get())->shaders;
    DeferredRenderer& d = *rt::checkNotNull(deferredHeld.get());
    MainShader& set = *rt::checkNotNull(shaders.get());
    const double sx = 1.0 / d.water->get_width(), sy = 1.0 / d.water->get_height();
    rt::Ref<Graphics> current(g);
    // Held: a mask's models drawn by name may give the area another list.
    const rt::Ref<rt::ArrayObj> masks(rt::checkNotNull(RenderedArea::of(area).renderedMasks()));
    for (int32_t i = 0; i < masks->length(); ++i) {
        const rt::Dynamic m = masks->items[static_cast<size_t>(i)];
        // By name: a mask is any object a script hands the area's addMask.
        auto shell = rt::readMember(m, "mask", false).asRef<quonda::voxels::world::Model>();
        rt::checkNotNull(shell.get());
        // Save the scene depth under the shell into the water target's depth.
        Shader::end(current.get());
        current = FramePass::switchTo(nullptr, d.water.get(), nullptr);
        copyS->bind(current.get(), BlendMode::NONE().get());
        copyS->uniformImageDepth(current.get(), rt::String("depthTex"), d.normal.get());
        copyS->uniform2f(current.get(), rt::String("depthScale"), sx, sy);
        ++MyChunkRenderer::models;
        drawShell(current.get(), copyS.get(), shell.get(), vp);
        // The shell's depth and mark, the inner models against it, then the scene back.
        Shader::end(current.get());
        current = FramePass::switchTo(nullptr, d.normal.get(), d.targets.get());
        blockS->bind(current.get(), BlendMode::NONE().get());
        drawShell(current.get(), blockS.get(), shell.get(), vp);
        // By name: a mask is a script's object with a mask and its models.
        auto inner = rt::readMember(m, "models", false).asRef<rt::ArrayObj>();
        chunks->renderModels(current.get(), inner.get(), set.objectShader.get(), set.animatedObjectShader.get(),
                             BlendMode::NONE().get(), false, camera->x, camera->y, camera->z);
        uncopyS->bind(current.get(), BlendMode::NONE().get());
        uncopyS->uniformImageDepth(current.get(), rt::String("depthTex"), d.water.get());
        uncopyS->uniform2f(current.get(), rt::String("depthScale"), sx, sy);
        drawShell(current.get(), uncopyS.get(), shell.get(), vp);
    }
    return current;
}

void AreaRenderer::renderOverlays(Camera* camera, double cutoff) {
    // Held for the pass: a script's overlay may put another list in the area's place.
    const rt::Ref<rt::ArrayObj> list(RenderedArea::of(area).renderedOverlays());
    if (!list || list->length() == 0) return;
    // Held: a script's overlay may clear the view's fields while it is asked or drawn.
    const rt::Ref<DeferredRenderer> deferredHeld = deferred;
    const rt::Ref<MyChunkRenderer> chunks = renderer;
    DeferredRenderer& d = *rt::checkNotNull(deferredHeld.get());
    rt::checkNotNull(chunks.get());
    rt::Ref<Graphics> g = FramePass::switchTo(nullptr, d.color.get(), d.texTargets.get());
    if (!overlay) {
        overlay =
            rt::make<Shader>(platform::Shaders::vertex("overlay.vert"), platform::Shaders::fragment("overlay.frag"),
                             quonda::voxels::world::ObjectRenderable::getFormat(false), 0);
        overlay->cullMode = codes::CLOCKWISE;
    }
    const ShaderRef s = overlay;
    s->bind(g.get(), BlendMode::PREMULTIPLIED_ALPHA().get());
    const auto& p = rt::checkNotNull(camera->projection.get())->elements();
    s->uniform4f(g.get(), rt::String("unproject"), quonda::renderer::Mat4base::at(p, 14),
                 quonda::renderer::Mat4base::at(p, 6), 1.0 / d.normal->get_width(), 1.0 / d.normal->get_height());
    s->uniformImageDepth(g.get(), rt::String("depthTex"), d.normal.get());
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Dynamic o = list->items[static_cast<size_t>(i)];
        // By name: a script's own overlay; the engine's are called directly.
        Overlay* native = o.as<Overlay>();
        auto box = native ? rt::Ref<quonda::common::Bounds3D_Float>(native->getBounds())
                          : rt::callMethod(o, "getBounds", rt::Args()).asRef<quonda::common::Bounds3D_Float>();
        if (!MyChunkRenderer::inView(area, chunks->trans.get(), box.get(), camera->x, camera->y, camera->z, cutoff))
            continue;
        if (native) {
            native->render(g.get(), s.get(), camera);
            continue;
        }
        const rt::Dynamic args[] = {rt::Dynamic(g), rt::Dynamic(s), rt::Dynamic(camera)};
        // By name: an overlay a script made of its own, drawn through its render.
        rt::callMethod(o, "render", rt::Args(args, 3));
    }
    Shader::end(g.get());
}

namespace {

// The ground's water surface is one of its meshes: anything else is no surface to draw.
bool waterDrawable(const rt::Dynamic& mesh) {
    auto* r = mesh.as<quonda::renderer::IRenderable>();
    return r && r->canRender();
}

}  // namespace

void AreaRenderer::gatherWater() {
    waterCovered = 0;
    waterCover.addAll();
    auto* list = quonda::voxels::world::ChunkList::of(area);
    if (!list || !waterModels) return;
    const auto b = rt::Ref<quonda::common::Bounds3D_Int>(list->getBounds());
    if (!b) return;
    // Each mesh's box goes into the cover as it is gathered: the chunks share one box object.
    const Image* w = deferred ? deferred->water.get() : nullptr;
    if (quonda::renderer::Mat4* trans = renderer->trans.get(); trans && w && mergePasses) {
        double vp[16];
        for (int32_t i = 0; i < 16; ++i) vp[i] = trans->_get(i);
        waterCover.reset(w->get_width(), w->get_height(), vp);
    }
    const size_t before = waterModels->items.size();
    for (int64_t z = b->min_z; z < b->max_z; ++z)
        for (int64_t y = b->min_y; y < b->max_y; ++y)
            for (int64_t x = b->min_x; x < b->max_x; ++x) {
                auto* chunk = list->getChunk(int32_t(x), int32_t(y), int32_t(z));
                if (!chunk || chunk->renderable.isNull()) continue;
                // Only the world's ground meshes carry water.
                RenderedGround* ground = RenderedGround::of(chunk->renderable);
                const rt::Dynamic mesh = ground ? ground->groundWater() : rt::Dynamic();
                if (mesh.isNull() || !waterDrawable(mesh)) continue;
                quonda::common::Bounds3D_Float* box = ground->groundWaterBounds();
                if (!MyChunkRenderer::inView_(renderer->trans.get(), box)) continue;
                waterModels->items.push_back(mesh);
                waterCover.addBox(*box);
            }
    waterCovered = waterModels->items.size() - before;
    // Meshes put in the list before, by another hand, have no box here.
    if (before > 0) waterCover.addAll();
}

namespace {

// The composition program drawing one path of its pixels only (see ambient.frag), behind a
// depth test of the given code (0: none) on the depth the texture target draws with (the
// water's).
rt::Ref<Shader> ambientPath(AreaRenderer::ShaderRef& slot, int path, int32_t depthTest) {
    return FramePass::pathShader(slot, "ambient.frag", path, depthTest);
}

// The marks of the composition's pixels (PATH 3 in ambient.frag); bySplit: the pixels seen
// through air are also filed by shadow split (SPLITS: 0.5 + 0.125 k for split k, the last
// two sharing k = 2); dry: the
// program reads no water flag and marks every pixel as seen through air (DRY), for frames
// whose flags were cleared.
Shader* marks(bool bySplit, bool dry) {
    AreaRenderer::ShaderRef& slot = AreaRenderer::ambientMarks[(bySplit ? 2 : 0) + (dry ? 1 : 0)];
    if (!slot) {
        FramePass::variantShader(
            slot, "ambient.frag",
            std::string("#define PATH 3\n") + (bySplit ? "#define SPLITS\n" : "") + (dry ? "#define DRY\n" : ""));
        slot->colorWrite = 0;
        slot->depthWrite = true;  // at always: every pixel gets its mark
    }
    return slot.get();
}

// The clip-space depth of split k's marks, where its pass draws the screen quad.
double splitQuadDepth(int k) {
    return 0.25 * k;
}

// The composition of the pixels seen through air and the shadowed sun's as one program, over
// the pixels of split mark k only: behind the equal test on that mark.
Shader* sunSplitPass(int k) {
    AreaRenderer::ShaderRef& slot = AreaRenderer::ambientSunSplit[k];
    if (!slot) {
        FramePass::variantShader(
            slot, "ambient.frag",
            "#define PATH 1\n#define SUN\n#define AMBIENT\n#define SPLIT " + std::to_string(k) + "\n",
            "directional_light.frag", "screenquad_depth.vert");
        slot->depthMode = codes::EQUAL;
    }
    return slot.get();
}

// The composition and the sun tested against the height map as one program, over the pixels
// seen through air (behind the equal test on their mark) or through water (the greater one).
Shader* openSunPass(bool throughWater) {
    AreaRenderer::ShaderRef& slot = throughWater ? AreaRenderer::ambientOpenSunWater : AreaRenderer::ambientOpenSunAir;
    if (!slot) {
        const std::string defines = std::string("#define PATH ") + (throughWater ? "2" : "1") + "\n";
        FramePass::variantShader(slot, "ambient.frag", defines + "#define SUN\n#define AMBIENT\n",
                                 "directional_light_noshadow.frag");
        slot->depthMode = throughWater ? codes::GREATER : codes::EQUAL;
    }
    return slot.get();
}

// The composition of the pixels seen through water and the shadowed sun's as one program,
// behind the greater test on the marks.
Shader* sunWaterPass() {
    AreaRenderer::ShaderRef& slot = AreaRenderer::ambientSunWater;
    if (!slot) {
        FramePass::variantShader(slot, "ambient.frag", "#define PATH 2\n#define SUN\n#define AMBIENT\n",
                                 "directional_light.frag");
        slot->depthMode = codes::GREATER;
    }
    return slot.get();
}

}  // namespace

bool AreaRenderer::composeLight(Graphics* g, Camera* camera, const rt::Dynamic& atmosphere,
                                quonda::renderer::Mat4* screenToWorld, bool waterDrawn, bool marked,
                                const rt::Dynamic& sunShadows, bool openSun) {
    const rt::Ref<DeferredRenderer> deferredHeld = deferred;
    DeferredRenderer& d = *rt::checkNotNull(deferredHeld.get());
    const double fog = RenderedArea::of(area).renderedFog();
    // By name: the sky is a field a script may fill with its own object.
    auto* sky = atmosphere.isNull()
                    ? nullptr
                    : rt::readMember(atmosphere, "skyColor", false).as<quonda::voxels::renderer::Vec3>();
    IndirectRenderer& ind = *indirect;
    // Binds s with what it reads; quadDepth: where the programs with the shadowed sun, drawn
    // per split, put the screen quad.
    const auto bindPass = [&](Shader* s, bool withSun, double quadDepth) {
        s->bind(g, BlendMode::ADD().get());
        if (withSun && sunShadows.as<quonda::voxels::renderer::PSSMShadowMap>())
            s->uniform1f(g, rt::String("quadDepth"), quadDepth);
        // First: the composition's own values of the names both read (its camera carries
        // the fog) are set after.
        if (withSun) LightManager::setSunUniforms(g, s, camera, area, &d, screenToWorld, sunShadows);
        s->uniformImage(g, rt::String("colorTex"), d.color.get(), true, false, false);
        s->uniformImage(g, rt::String("normalTex"), d.normal.get(), true, false, false);
        s->uniformImage(g, rt::String("waterFlag"), d.water.get(), true, false, false);
        FramePass::fullScreen(s, g);
        s->uniform4f(g, rt::String("camera"), camera->x, camera->y, camera->z, fog * fog);
        if (sky)
            s->uniform3f(g, rt::String("skyColor"), sky->x, sky->y, sky->z);
        else
            s->uniform3f(g, rt::String("skyColor"), 0, 0, 0);
        s->uniformMatrix4(g, rt::String("screenToWorld"), screenToWorld);
        const double size = ind.SIZE, depth = ind.DEPTH;
        s->uniform4f(g, rt::String("lightDim"), 1 / size, 1 / depth, depth, 0.5 / size);
        s->uniformImageDepth(g, rt::String("depthTex"), d.normal.get());
        if (ind.front) {
            s->uniformImage(g, rt::String("light"), ind.front.get(), true, true, false);
            auto* o = rt::checkNotNull(ind.offset.get());
            s->uniform3f(g, rt::String("lightOffset"), o->x, o->y, o->z);
        }
    };
    const auto draw = [&](Shader* s, bool withSun, double quadDepth) {
        bindPass(s, withSun, quadDepth);
        FramePass::drawScreenQuad(g);
    };
    if (!waterDrawn && !marked) {
        // No water pass ran, so no pixel is seen through water.
        draw(ambientPath(ambient, 1, 0).get(), false, 0);
        if (passDone) passDone("composition");
        return false;
    }
    // The marks of ambient.frag in the water surfaces' depth, which no later pass reads;
    // every pixel gets one, so nothing is cleared. Then the pixels seen through air behind
    // an equal test (with the shadowed sun, one pass per shadow split, each at its split's
    // marks) and those seen through water behind a greater one: the sets never meet and
    // leave out the pixels with nothing drawn, so the sum is that of one pass.
    // Without water the water target's flags were cleared, so no pixel is marked as under
    // water and the marks read no flag; the marks in its depth are read by nothing before
    // the next frame's marks.
    auto* shadows = sunShadows.as<quonda::voxels::renderer::PSSMShadowMap>();
    const bool ownSky = RenderedArea::of(area).renderedAtmosphere().as<Atmosphere>();
    const bool withSun = shadows && ownSky;
    // Without shadow maps the sun reads one height map wherever it is: no marks by split.
    const bool withOpenSun = !shadows && openSun && ownSky;
    Shader* mark = marks(withSun, !waterDrawn);
    mark->bind(g, BlendMode::NONE().get());
    if (withSun) shadows->bindSplitDepths(g);
    mark->uniformImageDepth(g, rt::String("depthTex"), d.normal.get());
    mark->uniformImage(g, rt::String("waterFlag"), d.water.get(), true, false, false);
    FramePass::fullScreen(mark, g);
    FramePass::drawScreenQuad(g);
    if (passDone) passDone("composition marks");
    if (withSun) {
        // Each pixel seen through air is drawn by the one pass of its split's mark.
        for (int k = 0; k < kSunSplits; ++k) draw(sunSplitPass(k), true, splitQuadDepth(k));
    } else if (withOpenSun) {
        draw(openSunPass(false), true, 0);
    } else {
        draw(ambientPath(ambientAir, 1, codes::EQUAL).get(), false, 0);
    }
    if (passDone) passDone("composition");
    if (waterDrawn) {
        // Only flagged pixels are seen through water: drawn where the water could flag them.
        Shader* s = withSun       ? sunWaterPass()
                    : withOpenSun ? openSunPass(true)
                                  : ambientPath(ambientWater, 2, codes::GREATER).get();
        bindPass(s, withSun || withOpenSun, 0);
        waterCover.drawOver(g, [&] { FramePass::drawScreenQuad(g); });
        if (passDone) passDone("composition through water");
    }
    return withSun || withOpenSun;
}

}  // namespace render
