#pragma once

#include "quonda/display/WrappingDisplayable.h"

namespace quonda::display {

// One drawable shifted by a fixed offset in its own coordinates. Drawing shifts the
// transform it is handed in place and back, so it allocates nothing.
class MovedDisplayable : public WrappingDisplayable {
    RT_CLASS(MovedDisplayable)
public:
    double x = 0, y = 0;

    // The result of every getBounds of any moved drawable: callers copy what they keep.
    static rt::Ref<Rectangle2D> temp;

    explicit MovedDisplayable(Displayable* displayable = nullptr, double x = 0, double y = 0);

    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    // The wrapped bounds shifted by (x, y), in the shared temp.
    rt::Ref<Rectangle2D> getBounds() override;
};

}  // namespace quonda::display
