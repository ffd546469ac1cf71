/*
 * Draws a bitmap from vertices whose texture element has three floats, using its own vertex and
 * fragment programs. As with the other UV-mapped shader, get binds the shared instance, sets the
 * image and then the two matrices, leaving the pipeline ready to draw.
 */
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

rt::Ref<UVBitmapShader2DAlpha> UVBitmapShader2DAlpha::instance;
rt::Ref<platform::graphics4::VertexStructure> UVBitmapShader2DAlpha::_structure;

// Derives directly from Shader2D, whose constructor has no fallbacks, so both programs and the
// structure are given here.
UVBitmapShader2DAlpha::UVBitmapShader2DAlpha()
    : Shader2D(platform::Shaders::vertex("uvmapped2da.vert"), platform::Shaders::fragment("tex2da.frag"),
               getStructure()) {}

UVBitmapShader2DAlpha* UVBitmapShader2DAlpha::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                                  Mat4base* colorTransform, BlendMode* blend, platform::Image* image) {
    // The image step needs the bind before it, because bindUVImage works through current.
    return bind2D(instance, g, transform, colorTransform, blend,
                  [g, image](UVBitmapShader2DAlpha*) { bindUVImage(g, image); });
}

rt::Ref<platform::graphics4::VertexStructure> UVBitmapShader2DAlpha::getStructure() {
    if (!_structure) {
        _structure = rt::make<platform::graphics4::VertexStructure>();
        _structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
        // Five floats a vertex, 20 bytes, against four for UVBitmapShader2D; a buffer filled for
        // one layout cannot be read with the other.
        _structure->add(rt::String("vTex"), platform::graphics4::VertexData::Float32_3X);
    }
    return _structure;
}

void UVBitmapShader2DAlpha::reflect(rt::ClassBuilder<UVBitmapShader2DAlpha>& c) {
    c.name("com.brellwick.quonda.renderer.shader.UVBitmapShader2DAlpha")
        .parent<Shader2D>()
        .ctor<>()
        .staticField("instance", &instance)
        .staticMethod("get", &UVBitmapShader2DAlpha::get)
        .staticField("_structure", &_structure)
        .staticMethod("getStructure", &UVBitmapShader2DAlpha::getStructure);
}

}  // namespace quonda::renderer::shader
