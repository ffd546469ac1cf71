#pragma once

#include <vector>

#include "quonda/display/WrappingDisplayable.h"

namespace quonda::display {

// One drawable under an extra matrix, applied before the transform it is drawn with. Its
// bounds are the wrapped drawable's, unchanged: the matrix is not applied to them.
//
// The draw matrix is composed in a scratch matrix per nesting level: a transformed drawable
// below another one receives its parent's scratch matrix as its transform, and composing
// into that same matrix would spoil it for the parts drawn after. `temp` is the outermost
// level's; the deeper ones are made on first use and kept, so drawing stays allocation-free.
class TransformedDisplayable : public WrappingDisplayable {
    RT_CLASS(TransformedDisplayable)
public:
    rt::Ref<renderer::Matrix2D> matrix;

    explicit TransformedDisplayable(Displayable* displayable = nullptr, renderer::Matrix2D* matrix = nullptr);

    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;

    // The outermost scratch matrix, null before the first draw.
    static rt::Ref<renderer::Matrix2D> getTemp();
    static void setTemp(rt::Ref<renderer::Matrix2D> m);

private:
    // Scratch matrices by nesting level, and the level drawing now.
    static std::vector<rt::Ref<renderer::Matrix2D>> scratch_;
    static size_t level_;
};

}  // namespace quonda::display
