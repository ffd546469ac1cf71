/*
 * Declares the scrolling list, its script-visible state and the helpers it works through. Calls
 * act on the grid that switchList installed last, and grid() and cells() check the list and the
 * renderer for null at each use. Ranges and offsets are in the grid's coordinates, while
 * handleWheel takes a point on the stage.
 */
#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "runtime/Class.h"

namespace quonda::controls {
class IControls;
}
namespace quonda::renderer {
class Point2D;
}

namespace quonda::event {
class Event;
}
namespace quonda::ui {
class ClickableHandler;
class ClickableList;
class Container;
class ListItemRenderer;
}  // namespace quonda::ui

namespace quonda::ui::scroll {

class ListGrid;
class Scrollbar;
class ScrollUI;

// A list of items taller than its viewport: a grid moved up and down by the scroll offset,
// a scroll bar beside it, the wheel and the focus keeping the selection in view. Rows
// outside the viewport are hidden, and a scroll refreshes only the rows that entered or left.
class ScrollList : public display::DisplayObjectContainer {
    RT_CLASS(ScrollList)
public:
    static constexpr double OVERLAP = 3;

    // The grid on show. Since switchList replaces it, a holder of another grid can ask isCurrent.
    rt::Ref<ListGrid> list;
    rt::Ref<Scrollbar> scrollbar;
    // Changed through setHeight, which gives the grid's _height the same value and updates the
    // scrollbar.
    double viewportHeight = 0;
    display::InterfaceRef<ScrollUI> ui;
    int32_t cols = 1;
    // Serves addItem and the nominal sizes; items added by addMixedItem may bring another.
    display::InterfaceRef<ListItemRenderer> renderer;
    rt::Ref<controls::IControls> controls;
    // Set in the constructor; while false, init adds no wheel listener.
    bool mouse = false;
    // Taken at each init, one above the controls' priority at that time, or 1 without controls.
    int32_t priority = 0;

    static rt::Ref<renderer::Point2D>& point();

    ScrollList(const rt::Ref<Container>& container, rt::Ref<ClickableList> clickables,
               const display::InterfaceRef<ListItemRenderer>& renderer, int32_t rows, int32_t cols,
               const display::InterfaceRef<ScrollUI>& ui, double width = 0);
    ~ScrollList() override;

    void init(event::Event* e);
    void destroy(event::Event* e);
    rt::Ref<Scrollbar> makeScrollbar(const rt::Ref<Container>& container);
    void setHeight(double height);
    display::InterfaceRef<ListItemRenderer> getRenderer() { return renderer; }
    int32_t getCols() { return cols; }
    rt::Ref<ListGrid> getList() { return list; }
    bool isCurrent(const rt::Ref<ListGrid>& grid) { return grid == list; }
    void switchList(const rt::Ref<ListGrid>& grid);
    bool handleWheel(double x, double y, int32_t delta);
    void wheel(event::Event* e);
    void clear();
    rt::Dynamic addItem(const rt::Dynamic& item);
    rt::Dynamic addMixedItem(const rt::Dynamic& item, const display::InterfaceRef<ListItemRenderer>& renderer);
    void changeClickable(event::Event* e);
    void ensureVisible(double top, double bottom);
    bool inView(double top, double bottom);
    void updateRowVisible(int32_t row);
    // Passing false for updateBar moves the grid without updating the scrollbar; an offset that is
    // not finite is ignored.
    void updateScroll(double offset, bool updateBar = true);
    void scrollToBottom();
    int32_t yToRow(double y);
    double getItemWidth();
    double getAverageItemHeight();
    double getViewportWidth();
    double getViewportHeight() { return viewportHeight; }
    double getHeight() { return viewportHeight; }
    double getScrollHeight();
    double getScrollY();
    double getWidth();

    static rt::Ref<renderer::Point2D> preSwitch(const rt::Ref<ClickableHandler>& handler);
    static void postSwitch(const rt::Ref<ClickableHandler>& handler, const rt::Ref<renderer::Point2D>& point);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    ListGrid& grid();
    ListItemRenderer& cells();
    double offset();
    // Accepts an i outside the finished rows: below 0 gives 0, past the last one the full scroll
    // height.
    double rowPos(int32_t i);
    void refreshAllRows();
};

}  // namespace quonda::ui::scroll
