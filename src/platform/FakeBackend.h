#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/graphics4/FakeDevice.h"

namespace platform {

// A back end without window or GPU for unit tests: it records what the layer is asked
// to do, keeps the window state, lets the test set the clock, and "draws" by filling
// its pretend frame buffer with the last clear colour.
class FakeBackend : public Backend {
public:
    struct Clear {
        std::optional<uint32_t> argb;
        std::optional<double> depth;
        std::optional<int> stencil;
    };

    // The fake serving the running System, or null.
    static FakeBackend* current();

    // Records, in call order ("start", "begin", "clear", "end", "present", "resize WxH",
    // "title T", "mode M", "hide", "cursor show", "cursor hide", "lock", "unlock", "shutdown").
    std::vector<std::string> calls;
    std::vector<Clear> clears;
    SystemOptions startOptions;
    int frames = 0;  // frames presented

    // Controls for the test.
    void setTime(double seconds) { time_ = seconds; }
    void advanceTime(double seconds) { time_ += seconds; }
    void requestQuit() { quitRequested_ = true; }
    void setMinimized(bool minimized) { minimized_ = minimized; }
    // A file dropped on the window: its path reaches the system with the next events.
    void dropFile(const std::string& path) { drops_.push_back(path); }
    bool cursorVisible() const { return cursorVisible_; }
    bool mouseLocked() const { return mouseLocked_; }
    // The colour the pretend frame buffer holds (transparent black before any clear).
    uint32_t colorBuffer() const { return colorBuffer_; }

    void start(const SystemOptions& options) override;
    void shutdown() override;
    double time() override { return time_; }
    bool pollEvents() override;
    void present() override;

    int windowWidth() override { return width_; }
    int windowHeight() override { return height_; }
    bool windowMinimized() override { return minimized_; }
    void resizeWindow(int width, int height) override;
    std::string windowTitle() override { return title_; }
    void setWindowTitle(const std::string& title) override;
    WindowMode windowMode() override { return mode_; }
    void setWindowMode(WindowMode mode) override;
    void hideWindow() override;
    std::string clipboardText() override { return clipboard_; }
    void setClipboardText(const std::string& text) override { clipboard_ = text; }
    void setSystemCursorVisible(bool visible) override;
    void setMouseLocked(bool locked) override;

    int framebufferWidth() override { return width_; }
    int framebufferHeight() override { return height_; }
    void beginFrame() override;
    void clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) override;
    void endFrame() override;
    Pixels readPixels() override;
    graphics4::Device* gpu() override { return started_ ? &device_ : nullptr; }
    // What reached the pretend GPU.
    graphics4::FakeDevice& device() { return device_; }

private:
    double time_ = 0;
    bool quitRequested_ = false;
    bool minimized_ = false;
    bool started_ = false;
    int width_ = 0;
    int height_ = 0;
    std::string title_;
    std::string clipboard_;
    WindowMode mode_ = WindowMode::Windowed;
    uint32_t colorBuffer_ = 0;
    bool cursorVisible_ = true;
    bool mouseLocked_ = false;
    std::vector<std::string> drops_;
    graphics4::FakeDevice device_;
};

}  // namespace platform
