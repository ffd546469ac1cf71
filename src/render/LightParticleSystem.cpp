/*
 * Draws a particle system into an area with a shader chosen by the render type that its XML names.
 * Drawing enters at renderArea, which refreshes the quad batch, binds the type's pipeline, sets
 * the uniforms that type needs and renders the batch. Pipelines are built on first use from one
 * table and kept in static slots that all systems share, so they must hold nothing that belongs to
 * a single system. Per-system values are therefore set anew on each draw, after the bind.
 */
#include "render/LightParticleSystem.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/IndirectRenderer.h"
#include "render/RenderedArea.h"
#include "render/RenderedObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace render {

using quonda::renderer::shader::Shader;

rt::Ref<Shader> LightParticleSystem::imageShader;
rt::Ref<Shader> LightParticleSystem::imageShaderClip;
rt::Ref<Shader> LightParticleSystem::emitShader;
rt::Ref<Shader> LightParticleSystem::indicatorShader;

namespace {

// One row per render type. A new type needs a row as well as its text in parseType: if TYPES grows
// without one, the row is zero-filled and pipelineOf would follow a null slot.
struct LitPipeline {
    // Points at the static member itself, so pipelineOf fills the slot that later draws look at.
    rt::Ref<Shader>* slot;
    const char* vertex;
    const char* fragment;
    int32_t depthMode;  // 4: less; 0: always, without depth write or culling
    bool depthWrite;    // kept as the depth mode gave it when true
    int32_t colorWrite;
};

// Indexed by render type. Only normal particles write depth and alpha: they are part of
// the G-buffer's surfaces; the others add colour over it.
const LitPipeline kLitPipelines[LightParticleSystem::TYPES] = {
    {&LightParticleSystem::imageShaderClip, "particles3duv.vert", "image_particles_clip.frag", 4, true,
     Shader::COLOR_ALL},
    {&LightParticleSystem::emitShader, "particles3duv.vert", "emit_particles.frag", 4, false, Shader::RGB},
    {&LightParticleSystem::imageShader, "image_particles.vert", "image_particles.frag", 4, false, Shader::RGB},
    {&LightParticleSystem::indicatorShader, "indicator_particles.vert", "emit_particles.frag", 0, false, Shader::RGB},
};

}  // namespace

LightParticleSystem::LightParticleSystem(rt::Ref<quonda::particles::ParticleInfo> info_, const rt::String& name,
                                         const rt::Dynamic& value)
    : ParticleSystem3D(std::move(info_), name, value) {
    // Tests the member, since the parameter info_ has been moved from by now. Without info or XML
    // the type keeps its initial value.
    if (info && info->xml) type = parseType(info->xml->get(rt::String("type")));
}

// Missing or unknown text falls back to NORMAL, so a misspelt type draws as a solid particle
// instead of failing.
int32_t LightParticleSystem::parseType(const rt::String& text) {
    if (text == rt::String("emissive")) return EMISSIVE;
    if (text == rt::String("transparent")) return TRANSPARENT;
    if (text == rt::String("indicator")) return INDICATOR;
    return NORMAL;
}

// A value that is no RenderedObject clears the reference; the previous object is not kept.
void LightParticleSystem::set_object(const rt::Dynamic& value) {
    object = RenderedObject::of(value) ? value : rt::Dynamic();
}

// `object` is read and written through accessors, so the collector learns of it here.
void LightParticleSystem::traverse(rt::Tracer& t) {
    t(object);
    ParticleSystem3D::traverse(t);
}

// Counterpart of traverse: a reference added to this class belongs in both, and both must go on to
// the parent.
void LightParticleSystem::clearReferences() {
    object = rt::Dynamic();
    ParticleSystem3D::clearReferences();
}

// Indexes the table unchecked, so t must lie in its range; renderArea tests that before calling.
// The slot is assigned only once the shader is fully set up.
Shader& LightParticleSystem::pipelineOf(int32_t t) {
    const LitPipeline& p = kLitPipelines[t];
    if (!*p.slot) {
        auto made = rt::make<Shader>(platform::Shaders::vertex(p.vertex), platform::Shaders::fragment(p.fragment),
                                     getUVStructure(), p.depthMode);
        if (!p.depthWrite) made->depthWrite = false;
        made->colorWrite = p.colorWrite;
        *p.slot = made;
    }
    return **p.slot;
}

