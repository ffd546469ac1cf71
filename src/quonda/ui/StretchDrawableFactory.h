#pragma once

#include <cstdint>

#include "quonda/ui/AbstractDrawableFactory.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::display {
class Rectangle2D;
}

namespace quonda::ui {

// A nine-slice window skin: one picture of a sheet image cut into a three-by-three grid.
// Corners keep their size, edges stretch (or repeat) along their length, the centre both
// ways, so the picture frames any size.
class StretchDrawableFactory : public AbstractDrawableFactory {
    RT_CLASS(StretchDrawableFactory)
public:
    // Repeat modes: the centre; the centre and the top and bottom edges; the centre and the
    // left and right edges; everything.
    static constexpr int32_t CENTER = 1;
    static constexpr int32_t HORIZONTAL = 3;
    static constexpr int32_t VERTICAL = 5;
    static constexpr int32_t ALL = 7;
    // More copies of one cell than this are drawn as one stretched copy: a cell a fraction of
    // a pixel small, or a size in the millions, must not flood the builder.
    static constexpr int64_t MAX_COPIES = 16384;

    // The image, null until it has arrived.
    rt::Dynamic sheet;
    // Where the picture lies around the content: x, y its offset from the content's corner,
    // width, height how much larger it is than the content.
    rt::Ref<display::Rectangle2D> rectangle;
    // The nine cells in sheet pixels: top-left, top, top-right, left, centre, right,
    // bottom-left, bottom, bottom-right.
    rt::Ref<rt::ArrayObj> tiles;
    int32_t repeat = 0;
    // The cells drawn, by the neighbour bits (left 1, right 2, top 4, bottom 8, top-left 16,
    // top-right 32, bottom-left 64, bottom-right 128, centre 256).
    int32_t include = -1;

    // outer is the picture on the sheet; inner (the content) and center (the centre cell) are
    // relative to outer's corner and are moved to sheet coordinates in place.
    StretchDrawableFactory(rt::Dynamic sheet, display::Rectangle2D* outer, display::Rectangle2D* inner,
                           display::Rectangle2D* center, int32_t repeat = 0, int32_t include = -1);

    // The widest content the picture frames when its top edge cannot widen; else 0 (no limit).
    double getMaxWidth();
    // The two top corners' width.
    double getMinWidth();
    // The two left corners' height.
    double getMinHeight();
    // The middle column's height.
    double getFullHeight();
    // Adds one cell to the builder at (x, y): one copy scaled by the factors, or repeated
    // copies by the repeat mode.
    void addRect_(const rt::Dynamic& builder, const rt::Dynamic& image, double x, double y, display::Rectangle2D* rect,
                   double scaleX = 1, double scaleY = 1);
    // The framed picture for a content size; null while there is no sheet.
    rt::Dynamic makeDrawable(double width, double height) override;

    // "center" 1, "horizontal" 3, "vertical" 5, "all" 7; any other text or null 0.
    static int32_t parseRepeat(const rt::String& text);

protected:
    display::Rectangle2D* cell(int index) const;
};

}  // namespace quonda::ui
