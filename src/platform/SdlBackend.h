#pragma once

#include <chrono>
#include <memory>

#include "platform/Backend.h"

struct SDL_Window;

namespace platform {

namespace graphics4 {
class GlDevice;
}

// The real back end: an SDL window with an OpenGL 3.3 core context. Without a display
// (or when asked) it runs on SDL's offscreen driver, which renders through EGL with the
// software rasteriser, so everything but the picture on screen still happens.
class SdlBackend : public Backend {
public:
    ~SdlBackend() override;

    void start(const SystemOptions& options) override;
    void shutdown() override;
    double time() override;
    bool pollEvents() override;
    void present() override;

    int windowWidth() override;
    int windowHeight() override;
    bool windowMinimized() override;
    void resizeWindow(int width, int height) override;
    std::string windowTitle() override;
    void setWindowTitle(const std::string& title) override;
    WindowMode windowMode() override;
    void setWindowMode(WindowMode mode) override;
    void hideWindow() override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& text) override;
    void setSystemCursorVisible(bool visible) override;
    void setMouseLocked(bool locked) override;

    int framebufferWidth() override;
    int framebufferHeight() override;
    void beginFrame() override;
    void clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) override;
    void endFrame() override;
    Pixels readPixels() override;
    graphics4::Device* gpu() override;

private:
    using Clock = std::chrono::steady_clock;

    void chooseVideoDriver(const SystemOptions& options);
    void createWindow(const SystemOptions& options);
    void createContext(const SystemOptions& options);
    void paceFrame();
    void handleEvent(const void* sdlEvent);
    unsigned screenTarget();
    void fitOffscreenTarget();
    void releaseOffscreenTarget();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<graphics4::GlDevice> gpu_;
    bool videoStarted_ = false;
    bool quitRequested_ = false;
    bool headless_ = false;
    // The size of the window when it last was windowed: the offscreen driver leaves a
    // window at the screen's size when it leaves full screen, where a real one gets its
    // size back.
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    // A pointer that cannot be captured is said once per run.
    bool lockWarned_ = false;
    // Offscreen frames are never shown, so nothing paces them but us.
    bool paced_ = false;
    // Headless frames are drawn into a frame buffer object of our own: the offscreen
    // driver's surface keeps the size the window was created with, while this one
    // follows every change of the window's size.
    unsigned offscreenFbo_ = 0;
    unsigned offscreenColor_ = 0;
    unsigned offscreenDepthStencil_ = 0;
    int offscreenWidth_ = 0;
    int offscreenHeight_ = 0;
    Clock::time_point startTime_;
    Clock::time_point nextFrame_;
};

}  // namespace platform
