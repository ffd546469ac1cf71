// The frame of an area view: AreaRenderer::render and the passes only it draws.

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D_Float.h"
#include "quonda/common/Bounds3D_Int.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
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
#include "render/Bloom.h"
#include "render/ByName.h"
#include "render/DeferredRenderer.h"
#include "render/GameRoot.h"
#include "render/IndirectRenderer.h"
#include "render/LightManager.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/MyShadowRenderer.h"
#include "render/Overlay.h"
#include "render/RenderCodes.h"
#include "runtime/ClassRegistry.h"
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

rt::Ref<quonda::common::Data> setting(const char* key) {
    quonda::common::Settings* s = quonda::adv::AdvApp::settings.get();
    return s ? s->get(rt::String(key)) : nullptr;
}
rt::Dynamic settingInt(const char* key) {
    auto d = setting(key);
    return d ? d->getInt() : rt::Dynamic();
}
rt::Dynamic settingFloat(const char* key) {
    auto d = setting(key);
    return d ? d->getFloat() : rt::Dynamic();
}
// Unset, or stored as another kind, counts as on.
bool settingNotFalse(const char* key) {
    auto d = setting(key);
    const rt::Dynamic v = d ? d->getBool() : rt::Dynamic();
    return !(v.isBool() && !v.asBool());
}

rt::Dynamic gameRootImage(const char* name) {
    auto* images = gameRootStatic("images").as<rt::StringMap>();
    return images ? images->get(rt::String(name)) : rt::Dynamic();
}

rt::Ref<Graphics> beginTarget(Image* target, rt::ArrayObj* extra) {
    rt::Ref<Graphics> g = rt::checkNotNull(target)->get_g4();
    DeferredRenderer::beginWith(g.get(), extra);
    return g;
}

rt::Ref<Shader> screenShader(rt::Ref<Shader>& slot, const char* fragment) {
    if (!slot)
        slot = rt::make<Shader>(platform::Shaders::vertex("screenquad.vert"), platform::Shaders::fragment(fragment),
                                quonda::renderer::shader::SolidColorShader2D::getStructure());
    return slot;
}

// "crop" maps the whole source image onto the screen quad.
void fullCrop(Shader* s, Graphics* g) {
    s->uniform4f(g, rt::String("crop"), 0.5, Image::renderTargetsInvertedY() ? 0.5 : -0.5, 0.5, 0.5);
}

bool boxHasSize(const quonda::common::Bounds3D_Float& b) {
    return b.max_x - b.min_x > 0 && b.max_y - b.min_y > 0 && b.max_z - b.min_z > 0;
}

void drawScreenQuad(Graphics* g) {
    quonda::renderer::QuadRenderable::screenQuad()->render(g);
}

// The shift of the "shrink" setting, held to the range a shift of 32 bits has.
int32_t shrinkSetting() {
    const rt::Dynamic v = settingInt("shrink");
    return v.isInt() ? std::clamp(v.asInt(), 0, 31) : 0;
}

}  // namespace

