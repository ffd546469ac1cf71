#pragma once

#include <cstdint>

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/ListSprite.h"

namespace quonda::ui {

class ListItemRenderer;

// A modal window holding one grid of items, sized from its renderer's cells, with an
// optional close button in its top-right corner that takes the focus like an item.
class ListWindow : public ClickableWindow {
    RT_CLASS(ListWindow)
public:
    // Margin between the border and the grid, on each side.
    static constexpr int32_t PAD = 4;

    rt::Ref<ListSprite> sprite;

    ListWindow(rt::Ref<Container> container, const rt::Dynamic& ui,
               const display::InterfaceRef<ListItemRenderer>& renderer, int32_t rows, int32_t cols, bool darken = true,
               bool animate = true, bool closeButton = true, double halign = 0.5, double valign = 0.5);

    rt::Dynamic addItem(const rt::Dynamic& item, const display::InterfaceRef<ListItemRenderer>& renderer);
    double getWidth();
    double getHeight();
};

}  // namespace quonda::ui
