/*
 * Shows rows of items through a window of limited height by moving the grid vertically. Wheel
 * events, focus changes and scrollToBottom each work out a target offset and pass it to
 * updateScroll, which moves the grid, updates the scrollbar and refreshes row visibility. The
 * scroll position lives in the grid's y alone: an offset of 40 is a y of -40. The stage events
 * call init and destroy, which attach and detach the wheel and focus listeners.
 */
#include "quonda/ui/scroll/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "quonda/app/Application.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "quonda/ui/scroll/Scrollbar.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::scroll {

using app::Application;

rt::Ref<renderer::Point2D>& ScrollList::point() {
    static rt::Ref<renderer::Point2D>& p = *new rt::Ref<renderer::Point2D>();
    return p;
}

ScrollList::ScrollList(const rt::Ref<Container>& container, rt::Ref<ClickableList> clickables,
                       const display::InterfaceRef<ListItemRenderer>& renderer_, int32_t rows, int32_t cols_,
                       const display::InterfaceRef<ScrollUI>& ui_, double width)
    : ui(ui_), cols(cols_), renderer(renderer_) {
    // The renderer is asked with a null item for its nominal height, so 5 rows of 20 give a
    // viewport of 100 whatever the items later measure.
    viewportHeight = cells().getHeight(rt::Dynamic()) * rows;
    const double clipWidth = width > 0 ? width : cols * cells().getWidth();
    list = rt::make<ListGrid>(clipWidth, viewportHeight, this, rt::Dynamic(this), std::move(clickables));
    addChild(list.get());
    controls = rt::Ref<controls::IControls>(rt::checkNotNull(container.get())->getControls().as<controls::IControls>());
    scrollbar = makeScrollbar(container);
    addChild(scrollbar.get());
    addEventListener(event::Event::addedToStageType(), rt::bindMethod(this, &ScrollList::init));
    addEventListener(event::Event::removedFromStageType(), rt::bindMethod(this, &ScrollList::destroy));
    if (rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance(); hub && controls) {
        mouse = controls.get() == hub->keyboard.get() || controls.get() == hub->get_adaptive().get();
    }
}

ListGrid& ScrollList::grid() {
    return *rt::checkNotNull(list.get());
}

ListItemRenderer& ScrollList::cells() {
    ListItemRenderer* r = renderer.get();
    if (!r) rt::nullObjectReference();
    return *r;
}

double ScrollList::offset() {
    return -grid().get_y();
}

void ScrollList::init(event::Event*) {
    // Clears earlier registrations, so a second init does not double the listeners.
    destroy(nullptr);
    // Kept for wheel, which stands back once the controls' priority rises above it. Set up at
    // priority 3, the list holds 4 and ignores the wheel from 5 on.
    priority = controls ? controls->currentPriority() + 1 : 1;
    if (mouse) {
        if (rt::Ref<TouchAdapter> touch = TouchAdapter::instance())
            touch->addEventListener(rt::String(TouchAdapter::WHEEL), rt::bindMethod(this, &ScrollList::wheel),
                                    priority);
    }
    if (rt::Ref<Application> app = Application::getInstance())
        app->addEventListener(rt::String(ClickableHandler::CHANGE_CLICKABLE),
                              rt::bindMethod(this, &ScrollList::changeClickable));
}

void ScrollList::destroy(event::Event*) {
    if (mouse) {
        if (rt::Ref<TouchAdapter> touch = TouchAdapter::instance())
            touch->removeEventListener(rt::String(TouchAdapter::WHEEL), rt::bindMethod(this, &ScrollList::wheel));
    }
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String(ClickableHandler::CHANGE_CLICKABLE),
                                 rt::bindMethod(this, &ScrollList::changeClickable));
}

rt::Ref<Scrollbar> ScrollList::makeScrollbar(const rt::Ref<Container>& container) {
    return rt::make<Scrollbar>(container, rt::Ref<ScrollList>(this), ui);
}

void ScrollList::refreshAllRows() {
    const auto n = static_cast<int32_t>(rt::checkNotNull(grid().rows.get())->items.size());
    // The rows array holds the ends of finished rows, so index n is the row still being filled;
    // hence the inclusive bound.
    for (int32_t r = 0; r <= n; ++r) updateRowVisible(r);
}

