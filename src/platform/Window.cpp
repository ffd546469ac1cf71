/*
 * Passes each window call on to the back end, which is fetched anew from System every time. With
 * no back end the readers return 0, an empty title or Windowed, and the setters do nothing.
 */
#include "platform/Window.h"

#include "platform/Backend.h"
#include "platform/System.h"

namespace platform {

// A minimised window reports a size of 0 so that the frame driver skips drawing.
int Window::get_width() const {
    Backend* b = System::backend();
    return b && !b->windowMinimized() ? b->windowWidth() : 0;
}

int Window::get_height() const {
    Backend* b = System::backend();
    return b && !b->windowMinimized() ? b->windowHeight() : 0;
}

void Window::set_width(int width) {
    // The height comes straight from the back end, because get_height() gives 0 while minimised
    // and resize would then drop the call.
    if (Backend* b = System::backend()) resize(width, b->windowHeight());
}

void Window::set_height(int height) {
    if (Backend* b = System::backend()) resize(b->windowWidth(), height);
}

void Window::resize(int width, int height) {
    Backend* b = System::backend();
    if (!b || width < 1 || height < 1) return;
    b->resizeWindow(width, height);
}

std::string Window::get_title() const {
    Backend* b = System::backend();
    return b ? b->windowTitle() : std::string();
}

void Window::set_title(const std::string& title) {
    if (Backend* b = System::backend()) b->setWindowTitle(title);
}

WindowMode Window::get_mode() const {
    Backend* b = System::backend();
    return b ? b->windowMode() : WindowMode::Windowed;
}

void Window::set_mode(WindowMode mode) {
    if (Backend* b = System::backend()) b->setWindowMode(mode);
}

void Window::destroy() {
    Backend* b = System::backend();
    if (!b) return;
    // Hidden first, so that the window is gone at once although the loop still finishes its
    // current frame.
    b->hideWindow();
    System::stop();
}

}  // namespace platform
