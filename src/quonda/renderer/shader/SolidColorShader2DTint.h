#pragma once

#include <cstdint>

#include "quonda/renderer/shader/SolidColorShader2D.h"

namespace quonda::renderer::shader {

// One colour multiplied by a colour carried per vertex ("vCol").
class SolidColorShader2DTint : public SolidColorShader2D {
    RT_CLASS(SolidColorShader2DTint)
public:
    SolidColorShader2DTint();

    // The 2D bind of the shared instance.
    static SolidColorShader2DTint* get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                       Mat4base* colorTransform, BlendMode* blend);
    // The class's own structure, built on the first call.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

    static rt::Ref<SolidColorShader2DTint> instance;
    static rt::Ref<platform::graphics4::VertexStructure> _structure;
};

}  // namespace quonda::renderer::shader
