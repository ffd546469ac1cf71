/*
 * Draws a region of an image through the shared 2D bind. A draw first calls get, which passes the
 * shared instance, the transforms and the blend mode to bind2D along with a step that sets the
 * image; setCrop then picks the region. Both write to the pipeline in Shader::bound, so the order
 * matters. The vertex layout is borrowed from SolidColorShader2D.
 */
#include "quonda/renderer/shader/BitmapShader2D.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer::shader {

rt::Ref<BitmapShader2D> BitmapShader2D::instance;
// The get below does not read this flag: its own `linear` argument decides.
bool BitmapShader2D::linearDefault = true;

// Falls back for each argument separately, so a caller can replace just the fragment program and
// keep the stock vertex program and layout.
BitmapShader2D::BitmapShader2D(rt::Ref<platform::graphics4::VertexShader> vertexShader_,
                               rt::Ref<platform::graphics4::FragmentShader> fragmentShader_,
                               rt::Ref<platform::graphics4::VertexStructure> structure_)
    : Shader2D(vertexShader_ ? std::move(vertexShader_) : platform::Shaders::vertex("bitmap.vert"),
               fragmentShader_ ? std::move(fragmentShader_) : platform::Shaders::fragment("tex2d.frag"),
               structure_ ? std::move(structure_) : SolidColorShader2D::getStructure()) {}

// Needs a bound pipeline, else it is a null-reference error. For the quarter u = 0.5, v = 0, width
// = height = 0.5, corner (-1, -1) reads (0.5, 0) and corner (1, 1) reads (1, 0.5).
void BitmapShader2D::setCrop(platform::graphics4::Graphics* g, double u, double v, double width, double height) {
    static const rt::String name("crop");
    CompiledPipeline& p = *rt::checkNotNull(bound.get());
    rt::checkNotNull(g)->setFloat4(p.getUniform(name), u, v, width, height);
}

BitmapShader2D* BitmapShader2D::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                    Mat4base* colorTransform, BlendMode* blend, platform::Image* image, bool clamp,
                                    bool linear, bool mipmap) {
    static const rt::String name("colorTexture");
    // The lambda captures the arguments by reference, so it must not be kept beyond this call.
    return bind2D(instance, g, transform, colorTransform, blend,
                  [&](BitmapShader2D* s) { s->uniformImage(g, name, image, clamp, linear, mipmap); });
}

rt::Ref<platform::graphics4::VertexStructure> BitmapShader2D::getStructure() {
    return SolidColorShader2D::getStructure();
}

namespace {

// By name a flag that is omitted or null takes its default; anything else is a boolean.
bool flagOr(const rt::Dynamic& v, bool fallback) {
    return v.isNull() ? fallback : rt::toBool(v);
}

// Takes the flags as Dynamic because a plain bool could not tell null from false. The fallbacks
// repeat the C++ defaults in the header; change both together.
BitmapShader2D* getByName(platform::graphics4::Graphics* g, renderer::Matrix2D* transform, Mat4base* colorTransform,
                          BlendMode* blend, platform::Image* image, rt::Dynamic clamp, rt::Dynamic linear,
                          rt::Dynamic mipmap) {
    return BitmapShader2D::get(g, transform, colorTransform, blend, image, flagOr(clamp, true), flagOr(linear, true),
                               flagOr(mipmap, false));
}

}  // namespace

void BitmapShader2D::reflect(rt::ClassBuilder<BitmapShader2D>& c) {
    c.name("com.brellwick.quonda.renderer.shader.BitmapShader2D")
        .parent<Shader2D>()
        .ctor<rt::Ref<platform::graphics4::VertexShader>, rt::Ref<platform::graphics4::FragmentShader>,
              rt::Ref<platform::graphics4::VertexStructure>>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .method("setCrop", &BitmapShader2D::setCrop)
        .staticField("linearDefault", &linearDefault)
        .staticField("instance", &instance)
        .staticMethod("get", &getByName, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .staticMethod("getStructure", &BitmapShader2D::getStructure);
}

}  // namespace quonda::renderer::shader
