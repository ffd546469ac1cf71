#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ClickableList.h"
#include "runtime/Class.h"

namespace quonda::ui {

class ListItemRenderer;

// A grid of items that does not scroll: one display object per item from a renderer, in
// rows of a fixed number of columns, its clickable ones registered for the focus handler.
class ListSprite : public display::DisplayObjectContainer {
    RT_CLASS(ListSprite)
public:
    // Nominal rows, for the height only; never a limit.
    int32_t rows = 0;
    int32_t cols = 1;
    display::InterfaceRef<ListItemRenderer> renderer;
    double offsetX = 0;
    double offsetY = 0;
    rt::Ref<ClickableList> clickables;
    // Top of the current row (before offsetY), its tallest item so far, and the column of
    // the item placed last (-1 before the first).
    double curHeight = 0;
    double rowHeight = 0;
    int32_t curCol = -1;

    ListSprite(rt::Ref<ClickableList> clickables, const display::InterfaceRef<ListItemRenderer>& renderer, int32_t rows,
               int32_t cols);
    ~ListSprite() override;

    rt::Dynamic addItem(const rt::Dynamic& item);
    // renderer null: the grid's own; each item keeps its renderer's column pitch.
    rt::Dynamic addMixedItem(const rt::Dynamic& item, const display::InterfaceRef<ListItemRenderer>& renderer);
    double getWidth();
    double getHeight();
    display::InterfaceRef<ListItemRenderer> getRenderer() { return renderer; }
    rt::Ref<ClickableList> getClickables() { return clickables; }

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    ListItemRenderer& own();
};

}  // namespace quonda::ui
