#pragma once

#include <cstdint>

#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"

namespace quonda::ui {

// The one source of pointer events of the UI: it turns the platform mouse into
// "touch_down", "touch_up", "touch_move" and "mouse_wheel" (stage pixels, mouse button n
// as id -n), and shows, hides and captures the system cursor through the platform mouse.
// Windows listen to it at their priority and cancel what they take.
class TouchAdapter : public event::EventDispatcher {
    RT_CLASS(TouchAdapter)
public:
    static constexpr const char* DOWN = "touch_down";
    static constexpr const char* UP = "touch_up";
    static constexpr const char* MOVE = "touch_move";
    static constexpr const char* WHEEL = "mouse_wheel";

    int32_t mouseX = 0;
    int32_t mouseY = 0;
    bool mouse_shown = true;
    bool mouse_locked = false;

    static rt::Ref<TouchAdapter>& instance();

    // Becomes the instance and listens to the platform mouse, when there is one.
    TouchAdapter();

    void addMouseListeners();
    int32_t getModifiers();
    void mouse_down(int32_t button, int32_t x, int32_t y);
    void mouse_up(int32_t button, int32_t x, int32_t y);
    void mouse_move(int32_t x, int32_t y, int32_t dx, int32_t dy);
    void mouse_wheel(int32_t delta);
    void showMouse();
    void hideMouse();
    void lock();
    void unlock();

private:
    void button(const char* type, int32_t button, int32_t x, int32_t y);
};

}  // namespace quonda::ui
