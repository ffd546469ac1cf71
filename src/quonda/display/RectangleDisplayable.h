#pragma once

#include <cstdint>

#include "quonda/display/FilledDisplayable.h"

namespace quonda::display {

// Fills its bounds with one colour (0xAARRGGBB, stored straight, drawn premultiplied).
class RectangleDisplayable : public FilledDisplayable {
    RT_CLASS(RectangleDisplayable)
public:
    int32_t color = 0;

    explicit RectangleDisplayable(int32_t color = 0, Rectangle2D* bounds = nullptr);

    // False for a transparent colour or bounds without area.
    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
};

}  // namespace quonda::display
