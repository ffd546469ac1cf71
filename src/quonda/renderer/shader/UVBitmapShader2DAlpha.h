#pragma once

#include <cstdint>

#include "quonda/renderer/shader/Shader2D.h"

namespace quonda::renderer::shader {

// An image drawn with a texture coordinate and an alpha per vertex; its structure is
// also the layout of text quads.
class UVBitmapShader2DAlpha : public Shader2D {
    RT_CLASS(UVBitmapShader2DAlpha)
public:
    UVBitmapShader2DAlpha();

    // The 2D bind with the image on "colorTexture": clamped, filtered and mipmapped as
    // BitmapShader2D::linearDefault says (mipmaps only when the image has them).
    static UVBitmapShader2DAlpha* get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                      Mat4base* colorTransform, BlendMode* blend, platform::Image* image);
    // The class's own structure, built on the first call.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

    static rt::Ref<UVBitmapShader2DAlpha> instance;
    static rt::Ref<platform::graphics4::VertexStructure> _structure;
};

}  // namespace quonda::renderer::shader