void ScrollList::setHeight(double height) {
    if (height == viewportHeight) return;
    rt::Ref<ScrollList> keep(this);
    viewportHeight = height;
    grid()._height = height;
    // A taller viewport may reach past the end, so the offset is pulled back: content 300, offset
    // 200 and a new height of 150 give 150.
    const double off = std::min(offset(), getScrollHeight() - height);
    if (scrollbar) scrollbar->updateHeight();
    grid().set_y(-off);
    if (scrollbar) scrollbar->update();
    refreshAllRows();
}

void ScrollList::switchList(const rt::Ref<ListGrid>& next) {
    if (!next || next == list) return;
    rt::Ref<ScrollList> keep(this);
    if (list) removeChild(list.get());
    list = next;
    // Index 0 keeps the grid before the scrollbar in the child order, as the constructor placed
    // it.
    addChildAt(list.get(), 0);
    list->set_y(0);
    if (scrollbar) scrollbar->update();
    refreshAllRows();
}

// Here curHeight is the top of the row being filled and rowHeight its height: 80 and 20 give 100.
double ScrollList::getScrollHeight() {
    return grid().curHeight + grid().rowHeight;
}

// Returns whether the point, given in stage coordinates, lies over the list, not whether anything
// moved. Content that fits the viewport still counts as handled.
bool ScrollList::handleWheel(double x, double y, int32_t delta) {
    rt::Ref<renderer::Point2D>& p = point();
    if (!p) p = rt::make<renderer::Point2D>();
    p->x = x;
    p->y = y;
    rt::checkNotNull(Application::getInstance().get())->stageToRoot(p.get(), false);
    globalToLocal(p.get(), false);
    if (!(0 <= p->x && p->x < getWidth() && 0 <= p->y && p->y < viewportHeight)) return false;
    const double content = getScrollHeight();
    if (content <= viewportHeight) return true;
    // Only the sign of delta counts. Each call moves half a nominal row, and a positive delta goes
    // toward the top: offset 50 with a row height of 20 becomes 40.
    const double s = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    double target = offset() - cells().getHeight(rt::Dynamic()) * s * 0.5;
    target = std::min(std::max(target, 0.0), content - viewportHeight);
    updateScroll(target);
    return true;
}

void ScrollList::wheel(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(rt::checkNotNull(e));
    if (!te) rt::invalidCast();
    if (controls && priority < controls->currentPriority()) return;
    rt::Ref<ScrollList> keep(this);
    const double before = grid().get_y();
    const int32_t amount = te->id;
    // Negated as unsigned, because negating the smallest int32_t would overflow.
    const bool handled = handleWheel(te->stageX, te->stageY, static_cast<int32_t>(0u - static_cast<uint32_t>(amount)));
    // The failure event also covers a list already at its end, and carries the amount with its
    // original sign.
    if (!handled || grid().get_y() == before) {
        auto fail = rt::make<event::ObjectEvent>(rt::String("wheel_fail"), rt::Dynamic(amount));
        dispatchEvent(fail.get());
    }
    if (handled) te->cancel();
}

void ScrollList::clear() {
    grid().clear();
}

rt::Dynamic ScrollList::addItem(const rt::Dynamic& item) {
    return addMixedItem(item, renderer);
}

rt::Dynamic ScrollList::addMixedItem(const rt::Dynamic& item, const display::InterfaceRef<ListItemRenderer>& r) {
    rt::Ref<ScrollList> keep(this);
    const rt::Dynamic made = grid().addItem(r, item, cols, cells().getWidth());
    // After addItem, curHeight and rowHeight describe the row that took the item, so its
    // visibility can be set without refreshing the other rows.
    if (auto* d = made.as<display::DisplayObject>())
        d->set_visible(inView(grid().curHeight, grid().curHeight + grid().rowHeight));
    if (scrollbar) scrollbar->update();
    return made;
}

// The event comes from the application, so it may concern a clickable elsewhere; one that is not a
// direct child of this grid is ignored.
void ScrollList::changeClickable(event::Event* e) {
    auto* oe = dynamic_cast<event::ObjectEvent*>(rt::checkNotNull(e));
    if (!oe) return;
    auto* c = oe->object.as<Clickable>();
    if (!c || !list || c->parent.get() != list.get() || !c->bounds) return;
    ensureVisible(c->get_y() + c->bounds->min_y, c->get_y() + c->bounds->max_y);
}

