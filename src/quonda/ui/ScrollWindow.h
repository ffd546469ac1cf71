#pragma once

#include <cstdint>

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"

namespace quonda::ui {

class ListItemRenderer;

namespace scroll {
class ListGrid;
class ScrollUI;
}  // namespace scroll

// A clickable window whose content is one scrolling list, sized from that list, with an
// optional close button at its top-right corner that takes the focus like a row.
class ScrollWindow : public ClickableWindow {
    RT_CLASS(ScrollWindow)
public:
    // Margin left and right of the list, and the default margin above and below it. Read
    // whenever a window is made or measured.
    static int32_t PAD;

    rt::Ref<scroll::ScrollList> list;
    double pad_top = 4;

    // padTop: null for PAD.
    ScrollWindow(rt::Ref<Container> container, const rt::Dynamic& ui,
                 const display::InterfaceRef<ListItemRenderer>& renderer, int32_t rows, int32_t cols,
                 const display::InterfaceRef<scroll::ScrollUI>& scrollUI, double halign = 0.5, double valign = 0.5,
                 bool modal = true, bool darken = true, bool animate = true, bool closeButton = true,
                 const rt::Dynamic& padTop = rt::Dynamic());

    // The background: ui drawn at the window's size.
    virtual rt::Dynamic makeDrawable(const rt::Dynamic& ui);
    virtual rt::Dynamic addItem(const rt::Dynamic& item);
    virtual double getHeight();
    double getWidth();
    // Shows another grid, keeping the focus at the same place on the screen.
    void switchList(const rt::Ref<scroll::ListGrid>& grid);

protected:
    // A window whose rows are not laid out by a list yet: no list, the region's size, until
    // buildList gives it one (a window whose renderer reports to the window itself).
    ScrollWindow(rt::Ref<Container> container, double halign, double valign, bool modal, bool darken, bool animate);
    // The list, the size from it, the background of ui, the place and the close button.
    void buildList(const rt::Dynamic& ui, const display::InterfaceRef<ListItemRenderer>& renderer, int32_t rows,
                   int32_t cols, const display::InterfaceRef<scroll::ScrollUI>& scrollUI, bool animate,
                   bool closeButton, const rt::Dynamic& padTop);
};

}  // namespace quonda::ui
