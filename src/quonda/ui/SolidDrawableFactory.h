#pragma once

#include <cstdint>

#include "quonda/renderer/Point.h"
#include "quonda/ui/AbstractDrawableFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A skin of plain rectangles of one colour (0xAARRGGBB), inset by an optional padding
// whose x, y, z, w are the left, top, right and bottom insets.
class SolidDrawableFactory : public AbstractDrawableFactory {
    RT_CLASS(SolidDrawableFactory)
public:
    int32_t color = 0;
    rt::Ref<renderer::Point> pad;

    // Without incAlpha the colour is made opaque (its alpha byte 0xFF); with it the colour's
    // own alpha stays. Writes by name store the colour as given.
    SolidDrawableFactory(int32_t color, bool incAlpha = false, rt::Ref<renderer::Point> pad = nullptr);

    // A rectangle of the colour over (0, 0, width, height) less the padding; insets larger
    // than the size give a negative extent, as asked.
    rt::Dynamic makeDrawable(double width, double height) override;
};

}  // namespace quonda::ui
