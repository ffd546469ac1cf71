#pragma once

#include "quonda/ui/AbstractDrawableFactory.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::display {
class Rectangle2D;
}

namespace quonda::ui {

// A vertical knob (the thumb of a scroll bar) of any height, cut from one rectangle of a
// sheet image into five rows: top cap, upper stretch, middle, lower stretch, bottom cap. The
// caps and the middle keep their height; the two stretch rows share what is left equally.
class KnobDrawableFactory : public AbstractDrawableFactory {
    RT_CLASS(KnobDrawableFactory)
public:
    // The image, null until it has arrived.
    rt::Dynamic sheet;
    // The five rows as rectangles of the sheet, top to bottom.
    rt::Ref<rt::ArrayObj> tiles;

    // top, mid_st, mid_end and bottom are distances from the top of rect at which the rows
    // begin and end; they are taken as given.
    KnobDrawableFactory(rt::Dynamic sheet, display::Rectangle2D* rect, double top, double mid_st, double mid_end,
                        double bottom);

    // The width of the top cap.
    double getWidth();
    // The caps and the middle together.
    double getMinHeight();
    // All five rows together.
    double getFullHeight();
    // The knob for that height (the width is not used); null without a sheet.
    rt::Dynamic makeDrawable(double width, double height) override;

private:
    display::Rectangle2D* row(int index) const;
};

}  // namespace quonda::ui
