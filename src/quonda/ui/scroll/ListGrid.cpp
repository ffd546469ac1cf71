#include "quonda/ui/scroll/ListGrid.h"

#include <algorithm>

#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::scroll {

ListGrid::ListGrid(double width, double height, display::DisplayObject* mask, const rt::Dynamic&,
                   rt::Ref<ClickableList> clickables_)
    : display::ScissorSprite(width, height, mask, 0, 0), clickables(std::move(clickables_)), rows(rt::makeArray()) {}

std::vector<rt::Dynamic>& ListGrid::rowEnds() {
    return rt::checkNotNull(rows.get())->items;
}

rt::Dynamic ListGrid::addItem(const display::InterfaceRef<ListItemRenderer>& renderer, const rt::Dynamic& item,
                              int32_t cols, double width) {
    // A copy: the caller may hand its own field, which the row's scripts may replace.
    const display::InterfaceRef<ListItemRenderer> held = renderer;
    ListItemRenderer* r = held.get();
    if (!r) rt::nullObjectReference();
    rt::Ref<ListGrid> keep(this);
    const double colWidth = width < 0 ? r->getWidth() : width;
    // Wrapping: scripts may have written any column.
    curCol = static_cast<int32_t>(static_cast<uint32_t>(curCol) + 1u);
    if (curCol >= cols) {
        curCol = 0;
        curHeight += rowHeight;
        rowEnds().emplace_back(curHeight);
        rowHeight = 0;
    }
    const rt::Dynamic made = r->create(item, curCol * colWidth, curHeight);
    rowHeight = std::max(rowHeight, r->getHeight(item));
    auto* object = made.as<display::DisplayObject>();
    if (!object) return rt::Dynamic();
    addChild(object);
    if (auto* c = made.as<Clickable>()) {
        if (clickables) clickables->add(rt::Ref<Clickable>(c));
    }
    return made;
}

int32_t ListGrid::rowCount() {
    return static_cast<int32_t>(rowEnds().size()) + 1;
}

int32_t ListGrid::yToRow(double y) {
    const std::vector<rt::Dynamic>& ends = rowEnds();
    const double target = y + 0.01;
    size_t low = 0, n = ends.size();
    while (n >= 1) {
        const size_t half = n / 2, mid = low + half;
        if (target > rt::argToNumber(ends[mid])) {
            low = mid + 1;
            n = n - half - 1;
        } else {
            n = half;
        }
    }
    return static_cast<int32_t>(low);
}

double ListGrid::getRowY(int32_t row) {
    const std::vector<rt::Dynamic>& ends = rowEnds();
    if (row < 0) return 0;
    if (static_cast<size_t>(row) < ends.size()) return rt::argToNumber(ends[static_cast<size_t>(row)]);
    return curHeight + rowHeight;
}

void ListGrid::clear() {
    rt::Ref<ListGrid> keep(this);
    curHeight = rowHeight = 0;
    curCol = -1;
    rowEnds().clear();
    if (clickables) {
        std::vector<rt::Ref<Clickable>> owned;
        for (const rt::Ref<display::DisplayObject>& child : std::vector<rt::Ref<display::DisplayObject>>(children_))
            if (auto* c = dynamic_cast<Clickable*>(child.get())) owned.emplace_back(c);
        for (const rt::Ref<Clickable>& c : owned) clickables->remove(c);
    }
    removeAll();
}

void ListGrid::reflect(rt::ClassBuilder<ListGrid>& c) {
    using G = ListGrid;
    c.name("com.brellwick.quonda.ui.scroll.ListGrid")
        .parent<display::ScissorSprite>()
        .ctor<double, double, display::DisplayObject*, rt::Dynamic, rt::Ref<ClickableList>>()
        .field("clickables", &G::clickables)
        .field("rows", &G::rows)
        .field("curHeight", &G::curHeight)
        .field("rowHeight", &G::rowHeight)
        .field("curCol", &G::curCol)
        .method("rowCount", &G::rowCount)
        .method("yToRow", &G::yToRow)
        .method("getRowY", &G::getRowY)
        .method("getHeight", &G::getHeight)
        .method("clear", &G::clear)
        .method("addItem", &G::addItem, {rt::Dynamic(-1)});
}

}  // namespace quonda::ui::scroll
