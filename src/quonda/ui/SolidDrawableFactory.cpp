/*
 * Makes drawables that are single filled rectangles, with colour and padding fixed by the factory
 * and the size given per call.
 */
#include "quonda/ui/SolidDrawableFactory.h"

#include <utility>

#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

// The alpha bits are set in unsigned arithmetic because 0xFF000000 does not fit a signed 32-bit
// integer: 0x336699 becomes 0xFF336699.
SolidDrawableFactory::SolidDrawableFactory(int32_t color_, bool incAlpha, rt::Ref<renderer::Point> pad_)
    : color(incAlpha ? color_ : static_cast<int32_t>(static_cast<uint32_t>(color_) | 0xFF000000u)),
      pad(std::move(pad_)) {}

rt::Dynamic SolidDrawableFactory::makeDrawable(double width, double height) {
    auto r = rt::make<display::Rectangle2D>(0, 0, width, height);
    // Without a padding the rectangle fills the whole size. Insets of 2, 3, 4, 5 on 100 by 50 give
    // x 2, y 3, width 100 - 6 = 94 and height 50 - 8 = 42.
    if (pad) {
        r->x = rt::Dynamic(pad->x);
        r->y = rt::Dynamic(pad->y);
        r->width = rt::Dynamic(width - (pad->z + pad->x));
        r->height = rt::Dynamic(height - (pad->w + pad->y));
    }
    return rt::Dynamic(rt::make<display::RectangleDisplayable>(color, r.get()));
}

void SolidDrawableFactory::reflect(rt::ClassBuilder<SolidDrawableFactory>& c) {
    using S = SolidDrawableFactory;
    c.name("com.brellwick.quonda.ui.SolidDrawableFactory")
        .parent<AbstractDrawableFactory>()
        .ctor<int32_t, bool, rt::Ref<renderer::Point>>({rt::Dynamic(false), rt::Dynamic()})
        .field("color", &S::color)
        .field("pad", &S::pad)
        .method("makeDrawable", &S::makeDrawable);
}

}  // namespace quonda::ui
