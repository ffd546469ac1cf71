/*
 * Draws a two-colour gradient using its own vertex program, with the fragment program and vertex
 * layout of the solid colour shader. Call get first, which binds the shared instance through
 * bind2D, then setColor, since the colours go to the pipeline bound at that moment.
 */
#include "quonda/renderer/shader/GradColorShader2D.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

rt::Ref<GradColorShader2D> GradColorShader2D::instance;

GradColorShader2D::GradColorShader2D()
    : Shader2D(platform::Shaders::vertex("gradcolor2d.vert"), platform::Shaders::fragment("solidcolor.frag"),
               SolidColorShader2D::getStructure()) {}

// Lets a caller name the uniform itself. With 0x80FF0000 the alpha is 128/255, so red is sent as
// about 0.5 instead of 1.
void GradColorShader2D::_setColor(platform::graphics4::Graphics* g, const rt::String& name, int32_t color) {
    setPremultiplied(g, name, color);
}

// The names are static so that repeated calls pass the same string buffer, which
// CompiledPipeline's lookup compares before the text.
void GradColorShader2D::setColor(platform::graphics4::Graphics* g, int32_t from, int32_t to) {
    static const rt::String fromName("from");
    static const rt::String toName("to");
    setPremultiplied(g, fromName, from);
    setPremultiplied(g, toName, to);
}

GradColorShader2D* GradColorShader2D::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                          Mat4base* colorTransform, BlendMode* blend) {
    return bind2D(instance, g, transform, colorTransform, blend);
}

rt::Ref<platform::graphics4::VertexStructure> GradColorShader2D::getStructure() {
    return SolidColorShader2D::getStructure();
}

void GradColorShader2D::reflect(rt::ClassBuilder<GradColorShader2D>& c) {
    c.name("com.brellwick.quonda.renderer.shader.GradColorShader2D")
        .parent<Shader2D>()
        .ctor<>()
        .method("_setColor", &GradColorShader2D::_setColor)
        .method("setColor", &GradColorShader2D::setColor)
        .staticField("instance", &instance)
        .staticMethod("get", &GradColorShader2D::get)
        .staticMethod("getStructure", &GradColorShader2D::getStructure);
}

}  // namespace quonda::renderer::shader
