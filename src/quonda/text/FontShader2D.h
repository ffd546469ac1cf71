#pragma once

#include <cstdint>

#include "quonda/renderer/shader/Shader2D.h"

namespace quonda::event {
class FloatEvent;
}
namespace quonda::common {
class Font;
}

namespace quonda::text {

// Text: glyph quads cut from a font's page image, tinted with one colour, and optionally
// wiggling: each corner circles its rest position with a phase of its own while the
// shared phase wiggle_ct advances with the frames. Drawn in UVBitmapShader2DAlpha's
// layout, the third texture component being the corner's phase.
class FontShader2D : public renderer::shader::Shader2D {
    RT_CLASS(FontShader2D)
public:
    FontShader2D();

    // "color" from a 0xAARRGGBB colour, premultiplied; without useAlpha the colour is
    // drawn opaque whatever its alpha byte.
    void setColor(platform::graphics4::Graphics* g, int32_t color, bool useAlpha = true);
    // The font's page image on "colorTexture", clamped; smooth fonts filtered linearly
    // with linear mipmaps, others with point filters.
    void setFont(platform::graphics4::Graphics* g, common::Font* font);
    // "wiggle": the shared phase and the amplitude of the circles (0 draws still text).
    void setWiggle(platform::graphics4::Graphics* g, double amplitude);

    // Advances the shared phase by two thirds of the frame's tick value.
    static void incWiggle(event::FloatEvent* e);
    // The 2D bind; the first one hooks incWiggle to the application's "enterFrame", and
    // every one resets the amplitude to 0.
    static FontShader2D* get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                             renderer::Mat4base* colorTransform, renderer::BlendMode* blend);
    // UVBitmapShader2DAlpha's structure.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();

    static rt::Ref<FontShader2D> instance;
    // The shared phase in radians; negative until the per-frame advance is hooked.
    static double wiggle_ct;

private:
    // By name an omitted or null useAlpha means true.
    void setColorByName(platform::graphics4::Graphics* g, int32_t color, const rt::Dynamic& useAlpha);
    static void sendWiggle(platform::graphics4::Graphics* g, double amplitude);
};

}  // namespace quonda::text
