/*
 * Passes the callbacks of the platform mouse on as events to the listeners of one shared adapter.
 * Presses and releases go through button, while movement and wheel build their own events. The
 * last position is kept in mouseX and mouseY, because the wheel callback brings none. The system
 * cursor depends on two flags, mouse_shown and mouse_locked, which showMouse, hideMouse, lock and
 * unlock combine.
 */
#include "quonda/ui/TouchAdapter.h"

#include "platform/Mouse.h"
#include "quonda/app/Application.h"
#include "quonda/event/TEvent.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

using app::Application;

rt::Ref<TouchAdapter>& TouchAdapter::instance() {
    // The reference lives on the heap and is never deleted, so no destructor runs at exit and late
    // callers still find it usable.
    static rt::Ref<TouchAdapter>& a = *new rt::Ref<TouchAdapter>();
    return a;
}

TouchAdapter::TouchAdapter() {
    instance() = rt::Ref<TouchAdapter>(this);
    addMouseListeners();
}

void TouchAdapter::addMouseListeners() {
    platform::Mouse* mouse = platform::Mouse::get();
    if (!mouse) return;
    // The platform keeps its listeners until it shuts down; they keep the adapter alive.
    rt::Ref<TouchAdapter> self(this);
    mouse->notify([self](int b, int x, int y) { self->mouse_down(b, x, y); },
                  [self](int b, int x, int y) { self->mouse_up(b, x, y); },
                  [self](int x, int y, int dx, int dy) { self->mouse_move(x, y, dx, dy); },
                  [self](int delta) { self->mouse_wheel(delta); });
}

int32_t TouchAdapter::getModifiers() {
    return (Application::shiftDown ? event::TEvent::SHIFT_KEY : 0) |
           (Application::ctrlDown ? event::TEvent::CTRL_KEY : 0);
}

void TouchAdapter::button(const char* type, int32_t b, int32_t x, int32_t y) {
    // A listener may replace the instance, so keep holds the adapter until the dispatch has
    // returned.
    rt::Ref<TouchAdapter> keep(this);
    showMouse();
    mouseX = x;
    mouseY = y;
    // Without focus the position is still recorded, but the press or release is not reported;
    // movement and wheel have no such test.
    if (!Application::hasFocus) return;
    // Negated in unsigned arithmetic: the platform's button number is outside input.
    const auto id = static_cast<int32_t>(0u - static_cast<uint32_t>(b));
    auto e = rt::make<event::TEvent>(rt::String(type), id, x, y, getModifiers());
    dispatchEvent(e.get());
}

void TouchAdapter::mouse_down(int32_t b, int32_t x, int32_t y) {
    button(DOWN, b, x, y);
}

void TouchAdapter::mouse_up(int32_t b, int32_t x, int32_t y) {
    button(UP, b, x, y);
}

void TouchAdapter::mouse_move(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    rt::Ref<TouchAdapter> keep(this);
    showMouse();
    mouseX = x;
    mouseY = y;
    auto e = rt::make<event::TEvent>(rt::String(MOVE), 0, x, y, getModifiers());
    e->dx = dx;
    e->dy = dy;
    dispatchEvent(e.get());
}

void TouchAdapter::mouse_wheel(int32_t delta) {
    rt::Ref<TouchAdapter> keep(this);
    // The wheel's delta travels in the place where presses and releases carry their id.
    auto e = rt::make<event::TEvent>(rt::String(WHEEL), delta, mouseX, mouseY, getModifiers());
    dispatchEvent(e.get());
}

// The flags say what the adapter wants; the platform mouse follows them only on a change,
// and a locked pointer stays invisible until it is unlocked. Without a platform mouse only
// the flags change.
void TouchAdapter::showMouse() {
    if (mouse_shown) return;
    // Under a lock only the flag changes, and unlock acts on it later. A movement while locked
    // therefore makes the cursor appear after unlock, even if hideMouse was called before the
    // lock.
    mouse_shown = true;
    platform::Mouse* mouse = platform::Mouse::get();
    if (mouse && !mouse_locked) mouse->showSystemCursor();
}

void TouchAdapter::hideMouse() {
    if (!mouse_shown) return;
    mouse_shown = false;
    platform::Mouse* mouse = platform::Mouse::get();
    if (mouse && !mouse_locked) mouse->hideSystemCursor();
}

void TouchAdapter::lock() {
    if (mouse_locked) return;
    mouse_locked = true;
    platform::Mouse* mouse = platform::Mouse::get();
    if (!mouse) return;
    // mouse_shown stays true although the cursor goes: it records what unlock has to restore.
    if (mouse_shown) mouse->hideSystemCursor();
    mouse->lock();
}

void TouchAdapter::unlock() {
    if (!mouse_locked) return;
    mouse_locked = false;
    platform::Mouse* mouse = platform::Mouse::get();
    if (!mouse) return;
    mouse->unlock();
    if (mouse_shown)
        mouse->showSystemCursor();
    else
        mouse->hideSystemCursor();
}

void TouchAdapter::reflect(rt::ClassBuilder<TouchAdapter>& c) {
    using T = TouchAdapter;
    // Scripts may also assign instance, which replaces the adapter that later calls of instance()
    // return.
    c.name("com.brellwick.quonda.ui.TouchAdapter")
        .parent<event::EventDispatcher>()
        .ctor<>()
        .field("mouseX", &T::mouseX)
        .field("mouseY", &T::mouseY)
        .field("mouse_shown", &T::mouse_shown)
        .field("mouse_locked", &T::mouse_locked)
        .staticProperty(
            "instance", +[] { return instance(); }, +[](rt::Ref<TouchAdapter> a) { instance() = std::move(a); })
        .method("addMouseListeners", &T::addMouseListeners)
        .method("getModifiers", &T::getModifiers)
        .method("mouse_down", &T::mouse_down)
        .method("mouse_up", &T::mouse_up)
        .method("mouse_move", &T::mouse_move)
        .method("mouse_wheel", &T::mouse_wheel)
        .method("showMouse", &T::showMouse)
        .method("hideMouse", &T::hideMouse)
        .method("lock", &T::lock)
        .method("unlock", &T::unlock);
}

}  // namespace quonda::ui
