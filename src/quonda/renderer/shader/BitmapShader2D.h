#pragma once

#include "quonda/renderer/shader/Shader2D.h"

namespace quonda::renderer::shader {

// A region of one image drawn onto the quad from -1 to 1: the quad's corner (-1, -1) reads
// texture coordinate (u, v) of "crop", the corner (1, 1) (u + width, v + height).
class BitmapShader2D : public Shader2D {
    RT_CLASS(BitmapShader2D)
public:
    explicit BitmapShader2D(rt::Ref<platform::graphics4::VertexShader> vertexShader = nullptr,
                            rt::Ref<platform::graphics4::FragmentShader> fragmentShader = nullptr,
                            rt::Ref<platform::graphics4::VertexStructure> structure = nullptr);

    void setCrop(platform::graphics4::Graphics* g, double u, double v, double width, double height);

    // The 2D bind with the image on "colorTexture", clamped or repeating, filtered or not,
    // with linear mipmaps or none.
    static BitmapShader2D* get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                               Mat4base* colorTransform, BlendMode* blend, platform::Image* image, bool clamp = true,
                               bool linear = true, bool mipmap = false);
    // SolidColorShader2D's structure.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

    static rt::Ref<BitmapShader2D> instance;
    // Whether the UV-mapped shaders filter linearly and use mipmaps; read at every draw.
    static bool linearDefault;
};

}  // namespace quonda::renderer::shader