// Takes a range in grid coordinates, leaves it alone when fully shown, and otherwise lines up the
// edge that sticks out. With a viewport of 100 at offset 0, a row from 120 to 140 gives offset 40.
// The bottom is tested first, so a range that sticks out at both ends is aligned by its bottom.
void ScrollList::ensureVisible(double top, double bottom) {
    const double y = grid().get_y();
    double target;
    if (bottom + y > viewportHeight)
        target = bottom - viewportHeight;
    else if (top + y < 0)
        target = top;
    else
        return;
    target = std::min(std::max(target, 0.0), getScrollHeight() - viewportHeight);
    updateScroll(target);
}

// The comparisons are strict: a row that only touches an edge, such as one ending exactly at the
// viewport's top, is not in view.
bool ScrollList::inView(double top, double bottom) {
    const double y = grid().get_y();
    return top + y < viewportHeight && bottom + y > 0;
}

// The bottom of row i, so that row i spans rowPos(i - 1) to rowPos(i). With ends 20 and 50 and an
// unfinished row of height 30, rowPos(-1) is 0, rowPos(1) is 50 and rowPos(2) is 80.
double ScrollList::rowPos(int32_t i) {
    const std::vector<rt::Dynamic>& ends = rt::checkNotNull(grid().rows.get())->items;
    if (i < 0) return 0;
    if (static_cast<size_t>(i) < ends.size()) return rt::argToNumber(ends[static_cast<size_t>(i)]);
    return getScrollHeight();
}

void ScrollList::updateRowVisible(int32_t row) {
    if (row < 0 || cols < 1) return;
    const bool visible = inView(rowPos(row - 1), rowPos(row));
    ListGrid& g = grid();
    // Children lie row by row, cols to each. With 3 columns and 8 children, row 2 covers 6 and 7;
    // the cap at numChildren handles a short last row.
    const int64_t from = int64_t{cols} * row;
    const int64_t to = std::min<int64_t>(int64_t{cols} * (row + 1), g.numChildren());
    for (int64_t i = from; i < to; ++i) {
        rt::Ref<display::DisplayObject> child = g.getChildAt(static_cast<int32_t>(i));
        if (!child) break;
        child->set_visible(visible);
    }
}

void ScrollList::updateScroll(double target, bool updateBar) {
    // A renderer whose nominal height is not a number would otherwise put the grid at NaN.
    if (!std::isfinite(target)) return;
    // Rounds to whole units, halves upward, so 12.5 becomes 13. The target is not clamped here;
    // handleWheel and ensureVisible do that before calling.
    const double v = std::floor(target + 0.5);
    const double old = offset();
    if (v == old) return;
    rt::Ref<ScrollList> keep(this);
    grid().set_y(-v);
    if (updateBar && scrollbar) scrollbar->update();
    // Only two bands can change. From 0 to 30 with a viewport of 100 they are 0 to 30 and 100 to
    // 130; from 0 to 250 they are 0 to 100 and 250 to 350, and rows wholly between stay hidden.
    // The grid must already have moved, as inView reads its y.
    const double lo = std::min(old, v), hi = std::max(old, v);
    for (int32_t r = yToRow(lo), end = yToRow(std::min(lo + viewportHeight, hi)); r <= end; ++r) updateRowVisible(r);
    for (int32_t r = yToRow(std::max(lo + viewportHeight, hi)), end = yToRow(hi + viewportHeight); r <= end; ++r)
        updateRowVisible(r);
}

void ScrollList::scrollToBottom() {
    updateScroll(getScrollHeight() - viewportHeight);
}

int32_t ScrollList::yToRow(double y) {
    return grid().yToRow(y);
}

double ScrollList::getItemWidth() {
    return cells().getWidth();
}

double ScrollList::getAverageItemHeight() {
    return cells().getHeight(rt::Dynamic());
}

double ScrollList::getViewportWidth() {
    return cols * cells().getWidth();
}

double ScrollList::getScrollY() {
    return grid().get_y();
}

double ScrollList::getWidth() {
    ScrollUI* skin = ui.get();
    if (!skin) rt::nullObjectReference();
    // Two columns of 100 beside a skin 12 wide give 209, since OVERLAP takes 3 off. The width
    // given to the constructor plays no part.
    return skin->getWidth() + getViewportWidth() - OVERLAP;
}

