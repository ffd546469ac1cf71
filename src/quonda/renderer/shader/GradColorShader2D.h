#pragma once

#include <cstdint>

#include "quonda/renderer/shader/Shader2D.h"

namespace quonda::renderer::shader {

// A vertical blend on the quad from -1 to 1: "from" at its bottom edge, "to" at its top.
// It draws in the layout of SolidColorShader2D.
class GradColorShader2D : public Shader2D {
    RT_CLASS(GradColorShader2D)
public:
    GradColorShader2D();

    // A 4-float uniform of the bound pipeline from a 0xAARRGGBB colour, premultiplied.
    void _setColor(platform::graphics4::Graphics* g, const rt::String& name, int32_t color);
    void setColor(platform::graphics4::Graphics* g, int32_t from, int32_t to);

    static GradColorShader2D* get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                  Mat4base* colorTransform, BlendMode* blend);
    // SolidColorShader2D's structure: this class has none of its own.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

    static rt::Ref<GradColorShader2D> instance;
};

}  // namespace quonda::renderer::shader
