/*
 * Writes the values the 2D shaders have in common: the transform, the colour matrix, a clamped
 * texture and a premultiplied colour. bind2D binds a shader first and then calls the two matrix
 * setters, because all of these writes go to the pipeline bound at that moment. The class keeps no
 * copy of the values.
 */
#include "quonda/renderer/shader/Shader2D.h"

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::renderer::shader {

Shader2D::Shader2D(rt::Ref<platform::graphics4::VertexShader> vertexShader_,
                   rt::Ref<platform::graphics4::FragmentShader> fragmentShader_,
                   rt::Ref<platform::graphics4::VertexStructure> structure_)
    : Shader(std::move(vertexShader_), std::move(fragmentShader_), std::move(structure_)) {}

void Shader2D::setTransform(platform::graphics4::Graphics* g, renderer::Matrix2D* m) {
    static const rt::String name("transform");
    uniformMatrix2D(g, name, m);
}

void Shader2D::setColorTransform(platform::graphics4::Graphics* g, Mat4base* m) {
    static const rt::String name("colorTransform");
    uniformMatrix4Transposed(g, name, m);
}

// Being static, it reaches uniformImage through current, so a shader must already be bound;
// bind2D's extra step runs at that point.
void Shader2D::bindUVImage(platform::graphics4::Graphics* g, platform::Image* image) {
    static const rt::String name("colorTexture");
    const bool linear = BitmapShader2D::linearDefault;
    // The short circuit skips the null check under point filtering, and the image is then passed
    // on unexamined.
    const bool mipmap = linear && rt::checkNotNull(image)->hasMipmaps();
    current->uniformImage(g, name, image, true, linear, mipmap);
}

// 0x80FF4000 gives alpha 128 / 255 = 0.502, red 1 * 0.502 = 0.502, green 0.251 * 0.502 = 0.126 and
// blue 0.
void Shader2D::setPremultiplied(platform::graphics4::Graphics* g, const rt::String& name, int32_t color) {
    CompiledPipeline& bound_ = *rt::checkNotNull(bound.get());
    // Alpha of 128 or more makes the int32_t negative, so the shifts work on the unsigned bits.
    const auto c = static_cast<uint32_t>(color);
    const double alpha = ((c >> 24) & 255u) / 255.0;
    const double red = ((c >> 16) & 255u) / 255.0 * alpha;
    const double green = ((c >> 8) & 255u) / 255.0 * alpha;
    const double blue = (c & 255u) / 255.0 * alpha;
    rt::checkNotNull(g)->setFloat4(bound_.getUniform(name), red, green, blue, alpha);
}

void Shader2D::reflect(rt::ClassBuilder<Shader2D>& c) {
    c.name("com.brellwick.quonda.renderer.shader.Shader2D")
        .parent<Shader>()
        .ctor<rt::Ref<platform::graphics4::VertexShader>, rt::Ref<platform::graphics4::FragmentShader>,
              rt::Ref<platform::graphics4::VertexStructure>>()
        .method("setTransform", &Shader2D::setTransform)
        .method("setColorTransform", &Shader2D::setColorTransform);
}

}  // namespace quonda::renderer::shader
