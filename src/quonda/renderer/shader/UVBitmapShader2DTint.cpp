/*
 * Draws an image whose vertices each carry a position, a texture coordinate and four colour
 * floats. The constructor joins the two shader sources to the class's own vertex structure, and
 * get binds the shared instance through bind2D, which takes the image binding as a callback. The
 * structure is made on the first request and shared from then on.
 */
#include "quonda/renderer/shader/UVBitmapShader2DTint.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

rt::Ref<UVBitmapShader2DTint> UVBitmapShader2DTint::instance;
rt::Ref<platform::graphics4::VertexStructure> UVBitmapShader2DTint::_structure;

UVBitmapShader2DTint::UVBitmapShader2DTint()
    : Shader2D(platform::Shaders::vertex("uvmapped2d_tint.vert"), platform::Shaders::fragment("tex2d_tint.frag"),
               getStructure()) {}

UVBitmapShader2DTint* UVBitmapShader2DTint::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                                Mat4base* colorTransform, BlendMode* blend, platform::Image* image) {
    return bind2D(instance, g, transform, colorTransform, blend,
                  [g, image](UVBitmapShader2DTint*) { bindUVImage(g, image); });
}

rt::Ref<platform::graphics4::VertexStructure> UVBitmapShader2DTint::getStructure() {
    if (!_structure) {
        // The order of the adds sets the vertex layout: 2 + 2 + 4 floats, so 8 floats or 32 bytes
        // a vertex. Code that fills vertices for this shader has to write them in the same order.
        _structure = rt::make<platform::graphics4::VertexStructure>();
        _structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
        _structure->add(rt::String("vTex"), platform::graphics4::VertexData::Float32_2X);
        _structure->add(rt::String("vCol"), platform::graphics4::VertexData::Float32_4X);
    }
    return _structure;
}

void UVBitmapShader2DTint::reflect(rt::ClassBuilder<UVBitmapShader2DTint>& c) {
    c.name("com.brellwick.quonda.renderer.shader.UVBitmapShader2DTint")
        .parent<Shader2D>()
        .ctor<>()
        .staticField("instance", &instance)
        .staticMethod("get", &UVBitmapShader2DTint::get)
        .staticField("_structure", &_structure)
        .staticMethod("getStructure", &UVBitmapShader2DTint::getStructure);
}

}  // namespace quonda::renderer::shader