bool AreaRenderer::render(const rt::Dynamic& output, Camera* camera, quonda::renderer::Mat4base* colorTransform,
                          const rt::Dynamic& selection, const rt::Dynamic& bounds) {
    // 1. Hand-over: the caller began the output.
    auto outG = rt::readMember(output, "g4", true).asRef<Graphics>();
    if (auto* image = output.as<Image>()) outG = image->get_g4();
    Shader::end(rt::checkNotNull(outG.get()));
    rt::checkNotNull(camera);
    // Held for the frame: the scripts it runs (overlays, models, the sky) may clear the fields.
    const rt::Ref<DeferredRenderer> deferredHeld = deferred;
    const rt::Ref<MyChunkRenderer> chunksHeld = renderer;
    DeferredRenderer& d = *rt::checkNotNull(deferredHeld.get());
    MyChunkRenderer& chunks = *rt::checkNotNull(chunksHeld.get());

    // 2. Shadows, under an atmosphere with the sun up.
    rt::Dynamic atmosphere;
    bool sunUp = false, useShadows = false;
    const double shadowZ = rt::toNumber(rt::readMember(rt::readMember(area, "info", false), "shadow_z", false));
    if (camera->z >= shadowZ) atmosphere = rt::readMember(area, "atmosphere", false);
    if (!atmosphere.isNull()) {
        auto* dir = rt::readMember(atmosphere, "lightDir", false).as<quonda::voxels::renderer::Vec3>();
        sunUp = dir && dir->z > 0;
        if (sunUp && settingNotFalse("shadows") && shadows) {
            useShadows = true;
            if (!shadow_map.as<quonda::voxels::renderer::PSSMShadowMap>())
                shadow_map = rt::Dynamic(rt::make<quonda::voxels::renderer::PSSMShadowMap>(1024, 4));
            auto* map = shadow_map.as<quonda::voxels::renderer::PSSMShadowMap>();
            map->setLightDir(dir);
            map->generate(rt::Dynamic(shadows), camera);
        }
    }
    if (passDone) passDone("shadows");

    // 3. Size and cut-off.
    const int32_t shrink = shrinkSetting();
    const int32_t bw = rt::toInt(rt::readMember(bounds, "width", false)),
                  bh = rt::toInt(rt::readMember(bounds, "height", false));
    const int32_t w = bw >> shrink, h = bh >> shrink;
    d.resize(w, h);
    const uint32_t sq = uint32_t(w) * uint32_t(w) + uint32_t(h) * uint32_t(h);
    chunks.cutoffSq = double(int32_t(sq)) * 0.0002;
    const double cutoff = chunks.cutoffSq;

    // 4. Bloom strength.
    double bloom = 0;
    if (shrink < 2) {
        const rt::Dynamic v = settingFloat("bloom");
        bloom = v.isNumber() ? v.asNumber() : 0.5;
    }

    // 5. G-buffer.
    rt::Ref<Graphics> g = beginTarget(d.normal.get(), d.targets.get());
    if (atmosphere.isNull())
        g->clear(0xFF000000u, 1.0, 0);
    else
        g->clear(std::nullopt, 1.0, 0);
    if (passDone) passDone("g-buffer clear");

    // 6. Chunks and models.
    if (camera->dirty & 2) camera->updateView();
    chunks.start(g.get(), camera->transform.get());
    Shader* chunkShader = rt::checkNotNull(chunks.shader.get());
    auto* grid = gameRootImage("grid").as<Image>();
    if (grid) chunkShader->uniformImage(g.get(), rt::String("gridTexture"), grid, false, true, false);
    if (selection.isNull()) {
        chunkShader->uniform4f(g.get(), rt::String("gridColor"), 0, 0, 0, 0);
        chunkShader->uniform4f(g.get(), rt::String("gridDir"), 0, 0, 0, 0);
    } else {
        auto* c = rt::checkNotNull(rt::readMember(selection, "grid", false).as<quonda::renderer::Color>());
        auto* dir = rt::checkNotNull(rt::readMember(selection, "gridDir", false).as<quonda::renderer::Point>());
        chunkShader->uniform4f(g.get(), rt::String("gridColor"), c->r * c->a, c->g * c->a, c->b * c->a, c->a);
        chunkShader->uniform4f(g.get(), rt::String("gridDir"), dir->x, dir->y, dir->z, dir->w);
    }
    chunks.render(g.get(), camera->x, camera->y, camera->z);
    auto* masks = rt::readMember(area, "masks", false).as<rt::ArrayObj>();
    if (masks && masks->length() > 0) g = renderMasks(g.get(), camera);

    // 7, 8.
    Shader::end(g.get());
    if (passDone) passDone("g-buffer");
    // Held: a script may give the camera another inverse, or the view another scratch matrix,
    // before the light is composed with this one.
    const rt::Ref<quonda::renderer::Mat4> screenToWorldHeld(getScreenToWorld(camera));
    quonda::renderer::Mat4* screenToWorld = screenToWorldHeld.get();

    // 9. Overlays.
    renderOverlays(camera, cutoff);
    if (passDone) passDone("overlays");

    // 10. Edge lines, over the unshrunk size of the view.
    g = beginTarget(d.color.get(), nullptr);
    drawLines(g.get(), d.normal.get(), bw, bh, camera, linesMul, linesPow, linesFade, linesDepth);
    Shader::end(g.get());
    if (passDone) passDone("lines");

    // 11. Light grid.
    const rt::Dynamic ind = settingInt("indScale");
    rt::checkNotNull(indirect.get())
        ->render(area, rt::Dynamic(camera), atmosphere, ind.isInt() ? ind.asInt() : (shrink == 0 ? 4 : 2));
    if (passDone) passDone("light grid");

    // 12. Sky, water and transparent objects.
    g = beginTarget(d.normal.get(), d.targets.get());
    if (!atmosphere.isNull()) {
        const rt::Dynamic args[] = {rt::Dynamic(g), rt::Dynamic(camera)};
        rt::callMethod(atmosphere, "render", rt::Args(args, 2));
    }
    if (passDone) passDone("sky");
    gatherWater();
    const bool waterInView = waterModels && waterModels->length() > 0;
    renderTransparent(camera, g.get(), selection, cutoff);

    // 13. Block selection over the stamped outline.
    if (!selection.isNull() && boxHasSize(*rt::checkNotNull(
                                   rt::readMember(selection, "bounds", false).as<quonda::common::Bounds3D_Float>()))) {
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
        auto* c = rt::checkNotNull(rt::readMember(selection, "color", false).as<quonda::renderer::Color>());
        s->uniform4f(g.get(), rt::String("color"), c->r, c->g, c->b, c->a);
        renderSelection(g.get(), s.get(), selection, camera);
    }
    Shader::end(g.get());
    if (passDone) passDone("transparent and water");

    // 15. Lighting composition, added onto the texture target.
    g = beginTarget(d.texture.get(), nullptr);
    composeLight(g.get(), camera, atmosphere, screenToWorld, waterInView);
    // 16. Direct lights, the sun or moon and the dust around lights.
    const rt::Dynamic mask = ByName::callIfThere(area, "getMask");
    LightManager::renderDirectLighting(g.get(), camera, area, &d, mask.as<Image>(), sunUp,
                                       useShadows ? shadow_map : rt::Dynamic(), screenToWorld);
    Shader::end(g.get());
    if (passDone) passDone("direct lights");

    // 18. Bloom.
    if (bloom > 0) Bloom::process(d.texture.get(), bloom);
    if (passDone) passDone("bloom added");

    // 19 to 23. Debug view, anti-aliasing and the copy into the output rectangle.
    if (MODE > 0) {
        DeferredRenderer::beginWith(outG.get(), nullptr);
        bindCopyOn(outG.get(), output, (MODE == 1 ? d.normal : d.color).get(), colorTransform, BlendMode::NONE().get(),
                   false, bounds);
    } else if (settingNotFalse("fxaa")) {
        auto cg = beginTarget(d.color.get(), nullptr);
        const rt::Ref<Shader> pre = screenShader(fxaa1, "fxaapre.frag");
        pre->bind(cg.get(), BlendMode::NONE().get());
        fullCrop(pre.get(), cg.get());
        pre->uniform4f(cg.get(), rt::String("screenCrop"), 1, 1, 0, 0);
        pre->uniformMatrix4Transposed(cg.get(), rt::String("colorTransform"), colorTransform);
        pre->uniformImage(cg.get(), rt::String("colorTexture"), d.texture.get(), true, false, false);
        drawScreenQuad(cg.get());
        Shader::end(cg.get());
        if (passDone) passDone("anti-aliasing luma");

        DeferredRenderer::beginWith(outG.get(), nullptr);
        // The anti-aliasing program carries its luma on in alpha; the window keeps its own
        // opaque alpha under the view, or the view would show as see-through wherever the
        // frame buffer's alpha counts (screenshots, composited windows).
        if (!fxaa2) screenShader(fxaa2, "fxaa.frag")->colorWrite = Shader::RGB;
        const rt::Ref<Shader> aa = fxaa2;
        aa->bind(outG.get(), BlendMode::NONE().get());
        aa->uniformImage(outG.get(), rt::String("colorTexture"), d.color.get(), true, false, false);
        fullCrop(aa.get(), outG.get());
        setScreenCrop(output, bounds);
        aa->uniform2f(outG.get(), rt::String("sampleDist"), 1.0 / d.color->get_width(), 1.0 / d.color->get_height());
    } else {
        DeferredRenderer::beginWith(outG.get(), nullptr);
        bindCopyOn(outG.get(), output, d.texture.get(), colorTransform, BlendMode::NONE().get(), false, bounds);
    }
    drawScreenQuad(outG.get());
    if (passDone) passDone("anti-aliasing or copy");
    return waterInView;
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
    auto* masks = rt::checkNotNull(rt::readMember(area, "masks", false).as<rt::ArrayObj>());
    for (int32_t i = 0; i < masks->length(); ++i) {
        const rt::Dynamic m = masks->items[static_cast<size_t>(i)];
        auto shell = rt::readMember(m, "mask", false).asRef<quonda::voxels::world::Model>();
        rt::checkNotNull(shell.get());
        // Save the scene depth under the shell into the water target's depth.
        Shader::end(current.get());
        current = beginTarget(d.water.get(), nullptr);
        copyS->bind(current.get(), BlendMode::NONE().get());
        copyS->uniformImageDepth(current.get(), rt::String("depthTex"), d.normal.get());
        copyS->uniform2f(current.get(), rt::String("depthScale"), sx, sy);
        ++MyChunkRenderer::models;
        drawShell(current.get(), copyS.get(), shell.get(), vp);
        // The shell's depth and mark, the inner models against it, then the scene back.
        Shader::end(current.get());
        current = beginTarget(d.normal.get(), d.targets.get());
        blockS->bind(current.get(), BlendMode::NONE().get());
        drawShell(current.get(), blockS.get(), shell.get(), vp);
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
    const auto list = rt::readMember(area, "overlays", false).asRef<rt::ArrayObj>();
    if (!list || list->length() == 0) return;
    // Held: a script's overlay may clear the view's fields while it is asked or drawn.
    const rt::Ref<DeferredRenderer> deferredHeld = deferred;
    const rt::Ref<MyChunkRenderer> chunks = renderer;
    DeferredRenderer& d = *rt::checkNotNull(deferredHeld.get());
    rt::checkNotNull(chunks.get());
    rt::Ref<Graphics> g = beginTarget(d.color.get(), d.texTargets.get());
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
        // The engine's overlays are called directly; a script's own by name.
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
        rt::callMethod(o, "render", rt::Args(args, 3));
    }
    Shader::end(g.get());
}

