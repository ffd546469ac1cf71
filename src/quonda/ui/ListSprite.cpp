/*
 * Places items left to right, row after row, with a running cursor of curCol, curHeight and
 * rowHeight. addItem goes through addMixedItem, which advances the cursor, has a renderer create
 * the object there, adds it as a child and registers it for focus if it is a Clickable. Items have
 * to be added in display order, as nothing here moves an earlier one.
 */
#include "quonda/ui/ListSprite.h"

#include <algorithm>

#include "quonda/ui/Clickable.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

ListSprite::ListSprite(rt::Ref<ClickableList> clickables_, const display::InterfaceRef<ListItemRenderer>& renderer_,
                       int32_t rows_, int32_t cols_)
    : rows(rows_), cols(cols_), renderer(renderer_), clickables(std::move(clickables_)) {}

ListSprite::~ListSprite() = default;

// Raises a null reference error when the grid has no renderer; addMixedItem gets here only if it
// was given none.
ListItemRenderer& ListSprite::own() {
    ListItemRenderer* r = renderer.get();
    if (!r) rt::nullObjectReference();
    return *r;
}

rt::Dynamic ListSprite::addItem(const rt::Dynamic& item) {
    return addMixedItem(item, nullptr);
}

rt::Dynamic ListSprite::addMixedItem(const rt::Dynamic& item, const display::InterfaceRef<ListItemRenderer>& given) {
    rt::Ref<ListSprite> keep(this);
    // Held: making the row may run scripts that give the list another renderer.
    const display::InterfaceRef<ListItemRenderer> held =
        given ? given : display::InterfaceRef<ListItemRenderer>(&own());
    ListItemRenderer& r = *held.get();
    // Wrapping: scripts may have written any column.
    curCol = static_cast<int32_t>(static_cast<uint32_t>(curCol) + 1u);
    // With 3 columns the cursor goes from -1 through 0, 1 and 2. The fourth item reaches 3,
    // returns to column 0 and starts below the tallest item of the finished row.
    if (curCol >= cols) {
        curCol = 0;
        curHeight += rowHeight;
        rowHeight = 0;
    }
    const rt::Dynamic made = r.create(item, r.getWidth() * curCol + offsetX, curHeight + offsetY);
    // Counted before the result is checked, so an item with no display object still uses up its
    // cell and its height.
    rowHeight = std::max(rowHeight, r.getHeight(item));
    auto* object = made.as<display::DisplayObject>();
    if (!object) return rt::Dynamic();
    addChild(object);
    if (auto* c = made.as<Clickable>()) {
        if (clickables) clickables->add(rt::Ref<Clickable>(c));
    }
    return made;
}

// Uses the nominal column count, so the width is the same for an empty grid.
double ListSprite::getWidth() {
    return cols * own().getWidth();
}

double ListSprite::getHeight() {
    return rows * own().getHeight(rt::Dynamic());
}

void ListSprite::traverse(rt::Tracer& t) {
    // The renderer is reported to the tracer here and dropped in clearReferences; the two have to
    // stay in step.
    t(renderer.objectRef());
    DisplayObjectContainer::traverse(t);
}

void ListSprite::clearReferences() {
    renderer = nullptr;
    DisplayObjectContainer::clearReferences();
}

void ListSprite::reflect(rt::ClassBuilder<ListSprite>& c) {
    using S = ListSprite;
    c.name("com.brellwick.quonda.ui.ListSprite")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Ref<ClickableList>, display::InterfaceRef<ListItemRenderer>, int32_t, int32_t>()
        .field("rows", &S::rows)
        .field("cols", &S::cols)
        .field("renderer", &S::renderer)
        .field("offsetX", &S::offsetX)
        .field("offsetY", &S::offsetY)
        .field("clickables", &S::clickables)
        .field("curHeight", &S::curHeight)
        .field("rowHeight", &S::rowHeight)
        .field("curCol", &S::curCol)
        .method("addItem", &S::addItem)
        .method("addMixedItem", &S::addMixedItem)
        .method("getWidth", &S::getWidth)
        .method("getHeight", &S::getHeight)
        .method("getRenderer", &S::getRenderer)
        .method("getClickables", &S::getClickables);
}

}  // namespace quonda::ui
