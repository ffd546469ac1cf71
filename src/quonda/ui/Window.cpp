/*
 * Places a sprite in a container by alignment, slides it vertically in and out, and ties it to one
 * player's controls and to the pointer. The constructor works out size, modality and position;
 * init then registers for resizing and the pointer and inserts the shade, and destroy takes these
 * off again. close starts the slide-out, whose completion runs doClose, which removes the window
 * and calls onClose. closePosY links these steps: NaN means no slide, another value is the target
 * by which a closing slide is recognised.
 */
#include "quonda/ui/Window.h"

#include <cmath>
#include <limits>

#include "quonda/app/Application.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/Event.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/lerp/Register.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/lerp/keyframe/YKeyframe.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ArrayObj.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using app::Application;

namespace {

// Black at a quarter opacity.
constexpr int32_t kDarkenColor = 0x40000000;

// Tracks are looked up by keyframe class, so this value must name the class that the cast after
// getLerp assumes.
rt::Dynamic xKind() {
    return rt::registerClass<lerp::keyframe::XKeyframe>()->classValue();
}

rt::Dynamic yKind() {
    return rt::registerClass<lerp::keyframe::YKeyframe>()->classValue();
}

void announceWindow(const char* type, Window* window) {
    rt::Ref<Application> app = Application::getInstance();
    if (!app) return;
    auto e = rt::make<event::ObjectEvent>(rt::String(type), rt::Dynamic(window));
    app->dispatchEvent(e.get());
}

}  // namespace

Window::Window(rt::Ref<Container> container_, rt::Ref<renderer::Point2D> size_, display::Displayable* displayable,
               bool modal_, bool darken_, bool animate, double halign_, double valign_)
    : lerp::LerpSprite(displayable) {
    // Slides are tracked by keyframe class, and the collector walks the tracks by their
    // classes: both must be known before the first slide starts.
    lerp::registerClasses();
    const double cw = container_ ? container_->getWidth() : 0;
    const double ch = container_ ? container_->getHeight() : 0;
    isModal = modal_;
    if (!size_) containerSize = rt::make<renderer::Point2D>(cw, ch);
    // Without a given size, size and containerSize are the same object; onResize relies on that to
    // recognise a window that follows its region.
    size = size_ ? std::move(size_) : containerSize;
    if (container_) controls = rt::Ref<controls::IControls>(container_->getControls().as<controls::IControls>());
    // No region, or a region that names no controls: there is no player to hold.
    if (!controls) isModal = false;
    container = std::move(container_);
    halign = halign_;
    valign = valign_;
    if (isModal && darken_) {
        auto r = rt::make<display::Rectangle2D>(0, 0, cw, ch);
        auto shade = rt::make<display::RectangleDisplayable>(kDarkenColor, r.get());
        darken = rt::make<lerp::LerpSprite>(shade.get());
    }
    place(animate);
    // The test of controls keeps a window without a player from matching a scheme that is itself
    // null in the hub.
    if (rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance(); hub && controls) {
        mouse = controls.get() == hub->keyboard.get() || controls.get() == hub->get_adaptive().get();
    }
}

void Window::place(bool animate) {
    const double cw = container ? container->getWidth() : 0;
    const double ch = container ? container->getHeight() : 0;
    const renderer::Point2D* s = rt::checkNotNull(size.get());
    // Alignment shares out the free space: in a region 800 wide, a window 200 wide with halign 0.5
    // goes to 300, with 0 to the left edge and with 1 to 600.
    set_x(halign * (cw - s->x));
    const double ty = valign * (ch - s->y);
    if (animate) {
        // Windows aligned near the top leave upwards, the others downwards. With a height of 100
        // in a region of 600, valign 0.3 slides in from -100 to 150, and valign 0.5 from 600 to
        // 250.
        closePosY = valign < 0.4 ? -s->y : ch;
        set_y(closePosY);
        lerp(rt::make<lerp::keyframe::YKeyframe>(ty), SLIDE_FRAMES, rt::bindMethod(this, &Window::onOpened));
        if (darken) {
            darken->set_alpha(0);
            darken->lerp(rt::make<lerp::keyframe::AlphaKeyframe>(1.0), SLIDE_FRAMES);
        }
    } else {
        set_y(ty);
        closePosY = std::numeric_limits<double>::quiet_NaN();
    }
}

void Window::init(event::Event* e) {
    rt::Ref<Window> keep(this);
    announceWindow(OPEN_WINDOW, this);
    LerpSprite::init(e);
    if (halign != 0 || valign != 0) {
        rt::Ref<Application> app = Application::getInstance();
        rt::checkNotNull(app.get())->addEventListener(event::Event::resizeType(),
                                                      rt::bindMethod(this, &Window::onResize));
        // The region may have changed size since the constructor ran, so the position is worked
        // out again at once.
        onResize(nullptr);
    }
    // Must come before pointerListeners, which registers at the priority it reads at that moment.
    if (isModal) incPriority();
    if (mouse) pointerListeners(true);
    if (parent && darken) {
        rt::Ref<display::DisplayObjectContainer> p = parent;
        // Taking the window's own index pushes the window up by one, so the shade lies directly
        // beneath it.
        p->addChildAt(darken.get(), p->getChildIndex(this));
    }
}

