/*
 * Draws a bitmap with texture coordinates given per vertex. One call to get prepares the whole
 * draw: it binds the shared instance, puts the image on its sampler, then sets the transform and
 * colour matrix. The instance and structure are created on demand and reused.
 */
#include "quonda/renderer/shader/UVBitmapShader2D.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

rt::Ref<UVBitmapShader2D> UVBitmapShader2D::instance;
rt::Ref<platform::graphics4::VertexStructure> UVBitmapShader2D::_structure;

UVBitmapShader2D::UVBitmapShader2D()
    : Shader2D(platform::Shaders::vertex("uvmapped2d.vert"), platform::Shaders::fragment("tex2d.frag"),
               getStructure()) {}

// The image is set on every call, even if the shader is already current, so consecutive draws can
// use different images. The lambda holds plain pointers and runs before bind2D returns, so it does
// not extend their lifetime.
UVBitmapShader2D* UVBitmapShader2D::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                        Mat4base* colorTransform, BlendMode* blend, platform::Image* image) {
    return bind2D(instance, g, transform, colorTransform, blend,
                  [g, image](UVBitmapShader2D*) { bindUVImage(g, image); });
}

rt::Ref<platform::graphics4::VertexStructure> UVBitmapShader2D::getStructure() {
    if (!_structure) {
        _structure = rt::make<platform::graphics4::VertexStructure>();
        _structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
        // Four floats a vertex, 16 bytes: the position, then the texture coordinates.
        _structure->add(rt::String("vTex"), platform::graphics4::VertexData::Float32_2X);
    }
    return _structure;
}

void UVBitmapShader2D::reflect(rt::ClassBuilder<UVBitmapShader2D>& c) {
    c.name("com.brellwick.quonda.renderer.shader.UVBitmapShader2D")
        .parent<Shader2D>()
        .ctor<>()
        .staticField("instance", &instance)
        .staticMethod("get", &UVBitmapShader2D::get)
        .staticField("_structure", &_structure)
        .staticMethod("getStructure", &UVBitmapShader2D::getStructure);
}

}  // namespace quonda::renderer::shader
