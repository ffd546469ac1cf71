/*
 * Ties a focus handler to a window, so that its elements can be selected and a press outside
 * cancels. The base Window does the opening and closing; a modal window then starts its handler at
 * the priority the window has reached, and stops it after the base has shut down. Pointer events
 * are cancelled and go to whichever handler is in place at that moment. Cancel leads to close,
 * which locks the handler before the window goes away.
 */
#include "quonda/ui/ClickableWindow.h"

#include <cmath>
#include <vector>

#include "quonda/app/Application.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

// ClickableSprite::inBounds reads this too, and scripts can set it, so a change moves the margin
// of both windows and embedded menus.
int32_t ClickableWindow::PAD = 32;

namespace {

event::TEvent* pointerEvent(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(rt::checkNotNull(e));
    if (!te) rt::invalidCast();
    return te;
}

// A snapshot that holds references, so children can be added and removed while walking it. Entries
// that are no Clickable are left out.
std::vector<rt::Ref<Clickable>> elementsOf(const rt::Ref<ClickableHandler>& h) {
    std::vector<rt::Ref<Clickable>> out;
    if (h && h->clickables && h->clickables->list) {
        for (const rt::Dynamic& d : h->clickables->list->items)
            if (auto* c = d.as<Clickable>()) out.emplace_back(c);
    }
    return out;
}

}  // namespace

// The handler exists before the window part, as the window's listener.
ClickableWindow::ClickableWindow(rt::Ref<Container> container_, rt::Ref<renderer::Point2D> size_,
                                 display::Displayable* displayable, bool modal_, bool darken_, bool animate,
                                 double halign_, double valign_, rt::Ref<ClickableList> list)
    : Window(std::move(container_), std::move(size_), displayable, modal_, darken_, animate, halign_, valign_) {
    // The parameter container_ has been moved from by now, so the member that Window keeps is read
    // instead.
    clickables = rt::make<ClickableHandler>(container, display::InterfaceRef<Listener>(this), std::move(list));
}

void ClickableWindow::init(event::Event* e) {
    rt::Ref<ClickableWindow> keep(this);
    Window::init(e);
    // Has to follow Window::init, as getPriority is only then the value the handler should run at.
    // A window that is not modal leaves its handler unstarted here.
    if (isModal) rt::checkNotNull(clickables.get())->init(getPriority());
}

void ClickableWindow::destroy(event::Event* e) {
    rt::Ref<ClickableWindow> keep(this);
    Window::destroy(e);
    // The extra reference keeps the handler alive through its own destroy, even if a callback
    // replaces clickables meanwhile.
    if (isModal && clickables) rt::Ref<ClickableHandler>(clickables)->destroy();
}

// The point is converted to the window's own coordinates before the comparison. For a width of 400
// and a PAD of 32, x counts as inside from -32 to 432, both ends included.
bool ClickableWindow::inBounds(double x, double y) {
    rt::Ref<Application> app = Application::getInstance();
    auto p = rt::make<renderer::Point2D>(x, y);
    rt::checkNotNull(app.get())->stageToRoot(p.get(), false);
    globalToLocal(p.get(), false);
    const renderer::Point2D* s = rt::checkNotNull(size.get());
    const double pad = PAD;
    return -pad <= p->x && p->x <= s->x + pad && -pad <= p->y && p->y <= s->y + pad;
}

void ClickableWindow::down(event::Event* e) {
    rt::Ref<ClickableWindow> keep(this);
    event::TEvent* te = pointerEvent(e);
    te->cancel();
    // Held locally so that selected below is read from the handler that took the press, even if
    // the press swapped clickables.
    rt::Ref<ClickableHandler> h(rt::checkNotNull(clickables.get()));
    h->down(te);
    // A press during a slide never cancels, and neither does one that leaves an element selected.
    // The global hook runs before the window's own onCancel.
    if (!isSliding() && !h->selected && !inBounds(te->stageX, te->stageY)) {
        if (!ClickableHandler::globalOnCancel.isNull()) rt::call(ClickableHandler::globalOnCancel, rt::Args());
        onCancel();
    }
}

void ClickableWindow::up(event::Event* e) {
    event::TEvent* te = pointerEvent(e);
    te->cancel();
    rt::Ref<ClickableHandler>(rt::checkNotNull(clickables.get()))->up(te);
}

void ClickableWindow::move(event::Event* e) {
    event::TEvent* te = pointerEvent(e);
    te->cancel();
    rt::Ref<ClickableHandler>(rt::checkNotNull(clickables.get()))->move(te);
}

// A window that is not darkened ignores cancel, unless a subclass overrides this.
void ClickableWindow::onCancel() {
    if (darken) close();
}

void ClickableWindow::close() {
    rt::Ref<ClickableWindow> keep(this);
    // Locked before the base starts closing, so the handler is already locked while the window
    // slides out.
    rt::checkNotNull(clickables.get())->lock();
    Window::close();
}

// The position test covers a window that rests at its closed place: it no longer slides and may
// still have a parent, yet its elements must not be selectable.
bool ClickableWindow::canSelect(Clickable* clickable) {
    return clickable && !isSliding() && parent && get_y() != closePosY;
}

void ClickableWindow::addClickable(const rt::Ref<Clickable>& clickable) {
    addChild(rt::checkNotNull(clickable.get()));
    rt::checkNotNull(rt::checkNotNull(clickables.get())->clickables.get())->add(clickable);
}

// The old elements leave before the new ones are added, so an element found in both handlers ends
// up as a child. Elements that already belong to another parent are not removed from it.
rt::Ref<ClickableHandler> ClickableWindow::swapClickables(const rt::Ref<Container>& container_,
                                                          rt::Ref<ClickableHandler> handler) {
    rt::Ref<ClickableWindow> keep(this);
    rt::Ref<ClickableHandler> old = clickables;
    for (const rt::Ref<Clickable>& c : elementsOf(old)) {
        if (c->parent.get() == this) removeChild(c.get());
    }
    if (!handler) handler = rt::make<ClickableHandler>(container_, display::InterfaceRef<Listener>(this));
    clickables = handler;
    for (const rt::Ref<Clickable>& c : elementsOf(clickables)) addChild(c.get());
    return old;
}

// The six constructor defaults belong to the last six parameters, modal to list, and must stay
// equal to those in the header.
void ClickableWindow::reflect(rt::ClassBuilder<ClickableWindow>& c) {
    using W = ClickableWindow;
    c.name("com.brellwick.quonda.ui.ClickableWindow")
        .parent<Window>()
        .ctor<rt::Ref<Container>, rt::Ref<renderer::Point2D>, display::Displayable*, bool, bool, bool, double, double,
              rt::Ref<ClickableList>>({rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(0.5),
                                       rt::Dynamic(0.5), rt::Dynamic()})
        .staticField("PAD", &ClickableWindow::PAD)
        .nonNullField("clickables", &W::clickables)
        .method("init", &W::init)
        .method("destroy", &W::destroy)
        .method("inBounds", &W::inBounds)
        .method("down", &W::down)
        .method("up", &W::up)
        .method("move", &W::move)
        .method("addClickable", &W::addClickable)
        .method("onEmptySelect", &W::onEmptySelect)
        .method("close", &W::close)
        .method("onCancel", &W::onCancel)
        .method("canSelect", &W::canSelect)
        .method("swapClickables", &W::swapClickables, {rt::Dynamic()});
}

}  // namespace quonda::ui
