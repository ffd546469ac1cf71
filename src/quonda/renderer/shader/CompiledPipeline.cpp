/*
 * Turns a shader's programs and fixed state plus a blend mode into one compiled PipelineState,
 * then finds uniform locations and texture units in it by name. A lookup tries the small ring of
 * remembered positions, then the string map, and last the pipeline itself, storing what it finds
 * on the way back. The state is copied at construction, so later changes to the shader's fields do
 * not reach a pipeline already built.
 */
#include "quonda/renderer/shader/CompiledPipeline.h"

#include <type_traits>

#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/StencilData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::renderer::shader {

using platform::graphics4::ConstantLocation;
using platform::graphics4::PipelineState;
using platform::graphics4::TextureUnit;

CompiledPipeline::CompiledPipeline(Shader* shader, BlendMode* blend) {
    rt::checkNotNull(shader);
    pipeline = rt::make<PipelineState>();
    // Shader::dispose takes this back when it deletes the pipeline.
    ++Shader::count;
    PipelineState& p = *pipeline;
    p.inputLayout = shader->structure;
    p.vertexShader = shader->vertexShader;
    p.fragmentShader = shader->fragmentShader;
    p.depthMode = shader->depthMode;
    p.depthWrite = shader->depthWrite;
    p.depthClip = shader->depthClip;
    // With COLOR_ALL the masks keep their initial values. Otherwise each channel follows its bit:
    // RED | ALPHA turns red and alpha writes on, green and blue off.
    if (shader->colorWrite != Shader::COLOR_ALL) {
        const int32_t bits = shader->colorWrite;
        p.colorWriteMasksRed.fill((bits & Shader::RED) != 0);
        p.colorWriteMasksGreen.fill((bits & Shader::GREEN) != 0);
        p.colorWriteMasksBlue.fill((bits & Shader::BLUE) != 0);
        p.colorWriteMasksAlpha.fill((bits & Shader::ALPHA) != 0);
    }
    p.cullMode = shader->cullMode;
    rt::checkNotNull(blend);
    p.blendSource = blend->src_factor;
    p.blendDestination = blend->dst_factor;
    p.alphaBlendSource = blend->src_alpha;
    p.alphaBlendDestination = blend->dst_alpha;
    p.blendOperation = blend->op;
    p.alphaBlendOperation = blend->alpha_op;
    // The stencil state has to go in before compile(), like the fields above.
    if (shader->stencil) shader->stencil->apply(pipeline.get());
    p.compile();
    uniforms = rt::make<rt::StringMap>();
    textures = rt::make<rt::StringMap>();
}

// Scripts may replace the maps and the pipeline by name: a null one is a null-reference
// error, and a map entry of another kind is looked up again.
template <class T>
T* CompiledPipeline::lookUp(const rt::Ref<rt::StringMap>& map, const rt::String& name) {
    const rt::StringMap& m = *rt::checkNotNull(map.get());
    // Uniforms and textures share this ring; the map pointer keeps a uniform apart from a texture
    // of the same name.
    for (const Remembered& r : remembered_) {
        // Callers mostly make the name anew for each call: same text counts, not only the
        // same buffer.
        if (r.map != &m || r.stamp != m.stamp() || r.position >= m.positions()) continue;
        if (r.name.rep() != name.rep() && r.name != name) continue;
        // Both classes are final in use: a class match is a safe cast without a dynamic one.
        rt::RefObj* o = m.valueAt(r.position).asObject();
        if (o && o->classInfo() == T::staticClassInfo()) return static_cast<T*>(o);
    }
    T* found = m.get(name).as<T>();
    if (!found) {
        rt::Ref<T> made;
        if constexpr (std::is_same_v<T, ConstantLocation>)
            made = rt::checkNotNull(pipeline.get())->getConstantLocation(name);
        else
            made = rt::checkNotNull(pipeline.get())->getTextureUnit(name);
        // The map's reference keeps the object alive after `made` goes out of scope, so the raw
        // pointer returned stays valid while the entry does.
        map->set(name, rt::Dynamic(made));
        found = made.get();
    }
    if (name.rep() != nullptr) {
        // Stamp and position are read after the set above, so they describe the map with the new
        // name in it. Past slot 15 the index wraps to 0 and the oldest entry is overwritten.
        remembered_[nextRemembered_] = {name, &m, m.stamp(), m.indexOf(name)};
        nextRemembered_ = (nextRemembered_ + 1) % kRemembered;
    }
    return found;
}

ConstantLocation* CompiledPipeline::getUniform(const rt::String& name) {
    return lookUp<ConstantLocation>(uniforms, name);
}

TextureUnit* CompiledPipeline::getTexture(const rt::String& name) {
    return lookUp<TextureUnit>(textures, name);
}

void CompiledPipeline::reflect(rt::ClassBuilder<CompiledPipeline>& c) {
    c.name("com.brellwick.quonda.renderer.shader.CompiledPipeline")
        .ctor<Shader*, BlendMode*>()
        .field("pipeline", &CompiledPipeline::pipeline)
        .field("uniforms", &CompiledPipeline::uniforms)
        .field("textures", &CompiledPipeline::textures)
        .method("getUniform", &CompiledPipeline::getUniform)
        .method("getTexture", &CompiledPipeline::getTexture);
}

}  // namespace quonda::renderer::shader
