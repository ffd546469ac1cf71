/*
 * Builds a window around one scrolling list and measures itself from that list. The public
 * constructor goes straight to buildList, while a derived class may use the protected one and call
 * buildList when its renderer is ready. Size, background and position all depend on the list, so
 * it must exist before anything is measured. The list and the close button share the window's
 * collection of clickables, through which switchList also restores the focus.
 */
#include "quonda/ui/ScrollWindow.h"

#include "quonda/display/Displayable.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

int32_t ScrollWindow::PAD = 4;

// The window part is built first; the list, its size and the background follow, and the
// window is placed again by that size.
ScrollWindow::ScrollWindow(rt::Ref<Container> container_, const rt::Dynamic& ui,
                           const display::InterfaceRef<ListItemRenderer>& renderer, int32_t rows, int32_t cols,
                           const display::InterfaceRef<scroll::ScrollUI>& scrollUI, double halign_, double valign_,
                           bool modal_, bool darken_, bool animate, bool closeButton, const rt::Dynamic& padTop)
    : ClickableWindow(std::move(container_), nullptr, nullptr, modal_, darken_, animate, halign_, valign_) {
    // While this constructor runs, virtual calls reach ScrollWindow's own makeDrawable and
    // getHeight. A derived class that needs its overrides used has to call buildList from its own
    // constructor.
    buildList(ui, renderer, rows, cols, scrollUI, animate, closeButton, padTop);
}

void ScrollWindow::buildList(const rt::Dynamic& ui, const display::InterfaceRef<ListItemRenderer>& renderer,
                             int32_t rows, int32_t cols, const display::InterfaceRef<scroll::ScrollUI>& scrollUI,
                             bool animate, bool closeButton, const rt::Dynamic& padTop) {
    // Null means the default margin, while an explicit 0 is kept as no margin.
    pad_top = padTop.isNull() ? PAD : rt::toNumber(padTop);
    // This is the window's own collection, not a copy: the list receives it, and the close button
    // is added to it below.
    rt::Ref<ClickableList> items = rt::checkNotNull(clickables.get())->clickables;
    list = rt::make<scroll::ScrollList>(container, items, renderer, rows, cols, scrollUI);
    // The position comes before the size, because getWidth and getHeight read the list's x and y.
    list->set_x(PAD);
    list->set_y(pad_top);
    size = rt::make<renderer::Point2D>(getWidth(), getHeight());
    const rt::Dynamic background = makeDrawable(ui);
    set_displayable(background.as<display::Displayable>());
    // The base constructor had no size to work with, so the window is placed only now that size
    // and background are set.
    place(animate);
    addChild(list.get());
    if (closeButton) {
        // The window's width as x and 0 as y put the button at the top-right corner.
        auto button = rt::make<CloseButton>(rt::Dynamic(this), getWidth(), 0);
        addChild(button.get());
        // addChild alone only shows the button; this entry lets it take part in clicks and focus.
        rt::checkNotNull(items.get())->add(button);
    }
}

ScrollWindow::ScrollWindow(rt::Ref<Container> container_, double halign_, double valign_, bool modal_, bool darken_,
                           bool animate)
    : ClickableWindow(std::move(container_), nullptr, nullptr, modal_, darken_, animate, halign_, valign_) {
    // Takes the current PAD, which may differ from the field's initial 4.
    pad_top = PAD;
}

rt::Dynamic ScrollWindow::makeDrawable(const rt::Dynamic& ui) {
    return DrawableFactory::createFrom(ui, getWidth(), getHeight());
}

// Uses the renderer the list already has, so the item looks like the other rows.
rt::Dynamic ScrollWindow::addItem(const rt::Dynamic& item) {
    scroll::ScrollList* l = rt::checkNotNull(list.get());
    return l->addMixedItem(item, l->renderer);
}

// The margin counts twice, once through the list's y. With a viewport of 200, pad_top 4 gives 4 +
// 200 + 4 = 208, and pad_top 30 gives 260.
double ScrollWindow::getHeight() {
    scroll::ScrollList* l = rt::checkNotNull(list.get());
    return l->get_y() + l->viewportHeight + pad_top;
}

// The left margin is the list's x and the right one is PAD: a list 300 wide gives 4 + 4 + 300 =
// 308.
double ScrollWindow::getWidth() {
    scroll::ScrollList* l = rt::checkNotNull(list.get());
    return PAD + l->get_x() + l->getWidth();
}

void ScrollWindow::switchList(const rt::Ref<scroll::ListGrid>& grid) {
    // Both references keep the window and its list alive until the end, even if something called
    // during the switch lets go of them.
    rt::Ref<ScrollWindow> keep(this);
    rt::Ref<scroll::ScrollList> l(rt::checkNotNull(list.get()));
    if (l->isCurrent(grid)) return;
    // Has to be asked before the switch, while the old grid is still in place. Without a point the
    // focus is not reset afterwards.
    rt::Ref<renderer::Point2D> point = scroll::ScrollList::preSwitch(clickables);
    l->switchList(grid);
    if (point) {
        auto e = rt::make<event::TEvent>(rt::String(""), 0, point->x, point->y, 0);
        rt::checkNotNull(clickables.get())->reset(e.get());
    }
}

// The seven defaults belong to the last seven parameters, from halign to padTop, and repeat those
// in the header; change both together.
void ScrollWindow::reflect(rt::ClassBuilder<ScrollWindow>& c) {
    using W = ScrollWindow;
    c.name("com.brellwick.quonda.ui.scroll.ScrollWindow")
        .parent<ClickableWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, display::InterfaceRef<ListItemRenderer>, int32_t, int32_t,
              display::InterfaceRef<scroll::ScrollUI>, double, double, bool, bool, bool, bool, rt::Dynamic>(
            {rt::Dynamic(0.5), rt::Dynamic(0.5), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true),
             rt::Dynamic(true), rt::Dynamic()})
        .staticField("PAD", &ScrollWindow::PAD)
        .field("list", &W::list)
        .field("pad_top", &W::pad_top)
        .method("makeDrawable", &W::makeDrawable)
        .method("switchList", &W::switchList)
        .method("addItem", &W::addItem)
        .method("getWidth", &W::getWidth)
        .method("getHeight", &W::getHeight);
}

}  // namespace quonda::ui
