#pragma once

#include <string>

namespace platform {

// The values match the platform's window mode numbers that game code compares against.
enum class WindowMode : int {
    Windowed = 0,
    Fullscreen = 1,           // borderless, at the desktop's resolution
    ExclusiveFullscreen = 2,  // changes the display mode
};

struct FramebufferOptions {
    bool verticalSync = true;
    int depthBits = 24;
    int stencilBits = 8;
};

// Which implementation serves the platform calls: the real window and GPU, or a
// recorder that unit tests inspect.
enum class BackendKind {
    Sdl,
    Fake,
};

struct SystemOptions {
    std::string title = "quonda";
    int width = 800;
    int height = 600;
    WindowMode mode = WindowMode::Windowed;
    FramebufferOptions framebuffer;
    // Forces the offscreen video driver even when a display is available.
    bool headless = false;
    BackendKind backend = BackendKind::Sdl;
    // Above 0: the clock reads this many seconds more after each frame, and nothing else,
    // so a run without a window repeats exactly. 0: the real clock.
    double fixedFrameSeconds = 0;
};

}  // namespace platform
