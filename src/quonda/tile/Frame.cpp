/*
 * Stores the five values of an animation frame exactly as given, with no range check, and exposes
 * them to scripts as plain fields, with a constructor that takes them in the declared order.
 */
#include "quonda/tile/Frame.h"

#include "runtime/ClassBuilder.h"

namespace quonda::tile {

Frame::Frame(int32_t x_, int32_t y_, bool visible_, double offsetX_, double offsetY_)
    : x(x_), y(y_), visible(visible_), offsetX(offsetX_), offsetY(offsetY_) {}

void Frame::reflect(rt::ClassBuilder<Frame>& c) {
    c.name("com.brellwick.quonda.tile.Frame")
        .ctor<int32_t, int32_t, bool, double, double>()
        .field("x", &Frame::x)
        .field("y", &Frame::y)
        .field("visible", &Frame::visible)
        .field("offsetX", &Frame::offsetX)
        .field("offsetY", &Frame::offsetY);
}

}  // namespace quonda::tile
