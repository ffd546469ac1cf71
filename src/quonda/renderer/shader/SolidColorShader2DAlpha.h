#pragma once

#include <cstdint>

#include "quonda/renderer/shader/SolidColorShader2D.h"

namespace quonda::renderer::shader {

// One colour scaled per vertex by the alpha carried as the third position component. Its
// structure, one 3-float "vPos", is also the layout of position-only 3D meshes.
class SolidColorShader2DAlpha : public SolidColorShader2D {
    RT_CLASS(SolidColorShader2DAlpha)
public:
    SolidColorShader2DAlpha();

    // The 2D bind of the shared instance.
    static SolidColorShader2DAlpha* get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                        Mat4base* colorTransform, BlendMode* blend);
    // The class's own structure, built on the first call.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

    static rt::Ref<SolidColorShader2DAlpha> instance;
    static rt::Ref<platform::graphics4::VertexStructure> _structure;
};

}  // namespace quonda::renderer::shader
