#pragma once

#include <string>

#include "platform/SystemOptions.h"

namespace platform {

// The program's window. It keeps no state of its own: every call asks the back end, so
// changes made by the user (resizing, minimising) show at once.
class Window {
public:
    // Window 0 while the system runs; null for any other index or when stopped.
    static Window* get(int index);

    // 0 while the window is minimised.
    int get_width() const;
    int get_height() const;
    // Sizes below 1 are ignored: a window cannot be that small.
    void set_width(int width);
    void set_height(int height);
    void resize(int width, int height);

    std::string get_title() const;
    void set_title(const std::string& title);

    WindowMode get_mode() const;
    void set_mode(WindowMode mode);

    // Window 0 is the program's only window: destroying it hides it and ends the frame
    // loop after the current frame; the GPU context lives on until System::shutdown.
    void destroy();

private:
    Window() = default;
    friend class SystemObjects;
};

}  // namespace platform