void Window::destroy(event::Event* e) {
    rt::Ref<Window> keep(this);
    // With a null event the rest is still undone, but nothing is announced.
    if (e) announceWindow(CLOSE_WINDOW, this);
    LerpSprite::destroy(e);
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(event::Event::resizeType(), rt::bindMethod(this, &Window::onResize));
    // A window whose controls a script emptied has no counter to lower; the rest of the
    // leaving must still run, or the pointer would keep it.
    if (isModal && controls) decPriority();
    if (mouse) {
        pointerListeners(false);
        swallowPointer(false);
    }
    if (darken && darken->parent) darken->remove();
}

int32_t Window::getPriority() {
    return rt::checkNotNull(controls.get())->currentPriority();
}

void Window::incPriority() {
    rt::checkNotNull(controls.get())->incPriority(4);
}

void Window::decPriority() {
    rt::checkNotNull(controls.get())->incPriority(-2);
}

void Window::onResize(event::Event*) {
    // A window made without a region has nothing to align to: it keeps where it was put.
    rt::Ref<Container> c = container;
    if (!c) return;
    rt::Ref<Window> keep(this);
    // A window as large as its region grows and shrinks with it, so it keeps covering it.
    if (containerSize && size == containerSize) {
        containerSize->x = c->getWidth();
        containerSize->y = c->getHeight();
    }
    if (halign != 0) {
        const double nx = (c->getWidth() - size->x) * halign;
        // A running slide would overwrite a position set here, so its target is changed instead
        // and the window still ends in the right place.
        if (rt::Ref<lerp::keyframe::Keyframe> to = getLerp(xKind()))
            static_cast<lerp::keyframe::XKeyframe&>(*to).x = nx;
        else
            set_x(nx);
    }
    if (valign != 0) {
        const double ny = (c->getHeight() - size->y) * valign;
        if (rt::Ref<lerp::keyframe::Keyframe> to = getLerp(yKind()))
            static_cast<lerp::keyframe::YKeyframe&>(*to).y = ny;
        else
            set_y(ny);
    }
    if (darken && darken->displayable) {
        rt::Ref<display::Rectangle2D> b = darken->displayable->getBounds();
        const double bw = b ? rt::toNumber(b->width) : 0;
        const double bh = b ? rt::toNumber(b->height) : 0;
        if (bw != 0 && bh != 0) {
            // Scales from the drawable's own bounds, which do not include earlier scaling: a shade
            // made 800 wide gets 1.5 in a region of 1200, however many resizes came before. Empty
            // bounds are skipped, as they would divide by zero.
            darken->set_scaleX(c->getWidth() / bw);
            darken->set_scaleY(c->getHeight() / bh);
        }
    }
}

void Window::down(event::Event* e) {
    rt::checkNotNull(e)->cancel();
}

void Window::up(event::Event* e) {
    rt::checkNotNull(e)->cancel();
}

void Window::move(event::Event* e) {
    rt::checkNotNull(e)->cancel();
}

void Window::modal(event::Event* e) {
    rt::checkNotNull(e)->cancel();
}

bool Window::isSliding() const {
    return tracks && !tracks->isEmpty();
}

void Window::close() {
    if (!parent) return;
    rt::Ref<Window> keep(this);
    if (std::isnan(closePosY)) {
        doClose();
        return;
    }
    if (rt::Ref<lerp::keyframe::Keyframe> to = getLerp(yKind())) {
        // The exact comparison works because the slide-out copies its target from closePosY. A
        // second close thus lets the running slide go on instead of starting it anew.
        if (static_cast<lerp::keyframe::YKeyframe&>(*to).y == closePosY) return;
    }
    // From here until destroy, a modal window that hears the pointer also cancels its events at
    // CLOSING_PRIORITY, so that a click during the slide does not reach listeners of lower
    // priority.
    if (stage && isModal && mouse) swallowPointer(true);
    lerp(rt::make<lerp::keyframe::YKeyframe>(closePosY), SLIDE_FRAMES, rt::bindMethod(this, &Window::doClose));
    if (darken) darken->lerp(rt::make<lerp::keyframe::AlphaKeyframe>(0.0), SLIDE_FRAMES);
}

bool Window::isClosing() {
    if (std::isnan(closePosY)) return false;
    rt::Ref<lerp::keyframe::Keyframe> to = getLerp(yKind());
    return to && static_cast<lerp::keyframe::YKeyframe&>(*to).y == closePosY;
}

void Window::doClose() {
    // Removal can drop the last other reference to the window, and onClose is still read
    // afterwards.
    rt::Ref<Window> keep(this);
    if (parent) remove();
    if (!onClose.isNull()) {
        const rt::Dynamic f = onClose;
        // Cleared before the call, so a callback that closes the window again does not run twice,
        // and a new onClose that it sets is kept.
        onClose = rt::Dynamic();
        rt::call(f, rt::Args());
    }
}

