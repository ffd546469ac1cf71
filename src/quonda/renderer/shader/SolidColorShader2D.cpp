/*
 * Draws shapes in one colour and serves as the base for variants with other vertex layouts. A
 * caller first uses get, which binds the shared instance and sets both matrices, and then
 * setColor, which writes to the pipeline that get left bound. The instance and the vertex
 * structure are made on first use and then shared.
 */
#include "quonda/renderer/shader/SolidColorShader2D.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

rt::Ref<SolidColorShader2D> SolidColorShader2D::instance;
rt::Ref<platform::graphics4::VertexStructure> SolidColorShader2D::_structure;

// Each null argument falls back to this class's own part on its own, so a subclass can replace the
// vertex program and layout and still keep solidcolor.frag.
SolidColorShader2D::SolidColorShader2D(rt::Ref<platform::graphics4::VertexShader> vertexShader_,
                                       rt::Ref<platform::graphics4::FragmentShader> fragmentShader_,
                                       rt::Ref<platform::graphics4::VertexStructure> structure_)
    : Shader2D(vertexShader_ ? std::move(vertexShader_) : platform::Shaders::vertex("solidcolor2d.vert"),
               fragmentShader_ ? std::move(fragmentShader_) : platform::Shaders::fragment("solidcolor.frag"),
               structure_ ? std::move(structure_) : getStructure()) {}

// Must follow get: called earlier, the colour would land on the previously bound shader's
// pipeline, or fail when there is none.
void SolidColorShader2D::setColor(platform::graphics4::Graphics* g, int32_t color) {
    static const rt::String name("color");
    setPremultiplied(g, name, color);
}

SolidColorShader2D* SolidColorShader2D::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                            Mat4base* colorTransform, BlendMode* blend) {
    return bind2D(instance, g, transform, colorTransform, blend);
}

// All callers receive the same object, so adding an element to it would change the layout for
// every holder.
rt::Ref<platform::graphics4::VertexStructure> SolidColorShader2D::getStructure() {
    if (!_structure) {
        _structure = rt::make<platform::graphics4::VertexStructure>();
        _structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
    }
    return _structure;
}

// The three empty defaults mirror the C++ ones, so scripts can also construct it without
// arguments.
void SolidColorShader2D::reflect(rt::ClassBuilder<SolidColorShader2D>& c) {
    c.name("com.brellwick.quonda.renderer.shader.SolidColorShader2D")
        .parent<Shader2D>()
        .ctor<rt::Ref<platform::graphics4::VertexShader>, rt::Ref<platform::graphics4::FragmentShader>,
              rt::Ref<platform::graphics4::VertexStructure>>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .method("setColor", &SolidColorShader2D::setColor)
        .staticField("instance", &instance)
        .staticMethod("get", &SolidColorShader2D::get)
        .staticField("_structure", &_structure)
        .staticMethod("getStructure", &SolidColorShader2D::getStructure);
}

}  // namespace quonda::renderer::shader
