/*
 * Solid-colour variant that reads a colour from every vertex as well as the one set for the whole
 * draw. The base supplies the fragment program and setColor; get binds this class's own instance,
 * and the draw colour is set after that.
 */
#include "quonda/renderer/shader/SolidColorShader2DTint.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

rt::Ref<SolidColorShader2DTint> SolidColorShader2DTint::instance;
// Separate from the base's static of the same name; with a shared one, whichever class asked first
// would fix the layout for both.
rt::Ref<platform::graphics4::VertexStructure> SolidColorShader2DTint::_structure;

// getStructure here is this class's version, which hides the base's, so the pipeline is built with
// vCol in its layout.
SolidColorShader2DTint::SolidColorShader2DTint()
    : SolidColorShader2D(platform::Shaders::vertex("solidcolor2d_tint.vert"), nullptr, getStructure()) {}

SolidColorShader2DTint* SolidColorShader2DTint::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                                    Mat4base* colorTransform, BlendMode* blend) {
    return bind2D(instance, g, transform, colorTransform, blend);
}

rt::Ref<platform::graphics4::VertexStructure> SolidColorShader2DTint::getStructure() {
    if (!_structure) {
        _structure = rt::make<platform::graphics4::VertexStructure>();
        _structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
        // Six floats a vertex, 24 bytes: two of position, then four of colour.
        _structure->add(rt::String("vCol"), platform::graphics4::VertexData::Float32_4X);
    }
    return _structure;
}

void SolidColorShader2DTint::reflect(rt::ClassBuilder<SolidColorShader2DTint>& c) {
    c.name("com.brellwick.quonda.renderer.shader.SolidColorShader2DTint")
        .parent<SolidColorShader2D>()
        .ctor<>()
        .staticField("instance", &instance)
        .staticMethod("get", &SolidColorShader2DTint::get)
        .staticField("_structure", &_structure)
        .staticMethod("getStructure", &SolidColorShader2DTint::getStructure);
}

}  // namespace quonda::renderer::shader
