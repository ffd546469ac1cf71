/*
 * Lays items out in a grid as they are added, without storing the items themselves. The position
 * lives in curCol, curHeight and rowHeight, which addItem advances on each call, so the order of
 * calls is the order of cells.
 */
#include "quonda/ui/FakeList.h"

#include <algorithm>
#include <cmath>

#include "quonda/ui/ListItemRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

FakeList::FakeList(rt::Dynamic renderer_, int32_t rows_, int32_t cols_, rt::Ref<rt::ArrayObj> children_,
                   double paddingX_, double paddingY_)
    : rows(rows_),
      cols(cols_),
      renderer(std::move(renderer_)),
      children(std::move(children_)),
      paddingX(paddingX_),
      paddingY(paddingY_) {}

rt::Dynamic FakeList::addItem(const rt::Dynamic& item) {
    if (renderer.isNull()) rt::throwError(rt::kNullObjectReference);
    // curCol starts at -1, so the first item lands in column 0.
    ++curCol;
    // With cols at 0 or below, each item starts a new grid row, the first one included.
    if (curCol >= cols) {
        curCol = 0;
        // The finished row's tallest item sets the step: height 20 with paddingY 4 puts the next
        // row 24 lower.
        curHeight += rowHeight + paddingY;
        rowHeight = 0;
    }
    // C++ renderers answer through their interface, others by name. Held: making the row
    // may run scripts that give the list another renderer.
    const rt::Dynamic held = renderer;
    ListItemRenderer* r = held.as<ListItemRenderer>();
    // By name: a renderer not of ours is a script's own.
    const double width = r ? r->getWidth() : rt::toNumber(rt::callMethod(held, "getWidth", {}));
    // With width 50 and paddingX 5, column 2 lies 110 right of offsetX.
    const double x = offsetX + curCol * (width + paddingX);
    const double y = offsetY + curHeight;
    const rt::Dynamic createArgs[] = {item, rt::Dynamic(x), rt::Dynamic(y)};
    const rt::Dynamic row = r ? r->create(item, x, y) : rt::callMethod(held, "create", rt::Args(createArgs));
    const double h = r ? r->getHeight(item) : rt::toNumber(rt::callMethod(held, "getHeight", rt::Args(&item, 1)));
    // std::max would drop a NaN height, so it is carried by hand: once NaN, rowHeight stays so
    // until the wrap, which passes it on to curHeight.
    if (!std::isnan(rowHeight)) rowHeight = std::isnan(h) ? h : std::max(rowHeight, h);
    // A null row is not appended, yet its cell stays used up.
    if (!row.isNull() && children) children->items.push_back(row);
    return row;
}

void FakeList::reflect(rt::ClassBuilder<FakeList>& c) {
    using F = FakeList;
    c.name("com.brellwick.quonda.ui.FakeList")
        .ctor<rt::Dynamic, int32_t, int32_t, rt::Ref<rt::ArrayObj>, double, double>()
        .property("x", &F::get_x, &F::set_x)
        .property("y", &F::get_y, &F::set_y)
        .field("offsetX", &F::offsetX)
        .field("offsetY", &F::offsetY)
        .field("curHeight", &F::curHeight)
        .field("rowHeight", &F::rowHeight)
        .field("curCol", &F::curCol)
        .field("rows", &F::rows)
        .field("cols", &F::cols)
        .field("renderer", &F::renderer)
        .field("children", &F::children)
        .field("paddingX", &F::paddingX)
        .field("paddingY", &F::paddingY)
        .method("addItem", &F::addItem);
}

}  // namespace quonda::ui
