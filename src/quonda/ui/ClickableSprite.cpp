/*
 * Runs a focus handler for an on-stage menu and feeds it the pointer. The constructor makes the
 * handler and takes the controls from it. init raises the priority of those controls, then
 * subscribes the pointer callbacks and starts the handler, both at the raised value. down, up and
 * move cancel each event and pass it to the current handler, and a press that selects nothing and
 * falls outside the menu turns into a cancel. destroy gives the priority back and undoes the rest.
 */
#include "quonda/ui/ClickableSprite.h"

#include "quonda/app/Application.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

namespace {

// Does nothing when there is no application. The event carries the sprite itself, so a listener
// can tell which menu opened or closed.
void announceWindow(const char* type, rt::RefObj* self) {
    rt::Ref<Application> app = Application::getInstance();
    if (!app) return;
    auto e = rt::make<event::ObjectEvent>(rt::String(type), rt::Dynamic(self));
    app->dispatchEvent(e.get());
}

// Null and a wrong event type fail separately: null is caught by checkNotNull, any other event by
// the cast.
event::TEvent* spritePointer(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(rt::checkNotNull(e));
    if (!te) rt::invalidCast();
    return te;
}

}  // namespace

// mouse is settled once, here. It stays false when no controls hub exists yet or the handler has
// no controls, and init then adds no touch listeners.
ClickableSprite::ClickableSprite(const rt::Ref<Container>& container) {
    clickables = rt::make<ClickableHandler>(container, display::InterfaceRef<Listener>(this));
    controls = clickables->controls;
    if (rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance(); hub && controls) {
        mouse = controls.get() == hub->keyboard.get() || controls.get() == hub->get_adaptive().get();
    }
}

void ClickableSprite::init(event::Event* e) {
    // Listeners run from here on and may drop the last outside reference to the sprite, so one is
    // held until the method ends.
    rt::Ref<ClickableSprite> keep(this);
    announceWindow("open_window", this);
    // The base first runs destroy(null), which lowers the counter by 2: +4 here leaves it 2
    // above where it was, as a window's opening does.
    LerpSprite::init(e);
    // Without controls there is no priority to run at, so neither the touch listeners nor the
    // handler are started.
    if (!controls) return;
    // Starting from 10, the base's destroy(null) leads to 8 and this to 12; the later real destroy
    // takes 2 off and is back at 10. The two amounts must change together.
    controls->incPriority(4);
    // Read only after the raise, so the listeners below register at the new value. The handler's
    // own controls come first, because swapClickables may have put in a handler with other
    // controls than the sprite's.
    const int32_t p = rt::checkNotNull(clickables.get())->controls ? clickables->controls->currentPriority()
                                                                   : controls->currentPriority();
    if (mouse) {
        if (rt::Ref<TouchAdapter> touch = TouchAdapter::instance()) {
            touch->addEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &ClickableSprite::down), p);
            touch->addEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &ClickableSprite::up), p);
            touch->addEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &ClickableSprite::move), p);
        }
    }
    clickables->init(p);
}

void ClickableSprite::destroy(event::Event* e) {
    rt::Ref<ClickableSprite> keep(this);
    // A null event is the base's clean-up call from within init, which is not a closing and so is
    // not announced.
    if (e) announceWindow("close_window", this);
    LerpSprite::destroy(e);
    if (controls) controls->incPriority(-2);
    if (mouse) {
        if (rt::Ref<TouchAdapter> touch = TouchAdapter::instance()) {
            touch->removeEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &ClickableSprite::down));
            touch->removeEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &ClickableSprite::up));
            touch->removeEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &ClickableSprite::move));
        }
    }
    if (clickables) clickables->destroy();
}

// Takes a stage point to root and then to local coordinates, so the test follows the sprite's own
// position. With a size of 200 by 100 and a PAD of 32, x passes from -32 to 232 and y from -32 to
// 132, ends included. A null size raises, so callers test it first.
bool ClickableSprite::inBounds(double x, double y) {
    const renderer::Point2D* s = rt::checkNotNull(size.get());
    rt::Ref<Application> app = Application::getInstance();
    auto p = rt::make<renderer::Point2D>(x, y);
    rt::checkNotNull(app.get())->stageToRoot(p.get(), false);
    globalToLocal(p.get(), false);
    // The same margin as a window's: a press that near the menu still counts as on it.
    const double pad = ClickableWindow::PAD;
    return -pad <= p->x && p->x <= s->x + pad && -pad <= p->y && p->y <= s->y + pad;
}

