#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The grid of a layout list that does not scroll: each row its renderer makes goes into the
// window's element list, placed in columns of the renderer's width plus paddingX, each grid
// row as tall as its tallest item plus paddingY. Moving the list (x, y) moves only the rows
// added afterwards; rows does not limit the number of items.
class FakeList : public rt::RefObj {
    RT_CLASS(FakeList)
public:
    double offsetX = 0;
    double offsetY = 0;
    double curHeight = 0;
    double rowHeight = 0;
    int32_t curCol = -1;
    int32_t rows = 0;
    int32_t cols = 0;
    rt::Dynamic renderer;  // a list item renderer, or null
    rt::Ref<rt::ArrayObj> children;
    double paddingX = 0;
    double paddingY = 0;

    FakeList(rt::Dynamic renderer, int32_t rows, int32_t cols, rt::Ref<rt::ArrayObj> children, double paddingX,
             double paddingY);

    // Makes the row of one item, appends it to children and returns it. Without a renderer
    // it raises the null-access error.
    rt::Dynamic addItem(const rt::Dynamic& item);

    double get_x() const { return offsetX; }
    double get_y() const { return offsetY; }
    double set_x(double v) { return offsetX = v; }
    double set_y(double v) { return offsetY = v; }
};

}  // namespace quonda::ui
