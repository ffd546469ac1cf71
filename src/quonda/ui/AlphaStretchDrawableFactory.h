#pragma once

#include <cstdint>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Displayable.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A nine-slice window skin whose drawables are drawn at an opacity an observable value
// holds, read afresh at every frame.
class AlphaStretchDrawableFactory : public StretchDrawableFactory {
    RT_CLASS(AlphaStretchDrawableFactory)
public:
    rt::Ref<common::mutable_::Mutable> alpha;

    AlphaStretchDrawableFactory(rt::Dynamic sheet, display::Rectangle2D* outer, display::Rectangle2D* inner,
                                display::Rectangle2D* center, rt::Ref<common::mutable_::Mutable> alpha,
                                int32_t repeat = 0, int32_t include = -1);

    // The nine-slice drawable wrapped so that it follows alpha; null stays null.
    rt::Dynamic makeDrawable(double width, double height) override;
};

// Draws another drawable with every entry of the colour matrix scaled by the current value
// of an observable (null counts as 0). Used only by AlphaStretchDrawableFactory.
class AlphaDisplayable : public rt::RefObj, public display::Displayable {
    RT_CLASS(AlphaDisplayable)
public:
    rt::Dynamic disp;
    rt::Ref<common::mutable_::Mutable> alpha;

    AlphaDisplayable(rt::Dynamic disp, rt::Ref<common::mutable_::Mutable> alpha);

    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    rt::Ref<display::Rectangle2D> getBounds() override;
    void incRef(int32_t count = 1) override;
    void decRef(int32_t count = 1) override;

    // One scratch matrix shared by every instance, refilled at every render; null until the
    // first render.
    static rt::Ref<renderer::ColorMatrix>& tmp();

private:
    display::Displayable* inner() const;
};

}  // namespace quonda::ui