void ClickableSprite::down(event::Event* e) {
    rt::Ref<ClickableSprite> keep(this);
    event::TEvent* te = spritePointer(e);
    te->cancel();
    // A callback may swap the handler during the press. The local reference keeps this one alive
    // and makes the test below read selected from the handler that got the press.
    rt::Ref<ClickableHandler> h(rt::checkNotNull(clickables.get()));
    h->down(te);
    // The handler has to see the press first, since selected tells whether it landed on an
    // element. size is tested before inBounds, which would raise on null.
    if (!tracks && !h->selected && size && !inBounds(te->stageX, te->stageY)) {
        if (!ClickableHandler::globalOnCancel.isNull()) rt::call(ClickableHandler::globalOnCancel, rt::Args());
        onCancel();
    }
}

void ClickableSprite::up(event::Event* e) {
    event::TEvent* te = spritePointer(e);
    te->cancel();
    rt::Ref<ClickableHandler>(rt::checkNotNull(clickables.get()))->up(te);
}

void ClickableSprite::move(event::Event* e) {
    event::TEvent* te = spritePointer(e);
    te->cancel();
    rt::Ref<ClickableHandler>(rt::checkNotNull(clickables.get()))->move(te);
}

// The element becomes a child to be drawn and a list entry to be found by the pointer. A null
// element raises before either is touched.
void ClickableSprite::addClickable(const rt::Ref<Clickable>& clickable) {
    addChild(rt::checkNotNull(clickable.get()));
    rt::checkNotNull(rt::checkNotNull(clickables.get())->clickables.get())->add(clickable);
}

// Refuses every element while tracks is set or while the sprite has no parent.
bool ClickableSprite::canSelect(Clickable* clickable) {
    return clickable && !tracks && parent;
}

// Exchanges the elements on display along with the handler: the old ones leave the sprite, the new
// ones join it. The old handler is returned with its list intact, so it can be passed in again
// later.
rt::Ref<ClickableHandler> ClickableSprite::swapClickables(const rt::Ref<Container>& container,
                                                          rt::Ref<ClickableHandler> handler) {
    rt::Ref<ClickableSprite> keep(this);
    rt::Ref<ClickableHandler> old = clickables;
    // Copies the elements into a vector of references, so adding or removing children cannot
    // disturb the loop. A missing handler or list gives an empty vector, and entries that are no
    // Clickable are skipped.
    auto elementsOf = [](const rt::Ref<ClickableHandler>& h) {
        std::vector<rt::Ref<Clickable>> out;
        if (h && h->clickables && h->clickables->list) {
            for (const rt::Dynamic& d : h->clickables->list->items)
                if (auto* c = d.as<Clickable>()) out.emplace_back(c);
        }
        return out;
    };
    for (const rt::Ref<Clickable>& c : elementsOf(old)) {
        // An element that has since moved to another parent is left there.
        if (c->parent.get() == this) removeChild(c.get());
    }
    if (!handler) handler = rt::make<ClickableHandler>(container, display::InterfaceRef<Listener>(this));
    clickables = handler;
    for (const rt::Ref<Clickable>& c : elementsOf(clickables)) addChild(c.get());
    return old;
}

// The empty value given for swapClickables stands for a null handler, so scripts may leave that
// argument out.
void ClickableSprite::reflect(rt::ClassBuilder<ClickableSprite>& c) {
    using S = ClickableSprite;
    c.name("com.brellwick.quonda.ui.ClickableSprite")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Container>>()
        .nonNullField("clickables", &S::clickables)
        .field("controls", &S::controls)
        .field("mouse", &S::mouse)
        .field("size", &S::size)
        .method("init", &S::init)
        .method("destroy", &S::destroy)
        .method("inBounds", &S::inBounds)
        .method("down", &S::down)
        .method("up", &S::up)
        .method("move", &S::move)
        .method("addClickable", &S::addClickable)
        .method("onEmptySelect", &S::onEmptySelect)
        .method("onCancel", &S::onCancel)
        .method("canSelect", &S::canSelect)
        .method("swapClickables", &S::swapClickables, {rt::Dynamic()});
}

}  // namespace quonda::ui