void AreaRenderer::gatherWater() {
    auto* list = quonda::voxels::world::ChunkList::of(area);
    if (!list || !waterModels) return;
    const auto b = rt::Ref<quonda::common::Bounds3D_Int>(list->getBounds());
    if (!b) return;
    for (int64_t z = b->min_z; z < b->max_z; ++z)
        for (int64_t y = b->min_y; y < b->max_y; ++y)
            for (int64_t x = b->min_x; x < b->max_x; ++x) {
                auto* chunk = list->getChunk(int32_t(x), int32_t(y), int32_t(z));
                if (!chunk || chunk->renderable.isNull()) continue;
                const rt::Dynamic r = chunk->renderable;
                const rt::Dynamic mesh = rt::callMethod(r, "getWater", rt::Args());
                if (mesh.isNull() || !rt::toBool(rt::callMethod(mesh, "canRender", rt::Args()))) continue;
                auto box = rt::callMethod(r, "getWaterBounds", rt::Args()).asRef<quonda::common::Bounds3D_Float>();
                if (MyChunkRenderer::__inView(renderer->trans.get(), box.get())) waterModels->items.push_back(mesh);
            }
}

namespace {

// The composition program drawing one path of its pixels only (see ambient.frag): the
// registry's source with the path defined after its version line, drawn with a depth test
// of the given code (0: none) on the target's own depth buffer.
rt::Ref<Shader> ambientPath(AreaRenderer::ShaderRef& slot, int path, int32_t depthTest) {
    if (slot) return slot;
    std::string source;
    for (const platform::Shaders::Program& p : platform::Shaders::programs())
        if (p.file == "ambient.frag") source = p.data.str();
    const size_t line = source.find('\n') + 1;
    source.insert(line, "#define PATH " + std::to_string(path) + "\n");
    slot = rt::make<Shader>(platform::Shaders::vertex("screenquad.vert"),
                            rt::make<platform::graphics4::FragmentShader>(rt::String(source)),
                            quonda::renderer::shader::SolidColorShader2D::getStructure());
    // Set after construction, which would also cull and leave writes on for an equal test.
    slot->depthMode = depthTest;
    if (path == 3) {
        slot->colorWrite = 0;
        slot->depthWrite = true;  // at always: every pixel gets its mark
    }
    return slot;
}

}  // namespace

