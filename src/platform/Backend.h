#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Pixels.h"
#include "platform/SystemOptions.h"

namespace platform {

namespace graphics4 {
class Device;
}

// What System, Window and the frame buffer ask of an implementation. There is one
// window (window 0) with one frame buffer; everything runs on the main thread.
class Backend {
public:
    virtual ~Backend() = default;

    // Opens the window and its GPU context. Throws std::runtime_error when it cannot.
    virtual void start(const SystemOptions& options) = 0;
    // Releases everything start acquired; safe to call more than once.
    virtual void shutdown() = 0;

    // Seconds since start, never going backwards.
    virtual double time() = 0;
    // Handles pending window and input events; false once the user asked to quit.
    virtual bool pollEvents() = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;

    // The window's size, also while it is minimised.
    virtual int windowWidth() = 0;
    virtual int windowHeight() = 0;
    virtual bool windowMinimized() = 0;
    virtual void resizeWindow(int width, int height) = 0;
    virtual std::string windowTitle() = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual WindowMode windowMode() = 0;
    virtual void setWindowMode(WindowMode mode) = 0;
    // Takes the window off the screen; the GPU context stays until shutdown.
    virtual void hideWindow() = 0;

    // The system clipboard's text (UTF-8), empty when it holds none.
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;

    // The system's mouse cursor over the window: shown or hidden, and captured (the
    // pointer stays in the window, invisible, and only its movement is reported).
    virtual void setSystemCursorVisible(bool visible) = 0;
    virtual void setMouseLocked(bool locked) = 0;

    virtual int framebufferWidth() = 0;
    virtual int framebufferHeight() = 0;
    virtual void beginFrame() = 0;
    // Each absent value leaves its buffer alone.
    virtual void clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) = 0;
    virtual void endFrame() = 0;
    // The frame buffer's colour as drawn so far in this frame.
    virtual Pixels readPixels() = 0;
    // The GPU, while the back end runs; null otherwise.
    virtual graphics4::Device* gpu() = 0;
};

std::unique_ptr<Backend> makeBackend(BackendKind kind);

}  // namespace platform