// Gives the stage position of the selection's centre, for postSwitch to hand back to the handler.
// It is null without a selection or its bounds, and postSwitch then does nothing.
rt::Ref<renderer::Point2D> ScrollList::preSwitch(const rt::Ref<ClickableHandler>& handler) {
    rt::Ref<Clickable> c = rt::checkNotNull(handler.get())->selected;
    if (!c || !c->bounds) return nullptr;
    const common::Bounds2D_Float& b = *c->bounds;
    const double x = (b.min_x + b.max_x) * 0.5, y = (b.min_y + b.max_y) * 0.5;
    const renderer::Matrix2D& m = *c->getWorldTransform();
    // The world matrix takes the centre out of the clickable's own coordinates. With no rotation
    // or scale, (50, 10) moved by 30 and 200 becomes (80, 210).
    auto p = rt::make<renderer::Point2D>(x * m.a + y * m.c + m.tx, x * m.b + y * m.d + m.ty);
    rt::checkNotNull(Application::getInstance().get())->rootToStage(p.get(), false);
    return p;
}

void ScrollList::postSwitch(const rt::Ref<ClickableHandler>& handler, const rt::Ref<renderer::Point2D>& p) {
    if (!p) return;
    auto e = rt::make<event::TEvent>(rt::String(""), 0, p->x, p->y, 0);
    rt::checkNotNull(handler.get())->reset(e.get());
}

void ScrollList::traverse(rt::Tracer& t) {
    // Interface references are reported through their object; both named here are also dropped in
    // clearReferences.
    t(ui.objectRef());
    t(renderer.objectRef());
    DisplayObjectContainer::traverse(t);
}

void ScrollList::clearReferences() {
    ui = nullptr;
    renderer = nullptr;
    DisplayObjectContainer::clearReferences();
}

ScrollList::~ScrollList() = default;

// The defaults for width and updateBar are repeated here and must match the header.
void ScrollList::reflect(rt::ClassBuilder<ScrollList>& c) {
    using L = ScrollList;
    c.name("com.brellwick.quonda.ui.scroll.ScrollList")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Ref<Container>, rt::Ref<ClickableList>, display::InterfaceRef<ListItemRenderer>, int32_t, int32_t,
              display::InterfaceRef<ScrollUI>, double>({rt::Dynamic(0.0)})
        .field("list", &L::list)
        .field("scrollbar", &L::scrollbar)
        .field("viewportHeight", &L::viewportHeight)
        .field("ui", &L::ui)
        .field("cols", &L::cols)
        .field("renderer", &L::renderer)
        .field("controls", &L::controls)
        .field("mouse", &L::mouse)
        .field("priority", &L::priority)
        .method("init", &L::init)
        .method("destroy", &L::destroy)
        .method("makeScrollbar", &L::makeScrollbar)
        .method("setHeight", &L::setHeight)
        .method("getRenderer", &L::getRenderer)
        .method("getCols", &L::getCols)
        .method("getList", &L::getList)
        .method("isCurrent", &L::isCurrent)
        .method("switchList", &L::switchList)
        .method("handleWheel", &L::handleWheel)
        .method("wheel", &L::wheel)
        .method("clear", &L::clear)
        .method("addItem", &L::addItem)
        .method("addMixedItem", &L::addMixedItem)
        .method("changeClickable", &L::changeClickable)
        .method("ensureVisible", &L::ensureVisible)
        .method("inView", &L::inView)
        .method("updateRowVisible", &L::updateRowVisible)
        .method("updateScroll", &L::updateScroll, {rt::Dynamic(true)})
        .method("scrollToBottom", &L::scrollToBottom)
        .method("yToRow", &L::yToRow)
        .method("getItemWidth", &L::getItemWidth)
        .method("getAverageItemHeight", &L::getAverageItemHeight)
        .method("getViewportWidth", &L::getViewportWidth)
        .method("getViewportHeight", &L::getViewportHeight)
        .method("getHeight", &L::getHeight)
        .method("getScrollHeight", &L::getScrollHeight)
        .method("getScrollY", &L::getScrollY)
        .method("getWidth", &L::getWidth)
        .staticProperty(
            "point", +[] { return point(); }, +[](rt::Ref<renderer::Point2D> p) { point() = std::move(p); })
        .staticMethod("preSwitch", &L::preSwitch)
        .staticMethod("postSwitch", &L::postSwitch);
}

}  // namespace quonda::ui::scroll
