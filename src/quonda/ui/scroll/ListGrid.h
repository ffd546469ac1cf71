#pragma once

#include <cstdint>

#include "quonda/display/InterfaceRef.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/ui/ClickableList.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace quonda::ui {
class ListItemRenderer;
}

namespace quonda::ui::scroll {

// The content layer of a scrolling list: items laid out in rows of a given number of
// columns, clipped to the list's viewport. It keeps the cumulative ends of its rows so that
// the row at a y is a binary search and a row's top and bottom are one read, and registers
// its clickable items with the hosting window's clickable list.
class ListGrid : public display::ScissorSprite {
    RT_CLASS(ListGrid)
public:
    rt::Ref<ClickableList> clickables;
    // Entry k: the y where row k ends and row k + 1 begins.
    rt::Ref<rt::ArrayObj> rows;
    // Where the current (last) row begins.
    double curHeight = 0;
    // The tallest item of the current row so far.
    double rowHeight = 0;
    // Column of the last item placed; -1 while the grid is empty.
    int32_t curCol = -1;

    // The list argument is accepted for the callers' sake and not kept.
    ListGrid(double width, double height, display::DisplayObject* mask, const rt::Dynamic& list,
             rt::Ref<ClickableList> clickables);

    // Places one item after the last; width below 0 takes the renderer's column width.
    rt::Dynamic addItem(const display::InterfaceRef<ListItemRenderer>& renderer, const rt::Dynamic& item, int32_t cols,
                        double width = -1);
    int32_t rowCount();
    // The row containing y; a y on a boundary (or within 0.01 above it) is in the row below.
    int32_t yToRow(double y);
    // Where the row ends; getRowY(r - 1) is the top of row r.
    double getRowY(int32_t row);
    double getHeight() { return curHeight + rowHeight; }
    void clear();

private:
    std::vector<rt::Dynamic>& rowEnds();
};

}  // namespace quonda::ui::scroll
