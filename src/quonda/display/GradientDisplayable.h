#pragma once

#include <cstdint>

#include "quonda/display/FilledDisplayable.h"

namespace quonda::display {

// Fills its bounds with a vertical blend: `from` along the edge at bounds.y, `to` along the
// edge at bounds.y + bounds.height.
class GradientDisplayable : public FilledDisplayable {
    RT_CLASS(GradientDisplayable)
public:
    int32_t from = 0;
    int32_t to = 0;

    explicit GradientDisplayable(int32_t from = 0, int32_t to = 0, Rectangle2D* bounds = nullptr);

    // False only for bounds without area: the colours are not tested.
    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
};

}  // namespace quonda::display