void Window::waitForClose(const rt::Dynamic& callback) {
    if (!stage) {
        rt::call(callback, rt::Args());
        return;
    }
    // The callback sits in an array so that the listener can empty it. The listener stays
    // registered, and a later removal of the same window finds nothing left to call.
    auto holder = rt::makeArray({callback});
    const rt::Dynamic listener = rt::CapturingFunction::make(
        {rt::Dynamic(holder)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            if (a.empty() || a[0].isNull()) return rt::Dynamic();
            auto* h = held[0].as<rt::ArrayObj>();
            if (!h || h->items.empty() || h->items[0].isNull()) return rt::Dynamic();
            const rt::Dynamic f = h->items[0];
            h->items[0] = rt::Dynamic();
            rt::call(f, rt::Args());
            return rt::Dynamic();
        },
        1);
    // The very low priority lets the window's other removal listeners go first.
    addEventListener(event::Event::removedFromStageType(), listener, -999);
}

void Window::finishMove() {
    rt::Ref<Window> keep(this);
    for (const rt::Dynamic& kind : {xKind(), yKind()}) {
        // Finishing runs the completion, such as onOpened or doClose, which can change the tracks;
        // so each kind is tested just before it is finished, and keep holds the window meanwhile.
        if (hasTrack(kind)) finishTrack(kind);
    }
    if (tracks && tracks->isEmpty()) tracks = nullptr;
}

void Window::pointerListeners(bool add) {
    rt::Ref<TouchAdapter> touch = TouchAdapter::instance();
    if (!touch) return;
    const rt::Dynamic d = rt::bindMethod(this, &Window::down);
    const rt::Dynamic u = rt::bindMethod(this, &Window::up);
    const rt::Dynamic m = rt::bindMethod(this, &Window::move);
    if (add) {
        // The level is read once, so a later change of the player's priority does not move
        // listeners already added. Removal needs no level, only the same event type and an equal
        // bound method.
        const int32_t p = getPriority();
        touch->addEventListener(rt::String(TouchAdapter::DOWN), d, p);
        touch->addEventListener(rt::String(TouchAdapter::UP), u, p);
        touch->addEventListener(rt::String(TouchAdapter::MOVE), m, p);
    } else {
        touch->removeEventListener(rt::String(TouchAdapter::DOWN), d);
        touch->removeEventListener(rt::String(TouchAdapter::UP), u);
        touch->removeEventListener(rt::String(TouchAdapter::MOVE), m);
    }
}

void Window::swallowPointer(bool add) {
    rt::Ref<TouchAdapter> touch = TouchAdapter::instance();
    if (!touch) return;
    // Unlike down, up and move, modal is not virtual, so a window type that reacts to the pointer
    // in those still gets plain swallowing here.
    const rt::Dynamic f = rt::bindMethod(this, &Window::modal);
    for (const char* type : {TouchAdapter::DOWN, TouchAdapter::UP, TouchAdapter::MOVE}) {
        if (add)
            touch->addEventListener(rt::String(type), f, CLOSING_PRIORITY);
        else
            touch->removeEventListener(rt::String(type), f);
    }
}

void Window::reflect(rt::ClassBuilder<Window>& c) {
    using W = Window;
    // Scripts must give the first three constructor arguments; the defaults fill the last five and
    // repeat those in the header. size refuses null because onResize reads it without a test.
    c.name("com.brellwick.quonda.ui.Window")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Container>, rt::Ref<renderer::Point2D>, display::Displayable*, bool, bool, bool, double, double>(
            {rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(0.5), rt::Dynamic(0.5)})
        .staticProperty(
            "OPEN_WINDOW", +[]() { return rt::String(OPEN_WINDOW); })
        .staticProperty(
            "CLOSE_WINDOW", +[]() { return rt::String(CLOSE_WINDOW); })
        .field("isModal", &W::isModal)
        .field("darken", &W::darken)
        .field("closePosY", &W::closePosY)
        .field("mouse", &W::mouse)
        .field("container", &W::container)
        .field("controls", &W::controls)
        .field("halign", &W::halign)
        .field("valign", &W::valign)
        .nonNullField("size", &W::size)
        .functionField("onClose", &W::onClose)
        .method("isAccessible", &W::isAccessible)
        .method("onOpened", &W::onOpened)
        .method("getPriority", &W::getPriority)
        .method("incPriority", &W::incPriority)
        .method("decPriority", &W::decPriority)
        .method("init", &W::init)
        .method("waitForClose", &W::waitForClose)
        .method("destroy", &W::destroy)
        .method("onResize", &W::onResize)
        .method("finishMove", &W::finishMove)
        .method("down", &W::down)
        .method("up", &W::up)
        .method("move", &W::move)
        .method("modal", &W::modal)
        .method("doClose", &W::doClose)
        .method("close", &W::close);
}

}  // namespace quonda::ui
