/*
 * Keeps a list of listeners for each kind of mouse event and calls the matching list, in order of
 * registration, when an event is sent in. Listeners run inside the send call, so an exception from
 * one reaches the sender and the later ones miss that event. The cursor and capture calls hold no
 * state here and go straight to the current back end.
 */
#include "platform/Mouse.h"

#include "platform/Backend.h"
#include "platform/System.h"

namespace platform {

namespace {

// By index over the count at the start: listeners added meanwhile hear the next event.
template <class L, class... A>
void callMouseListeners(const std::vector<L>& listeners, A... args) {
    const size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) {
        // The copy keeps the running listener alive: if it registers another, the vector may
        // reallocate and move its elements.
        L listener = listeners[i];
        listener(args...);
    }
}

}  // namespace

void Mouse::notify(ButtonListener down, ButtonListener up, MoveListener move, WheelListener wheel) {
    if (down) down_.push_back(std::move(down));
    if (up) up_.push_back(std::move(up));
    if (move) move_.push_back(std::move(move));
    if (wheel) wheel_.push_back(std::move(wheel));
}

void Mouse::sendDownEvent(int button, int x, int y) {
    callMouseListeners(down_, button, x, y);
}

void Mouse::sendUpEvent(int button, int x, int y) {
    callMouseListeners(up_, button, x, y);
}

void Mouse::sendMoveEvent(int x, int y, int movementX, int movementY) {
    callMouseListeners(move_, x, y, movementX, movementY);
}

void Mouse::sendWheelEvent(int delta) {
    if (delta != 0) callMouseListeners(wheel_, delta);
}

void Mouse::clearListeners() {
    down_.clear();
    up_.clear();
    move_.clear();
    wheel_.clear();
}

void Mouse::showSystemCursor() {
    // Without a back end the request is dropped, not kept for later; the three calls below do the
    // same.
    if (Backend* b = System::backend()) b->setSystemCursorVisible(true);
}

void Mouse::hideSystemCursor() {
    if (Backend* b = System::backend()) b->setSystemCursorVisible(false);
}

void Mouse::lock() {
    if (Backend* b = System::backend()) b->setMouseLocked(true);
}

void Mouse::unlock() {
    if (Backend* b = System::backend()) b->setMouseLocked(false);
}

}  // namespace platform
