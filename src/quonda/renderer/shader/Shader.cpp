/*
 * Binds shaders and sends their uniforms and textures to the graphics object. A bind picks the
 * shader's pipeline for a blend mode, compiling it on first use, and records the pair in the
 * statics `current` and `bound`, which all shaders share. The setters look names up in `bound`,
 * not in the shader they are called on, so bind the shader before setting its values. dispose
 * deletes a shader's pipelines and clears those statics where they refer to it.
 */
#include "quonda/renderer/shader/Shader.h"

#include "platform/Image.h"
#include "platform/MainThread.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/TextureUnit.h"
#include "platform/math/FastMatrix3.h"
#include "platform/math/FastMatrix4.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/StencilData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"

namespace quonda::renderer::shader {

using platform::graphics4::Graphics;
using platform::graphics4::TextureUnit;
using platform::math::FastMatrix3;
using platform::math::FastMatrix4;

// Pipelines now alive over all shaders: CompiledPipeline's constructor counts up, dispose counts
// down.
int32_t Shader::count = 0;
// Scratch matrices, overwritten by each matrix setter that converts its input; do not hold on to
// their contents between calls.
rt::Ref<FastMatrix3> Shader::mat3;
rt::Ref<FastMatrix4> Shader::mat4;
// The shader of the last bind, or null after end, which makes the next bind set its pipeline
// again.
rt::Ref<Shader> Shader::current;
// Stays set after end, so a setter called then still finds the last pipeline.
rt::Ref<CompiledPipeline> Shader::bound;

namespace {

// Fields of a 4x4 by column and row.
float FastMatrix4::*const kMat4Fields[4][4] = {
    {&FastMatrix4::_00, &FastMatrix4::_01, &FastMatrix4::_02, &FastMatrix4::_03},
    {&FastMatrix4::_10, &FastMatrix4::_11, &FastMatrix4::_12, &FastMatrix4::_13},
    {&FastMatrix4::_20, &FastMatrix4::_21, &FastMatrix4::_22, &FastMatrix4::_23},
    {&FastMatrix4::_30, &FastMatrix4::_31, &FastMatrix4::_32, &FastMatrix4::_33}};

// The bound pipeline every setter writes to; none before the first bind.
CompiledPipeline& boundPipeline() {
    return *rt::checkNotNull(Shader::bound.get());
}

// Narrows a double to the float the graphics matrices hold. A matrix without its element array is
// a null-reference error.
float elementOf(const Mat4base& m, int32_t k) {
    return static_cast<float>(Mat4base::at(*rt::checkNotNull(m.matrix.get()), k));
}

}  // namespace

Shader::Shader(rt::Ref<platform::graphics4::VertexShader> vertexShader_,
               rt::Ref<platform::graphics4::FragmentShader> fragmentShader_,
               rt::Ref<platform::graphics4::VertexStructure> structure_, int32_t depthMode_)
    : vertexShader(std::move(vertexShader_)),
      fragmentShader(std::move(fragmentShader_)),
      structure(std::move(structure_)),
      blend(BlendMode::PREMULTIPLIED_ALPHA()),
      compiled(rt::make<rt::ObjectMap>()) {
    // Zero leaves the depth and cull fields at their initial values. Any other mode also sets
    // cullMode to 0 and turns depth writes on, except for 2: mode 1 writes depth, mode 2 tests
    // without writing.
    if (depthMode_ != 0) {
        depthMode = depthMode_;
        depthWrite = depthMode_ != 2;  // an equal test draws onto depth already there
        cullMode = 0;
    }
}

// Gives one pipeline per blend mode, kept in `compiled`. Since the pipeline copies the shader's
// state when built, a later change to depthMode, colorWrite or stencil has no effect on modes
// already compiled until dispose empties the cache.
CompiledPipeline* Shader::compile(BlendMode* mode) {
    rt::ObjectMap& cache = *rt::checkNotNull(compiled.get());
    const rt::Dynamic key{rt::Ref<BlendMode>(mode)};
    if (auto* found = cache.get(key).as<CompiledPipeline>()) return found;
    auto built = rt::make<CompiledPipeline>(this, mode);
    cache.set(key, rt::Dynamic(built));
    return built.get();
}

void Shader::bind(Graphics* g, BlendMode* mode) {
    QUONDA_MAIN_THREAD();
    // Both tests are needed. After A is bound with mode X and then B, A's `blend` is still X, but
    // `current` is B, so A must be set again.
    if (current.get() == this && blend.get() == mode) return;
    // Checked before the statics change, so a null graphics object leaves the previous binding as
    // it was.
    rt::checkNotNull(g);
    current = this;
    blend = mode;
    bound = compile(mode);
    g->setPipeline(bound->pipeline.get());
}

void Shader::initStatics() {
    // Existing matrices are kept, so a repeated call does no harm.
    if (!mat3) mat3 = rt::make<FastMatrix3>();
    if (!mat4) mat4 = rt::make<FastMatrix4>();
}

void Shader::end(Graphics* g) {
    rt::checkNotNull(g)->end();
    current = nullptr;
}

// Deletes the pipeline of each compiled blend mode. The shader itself stays usable: a later bind
// compiles again.
void Shader::dispose() {
    if (!compiled) return;
    for (const rt::Dynamic& value : compiled->mapValues()) {
        auto* p = value.as<CompiledPipeline>();
        // Scripts can reach the map and the pipeline field, so entries of another kind or without
        // a pipeline are passed over and not counted.
        if (!p || !p->pipeline) continue;
        p->pipeline->delete_();
        --count;
        // A bind must never reach a deleted pipeline, nor a setter write to one.
        if (bound.get() == p) bound = nullptr;
    }
    // If this stayed set, a bind with the same blend mode would return early and leave no pipeline
    // bound.
    if (current.get() == this) current = nullptr;
    compiled = rt::make<rt::ObjectMap>();
}

void Shader::uniform1i(Graphics* g, const rt::String& name, int32_t value) {
    rt::checkNotNull(g)->setInt(boundPipeline().getUniform(name), value);
}

void Shader::uniform1f(Graphics* g, const rt::String& name, double x) {
    rt::checkNotNull(g)->setFloat(boundPipeline().getUniform(name), x);
}

void Shader::uniform2f(Graphics* g, const rt::String& name, double x, double y) {
    rt::checkNotNull(g)->setFloat2(boundPipeline().getUniform(name), x, y);
}

void Shader::uniform3f(Graphics* g, const rt::String& name, double x, double y, double z) {
    rt::checkNotNull(g)->setFloat3(boundPipeline().getUniform(name), x, y, z);
}

void Shader::uniform4f(Graphics* g, const rt::String& name, double x, double y, double z, double w) {
    rt::checkNotNull(g)->setFloat4(boundPipeline().getUniform(name), x, y, z, w);
}

// Passes the array on as it is; the number of values is not checked here against the uniform.
void Shader::uniformfv(Graphics* g, const rt::String& name, rt::Float32Array* values) {
    rt::checkNotNull(g)->setFloats(boundPipeline().getUniform(name), values);
}

// Widens the 2D affine matrix to 3x3. Field digits are column then row, so the top row is (a, c,
// tx) and x becomes a * x + c * y + tx: with a = 2, c = 0, tx = 5, x = 3 gives 11.
void Shader::uniformMatrix2D(Graphics* g, const rt::String& name, renderer::Matrix2D* m) {
    CompiledPipeline& p = boundPipeline();
    rt::checkNotNull(m);
    FastMatrix3& t = *rt::checkNotNull(mat3.get());
    t._00 = static_cast<float>(m->a);
    t._10 = static_cast<float>(m->c);
    t._20 = static_cast<float>(m->tx);
    t._01 = static_cast<float>(m->b);
    t._11 = static_cast<float>(m->d);
    t._21 = static_cast<float>(m->ty);
    t._02 = 0.0f;
    t._12 = 0.0f;
    t._22 = 1.0f;
    rt::checkNotNull(g)->setMatrix3(p.getUniform(name), mat3.get());
}

// Takes the upper-left 3x3 of a 4x4 stored in groups of four. Indices 3, 7 and 11 are skipped as
// the fourth of their group, and 12 to 15 as the last group.
void Shader::uniformMatrix3(Graphics* g, const rt::String& name, Mat4base* m) {
    CompiledPipeline& p = boundPipeline();
    rt::checkNotNull(m);
    FastMatrix3& t = *rt::checkNotNull(mat3.get());
    t._00 = elementOf(*m, 0);
    t._01 = elementOf(*m, 1);
    t._02 = elementOf(*m, 2);
    t._10 = elementOf(*m, 4);
    t._11 = elementOf(*m, 5);
    t._12 = elementOf(*m, 6);
    t._20 = elementOf(*m, 8);
    t._21 = elementOf(*m, 9);
    t._22 = elementOf(*m, 10);
    rt::checkNotNull(g)->setMatrix3(p.getUniform(name), mat3.get());
}

// Sends the caller's matrix directly, without touching the scratch mat3.
void Shader::uniformMatrix3f(Graphics* g, const rt::String& name, FastMatrix3* m) {
    rt::checkNotNull(g)->setMatrix3(boundPipeline().getUniform(name), m);
}

void Shader::sendMatrix4(Graphics* g, const rt::String& name, Mat4base* m, bool transposed) {
    CompiledPipeline& p = boundPipeline();
    rt::checkNotNull(m);
    FastMatrix4& t = *rt::checkNotNull(mat4.get());
    for (int32_t i = 0; i < 16; ++i) {
        // Element 6 goes to column 1, row 2 (_12) as stored, and to column 2, row 1 (_21) when
        // transposed. The source matrix is not changed either way.
        const int32_t column = transposed ? i % 4 : i / 4;
        const int32_t row = transposed ? i / 4 : i % 4;
        t.*kMat4Fields[column][row] = elementOf(*m, i);
    }
    rt::checkNotNull(g)->setMatrix(p.getUniform(name), mat4.get());
}

void Shader::uniformMatrix4(Graphics* g, const rt::String& name, Mat4base* m) {
    sendMatrix4(g, name, m, false);
}

void Shader::uniformMatrix4Transposed(Graphics* g, const rt::String& name, Mat4base* m) {
    sendMatrix4(g, name, m, true);
}

namespace {

// Addressing, filter and mipmap filter codes of the texture setters.
struct SamplerCodes {
    int32_t addressing;
    int32_t filter;
    int32_t mipFilter;
};

// Clamped, linear and without mipmaps gives {2, 1, 0}; repeating, unfiltered with mipmaps gives
// {0, 0, 2}.
SamplerCodes samplerCodes(bool clamp, bool linear, bool mipmap) {
    return {clamp ? 2 : 0, linear ? 1 : 0, mipmap ? 2 : 0};
}

}  // namespace

// The sampler settings are sent again with each call, so the same image can be drawn with
// different flags. One addressing code serves both axes, and one filter code fills both filter
// arguments.
TextureUnit* Shader::uniformImage(Graphics* g, const rt::String& name, platform::Image* image, bool clamp, bool linear,
                                  bool mipmap) {
    TextureUnit* unit = boundPipeline().getTexture(name);
    const SamplerCodes s = samplerCodes(clamp, linear, mipmap);
    rt::checkNotNull(g)->setTextureAt(unit, image);
    g->setTextureParameters(unit, s.addressing, s.addressing, s.filter, s.filter, s.mipFilter);
    return unit;
}

TextureUnit* Shader::uniformImage3D(Graphics* g, const rt::String& name, platform::Image* image, bool clamp,
                                    bool linear, bool mipmap) {
    TextureUnit* unit = boundPipeline().getTexture(name);
    const SamplerCodes s = samplerCodes(clamp, linear, mipmap);
    rt::checkNotNull(g)->setTextureAt(unit, image);
    // A 3D texture has a third axis, hence the addressing code three times.
    g->setTexture3DParameters(unit, s.addressing, s.addressing, s.addressing, s.filter, s.filter, s.mipFilter);
    return unit;
}

// Sets no sampler parameters, unlike the other image setters.
TextureUnit* Shader::uniformImageDepth(Graphics* g, const rt::String& name, platform::Image* image) {
    TextureUnit* unit = boundPipeline().getTexture(name);
    rt::checkNotNull(g)->setTextureDepth(unit, image);
    return unit;
}

TextureUnit* Shader::uniformImageArray(Graphics* g, const rt::String& name, platform::Image* image, bool clamp,
                                       bool linear, bool mipmap) {
    TextureUnit* unit = boundPipeline().getTexture(name);
    const SamplerCodes s = samplerCodes(clamp, linear, mipmap);
    rt::checkNotNull(g)->setTextureArray(unit, image);
    g->setTextureParameters(unit, s.addressing, s.addressing, s.filter, s.filter, s.mipFilter);
    return unit;
}

void Shader::reflect(rt::ClassBuilder<Shader>& c) {
    // Lets scripts leave out the trailing `mipmap` argument of the image setters, while clamp and
    // linear must be given.
    const rt::Dynamic noMipmap(false);
    c.name("com.brellwick.quonda.renderer.shader.Shader")
        .ctor<rt::Ref<platform::graphics4::VertexShader>, rt::Ref<platform::graphics4::FragmentShader>,
              rt::Ref<platform::graphics4::VertexStructure>, int32_t>({rt::Dynamic::fromInt(0)})
        .field("vertexShader", &Shader::vertexShader)
        .field("fragmentShader", &Shader::fragmentShader)
        .field("structure", &Shader::structure)
        .field("depthMode", &Shader::depthMode)
        .field("depthWrite", &Shader::depthWrite)
        .field("colorWrite", &Shader::colorWrite)
        .field("cullMode", &Shader::cullMode)
        .field("blend", &Shader::blend)
        .field("stencil", &Shader::stencil)
        .field("depthClip", &Shader::depthClip)
        .field("compiled", &Shader::compiled)
        .method("dispose", &Shader::dispose)
        .method("uniform1i", &Shader::uniform1i)
        .method("uniform1f", &Shader::uniform1f)
        .method("uniform2f", &Shader::uniform2f)
        .method("uniform3f", &Shader::uniform3f)
        .method("uniform4f", &Shader::uniform4f)
        .method("uniformfv", &Shader::uniformfv)
        .method("uniformMatrix2D", &Shader::uniformMatrix2D)
        .method("uniformMatrix3", &Shader::uniformMatrix3)
        .method("uniformMatrix3f", &Shader::uniformMatrix3f)
        .method("uniformMatrix4", &Shader::uniformMatrix4)
        .method("uniformMatrix4Transposed", &Shader::uniformMatrix4Transposed)
        .method("uniformImage", &Shader::uniformImage, {noMipmap})
        .method("uniformImage3D", &Shader::uniformImage3D, {noMipmap})
        .method("uniformImageDepth", &Shader::uniformImageDepth)
        .method("uniformImageArray", &Shader::uniformImageArray, {noMipmap})
        .method("ensureBound", &Shader::ensureBound)
        .method("compile", &Shader::compile)
        .method("bind", &Shader::bind)
        .constant("RED", rt::Dynamic::fromInt(RED))
        .constant("GREEN", rt::Dynamic::fromInt(GREEN))
        .constant("BLUE", rt::Dynamic::fromInt(BLUE))
        .constant("ALPHA", rt::Dynamic::fromInt(ALPHA))
        .constant("RGB", rt::Dynamic::fromInt(RGB))
        .constant("COLOR_ALL", rt::Dynamic::fromInt(COLOR_ALL))
        .staticField("count", &count)
        .staticField("mat3", &mat3)
        .staticField("mat4", &mat4)
        .staticField("current", &current)
        .staticField("bound", &bound)
        .staticMethod("end", &Shader::end);
}

}  // namespace quonda::renderer::shader
