#pragma once

#include <functional>
#include <vector>

namespace platform {

// Mouse 0: button presses and releases (0 left, 1 right, 2 middle), moves in window pixels
// (origin top left) and wheel steps (positive toward the player, that is down a list). The
// back end feeds it from its event loop, on the main thread. The cursor calls go to the
// back end.
class Mouse {
public:
    using ButtonListener = std::function<void(int button, int x, int y)>;
    using MoveListener = std::function<void(int x, int y, int movementX, int movementY)>;
    using WheelListener = std::function<void(int delta)>;

    // Mouse 0 while the system runs; null for any other index or when stopped.
    static Mouse* get(int index = 0);

    // Adds listeners; empty ones are skipped. They stay until the system shuts down.
    void notify(ButtonListener down, ButtonListener up, MoveListener move, WheelListener wheel = {});

    // Called by the back ends.
    void sendDownEvent(int button, int x, int y);
    void sendUpEvent(int button, int x, int y);
    void sendMoveEvent(int x, int y, int movementX, int movementY);
    void sendWheelEvent(int delta);

    void clearListeners();

    // The system cursor over the window. Shown or hidden and locked or not are independent:
    // a locked pointer is invisible whatever was asked, and once unlocked it shows as last
    // asked.
    void showSystemCursor();
    void hideSystemCursor();
    // Captures the pointer: it stays in the window and moves report only their movement.
    void lock();
    void unlock();

private:
    Mouse() = default;
    friend class SystemObjects;

    std::vector<ButtonListener> down_, up_;
    std::vector<MoveListener> move_;
    std::vector<WheelListener> wheel_;
};

}  // namespace platform