void LightParticleSystem::renderArea(AreaRenderer* areaRenderer, platform::graphics4::Graphics* g,
                                     quonda::renderer::Camera* camera, quonda::renderer::BlendMode* blend) {
    AreaRenderer& r = *rt::checkNotNull(areaRenderer);
    rt::checkNotNull(camera);
    quonda::renderer::QuadRenderable* batch = refreshBatch();
    // Without a batch there is nothing to draw, and this also skips the plain fallback below.
    if (!batch) return;
    auto* img = image.as<platform::Image>();
    // Untextured systems and unknown types draw as plain particles.
    if (!img || type < NORMAL || type >= TYPES) {
        render(g, camera, blend);
        return;
    }
    Shader& s = pipelineOf(type);
    s.bind(g, blend);
    if (type == NORMAL) {
        // The world's up axis in the camera's basis, stored as normals are (0..1).
        const quonda::renderer::Basis& basis = *rt::checkNotNull(camera->rotation.get());
        const quonda::renderer::Point& v = *rt::checkNotNull(basis.v.get());
        const quonda::renderer::Point& w = *rt::checkNotNull(basis.w.get());
        // The y part of the cross product v x w, which stands in for the basis's third axis. With
        // v = (0, 1, 0) and w = (0, 0, 1) it is 0, and the stored normal becomes (0.5, 1, 0.5).
        const double uy = v.z * w.x - v.x * w.z;
        s.uniform3f(g, rt::String("normal"), 0.5 + 0.5 * uy, 0.5 + 0.5 * v.y, 0.5 + 0.5 * w.y);
        s.uniformImage(g, rt::String("colorTexture"), img, true, true);
    } else {
        // The other types blend over the scene and need the water images; normal particles don't
        // touch the deferred renderer here.
        setWaterUniforms(s, r, g, *camera, *img);
    }
    setViewUniforms(s, g, *camera);
    // Of the four types, only transparent particles read the light grid, so only they require the
    // area renderer's indirect renderer.
    if (type == TRANSPARENT) setLightGrid(s, r, g);
    batch->render(g);
}

// The indicator's zero "unproject" turns its program's water tint off.
void LightParticleSystem::setWaterUniforms(Shader& s, AreaRenderer& r, platform::graphics4::Graphics* g,
                                           quonda::renderer::Camera& camera, platform::Image& img) const {
    s.uniformImage(g, rt::String("colorTexture"), &img, true, true);
    const quonda::renderer::Color& c = *rt::checkNotNull(RenderedArea::of(r.area).renderedWaterColor());
    if (type == INDICATOR)
        s.uniform4f(g, rt::String("waterColor"), 0, 0, 0, 0);
    else {
        const double k = type == EMISSIVE ? 0.5 : 0.3;
        // Colour is scaled by type while alpha is only negated: (0.2, 0.4, 0.6, 0.1) becomes (0.1,
        // 0.2, 0.3, -0.1) for emissive particles and (0.06, 0.12, 0.18, -0.1) for transparent
        // ones.
        s.uniform4f(g, rt::String("waterColor"), k * c.r, k * c.g, k * c.b, -c.a);
    }
    DeferredRenderer& d = *rt::checkNotNull(r.deferred.get());
    platform::Image& water = *rt::checkNotNull(d.water.get());
    s.uniformImage(g, rt::String("waterFlag"), &water, true, false);
    s.uniformImage(g, rt::String("waterBlock"), rt::checkNotNull(d.water_block.get()), true, false);
    if (type == INDICATOR) {
        s.uniform4f(g, rt::String("unproject"), 0, 0, 0, 0);
        return;
    }
    const quonda::renderer::Mat4& p = *rt::checkNotNull(camera.projection.get());
    // Two projection entries, then the size of one pixel of the water image in texture
    // coordinates; a width of 800 gives 0.00125. The size comes from the image itself, so it
    // follows when that is resized.
    s.uniform4f(g, rt::String("unproject"), p._get(14), p._get(6), 1.0 / water.get_width(), 1.0 / water.get_height());
}

void LightParticleSystem::setLightGrid(Shader& s, AreaRenderer& r, platform::graphics4::Graphics* g) {
    IndirectRenderer& grid = *rt::checkNotNull(r.indirect.get());
    grid.bind(&s, g);
    // Held as doubles so that the reciprocals below aren't cut to 0 by integer division.
    const double size = grid.SIZE, depth = grid.DEPTH;
    s.uniform2f(g, rt::String("lightZ"), 1 / depth, depth);
    // The last value is half a cell's width in texture coordinates: a SIZE of 64 would give 1/64 =
    // 0.015625 and 0.0078125.
    s.uniform3f(g, rt::String("lightDim"), 1 / size, 1 / depth, 0.5 / size);
}

// Scripts look these members up by their strings, so renaming one breaks its callers. The object
// goes through its accessors, which keeps the filter in set_object in force for scripts, and all
// constructor arguments default to null, which is why the constructor tests info.
void LightParticleSystem::reflect(rt::ClassBuilder<LightParticleSystem>& c) {
    using L = LightParticleSystem;
    c.name("render.LightParticleSystem")
        .parent<quonda::particles::ParticleSystem3D>()
        .ctor<rt::Ref<quonda::particles::ParticleInfo>, rt::String, rt::Dynamic>(
            {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .field("type", &L::type)
        .computedField("object", &L::get_object, &L::set_object)
        .method("renderArea", &L::renderArea)
        .staticMethod("parseType", &L::parseType)
        .staticField("imageShader", &L::imageShader)
        .staticField("imageShaderClip", &L::imageShaderClip)
        .staticField("emitShader", &L::emitShader)
        .staticField("indicatorShader", &L::indicatorShader)
        .constant("NORMAL", rt::Dynamic(NORMAL))
        .constant("EMISSIVE", rt::Dynamic(EMISSIVE))
        .constant("TRANSPARENT", rt::Dynamic(TRANSPARENT))
        .constant("INDICATOR", rt::Dynamic(INDICATOR))
        .constant("TYPES", rt::Dynamic(TYPES));
}

}  // namespace render