void AreaRenderer::composeLight(Graphics* g, Camera* camera, const rt::Dynamic& atmosphere,
                                quonda::renderer::Mat4* screenToWorld, bool waterDrawn) {
    const rt::Ref<DeferredRenderer> deferredHeld = deferred;
    DeferredRenderer& d = *rt::checkNotNull(deferredHeld.get());
    const double fog = rt::toNumber(rt::readMember(area, "fog", false));
    auto* sky = atmosphere.isNull()
                    ? nullptr
                    : rt::readMember(atmosphere, "skyColor", false).as<quonda::voxels::renderer::Vec3>();
    IndirectRenderer& ind = *indirect;
    const auto draw = [&](Shader* s) {
        s->bind(g, BlendMode::ADD().get());
        s->uniformImage(g, rt::String("colorTex"), d.color.get(), true, false, false);
        s->uniformImage(g, rt::String("normalTex"), d.normal.get(), true, false, false);
        s->uniformImage(g, rt::String("waterFlag"), d.water.get(), true, false, false);
        fullCrop(s, g);
        s->uniform4f(g, rt::String("screenCrop"), 1, 1, 0, 0);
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
        drawScreenQuad(g);
    };
    if (!waterDrawn) {
        // No water pass ran, so no pixel is seen through water.
        draw(ambientPath(ambient, 1, 0).get());
        if (passDone) passDone("composition");
        return;
    }
    // The marks of ambient.frag in the target's own depth buffer, which no other pass uses;
    // every pixel gets one, so nothing is cleared. Then the pixels seen through air behind
    // an equal test and those seen through water behind a greater one: the two sets never
    // meet and leave out the pixels with nothing drawn, so the sum is that of one pass.
    const rt::Ref<Shader> mark = ambientPath(ambientMark, 3, 0);
    mark->bind(g, BlendMode::NONE().get());
    mark->uniformImageDepth(g, rt::String("depthTex"), d.normal.get());
    mark->uniformImage(g, rt::String("waterFlag"), d.water.get(), true, false, false);
    fullCrop(mark.get(), g);
    mark->uniform4f(g, rt::String("screenCrop"), 1, 1, 0, 0);
    drawScreenQuad(g);
    if (passDone) passDone("composition marks");
    draw(ambientPath(ambientAir, 1, codes::EQUAL).get());
    if (passDone) passDone("composition");
    draw(ambientPath(ambientWater, 2, codes::GREATER).get());
    if (passDone) passDone("composition through water");
}

}  // namespace render
