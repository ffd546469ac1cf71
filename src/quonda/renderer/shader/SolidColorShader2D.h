#pragma once

#include <cstdint>

#include "quonda/renderer/shader/Shader2D.h"

namespace quonda::renderer::shader {

// One colour for the whole draw ("color", set after get). Its structure, one 2-float
// "vPos", is the layout of the screen quad and of every full-screen pass.
class SolidColorShader2D : public Shader2D {
    RT_CLASS(SolidColorShader2D)
public:
    explicit SolidColorShader2D(rt::Ref<platform::graphics4::VertexShader> vertexShader = nullptr,
                                rt::Ref<platform::graphics4::FragmentShader> fragmentShader = nullptr,
                                rt::Ref<platform::graphics4::VertexStructure> structure = nullptr);

    // "color" of the bound pipeline from a 0xAARRGGBB colour, premultiplied by its alpha.
    void setColor(platform::graphics4::Graphics* g, int32_t color);

    // The 2D bind of the shared instance.
    static SolidColorShader2D* get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                   Mat4base* colorTransform, BlendMode* blend);
    // The class's own structure, built on the first call.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

    static rt::Ref<SolidColorShader2D> instance;
    static rt::Ref<platform::graphics4::VertexStructure> _structure;
};

}  // namespace quonda::renderer::shader
