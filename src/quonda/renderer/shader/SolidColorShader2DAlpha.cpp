/*
 * Solid-colour variant whose vertices carry a third float beside the 2D position. It swaps the
 * vertex program and layout and inherits the fragment program and setColor, which is called after
 * this class's get.
 */
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

// Hides the base's static of the same name; get binds this instance and never the plain
// solid-colour one.
rt::Ref<SolidColorShader2DAlpha> SolidColorShader2DAlpha::instance;
rt::Ref<platform::graphics4::VertexStructure> SolidColorShader2DAlpha::_structure;

// The null fragment makes the base load solidcolor.frag. The structure must be passed explicitly,
// since the base would otherwise fill in its own 2-float layout.
SolidColorShader2DAlpha::SolidColorShader2DAlpha()
    : SolidColorShader2D(platform::Shaders::vertex("solidcolor2da.vert"), nullptr, getStructure()) {}

SolidColorShader2DAlpha* SolidColorShader2DAlpha::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                                      Mat4base* colorTransform, BlendMode* blend) {
    return bind2D(instance, g, transform, colorTransform, blend);
}

rt::Ref<platform::graphics4::VertexStructure> SolidColorShader2DAlpha::getStructure() {
    if (!_structure) {
        _structure = rt::make<platform::graphics4::VertexStructure>();
        // Three floats, 12 bytes a vertex: x, y, then the alpha.
        _structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_3X);
    }
    return _structure;
}

void SolidColorShader2DAlpha::reflect(rt::ClassBuilder<SolidColorShader2DAlpha>& c) {
    c.name("com.brellwick.quonda.renderer.shader.SolidColorShader2DAlpha")
        .parent<SolidColorShader2D>()
        .ctor<>()
        .staticField("instance", &instance)
        .staticMethod("get", &SolidColorShader2DAlpha::get)
        .staticField("_structure", &_structure)
        .staticMethod("getStructure", &SolidColorShader2DAlpha::getStructure);
}

}  // namespace quonda::renderer::shader
