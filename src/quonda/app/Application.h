#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Focusable.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/display/Stage.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Framebuffer;
}

namespace quonda::renderer {
class Point2D;
}

namespace quonda::display {
class IPoint2D;
}  // namespace quonda::display

namespace quonda::app {

// The one application object. The platform calls it once per display frame: it counts
// the time in ticks of 1/50 s (at most 2 a frame), announces the frame with
// "enterFrame" and, unless the game is paused or frozen, "update", follows the window's
// size and draws the display tree. It also routes keys, typed text and the clipboard to
// the key focus, offers the window services, and receives the errors raised where
// nothing else can handle them. To the layers below it is their display::Stage.
class Application : public display::Stage {
    RT_CLASS(Application)
public:
    static constexpr const char* KEY_DOWN = "key_down";
    static constexpr const char* KEY_UP = "key_up";
    // The modifier keys' codes.
    static constexpr int32_t KEY_SHIFT = 16;
    static constexpr int32_t KEY_CTRL = 17;
    static constexpr int32_t KEY_ALT = 18;

    // Root of the display tree; its transform maps window pixels onto clip space.
    rt::Ref<display::DisplayObjectContainer> root;
    // ARGB colour each drawn frame is cleared to.
    int32_t backgroundColor = static_cast<int32_t>(0xFF000000u);
    // A number clears the depth buffer to it each drawn frame; null leaves it alone.
    rt::Dynamic backgroundDepth;
    // The window size the previous frame saw; -1 makes the first frame call resize.
    int32_t _width = -1;
    int32_t _height = -1;
    int32_t pause_ct = 0;
    // Platform time of the previous frame; negative before the first.
    double lastTime = -1.0;
    // Game speed: 0 or below freezes "update", below 1 slows it, above 1 speeds both.
    double speed_mod = 1.0;
    // The "enterFrame" amount of the current frame.
    double frameTime = 0.0;
    // Held through its Focusable side; compared as an object.
    display::InterfaceRef<display::Focusable> focus;
    // False: the frame updates but draws nothing. A scripted run without a window draws only
    // the frames it keeps, since drawing is most of a frame's cost there.
    bool drawsFrames = true;

    // The modifier keys held (shiftDown, ctrlDown, altDown) are the stage's.
    // The program's window has the input focus; kept by the game application base.
    static bool hasFocus;

    // Becomes the application object ("instance") when none is set yet. While the
    // platform runs it registers the frame callback and, with a default font, the
    // keyboard and clipboard callbacks.
    explicit Application(rt::Dynamic defaultFont = rt::Dynamic());
    ~Application() override;

    // The static "instance": the one application object, or null before it is made.
    static rt::Ref<Application> getInstance();
    static void setInstance(rt::Ref<Application> app);
    static rt::Ref<Application> get() { return getInstance(); }
    // Platform time in seconds.
    static double time();

    // The static "criticalError" and throwCriticalError, as scripts see them: the handler
    // and the raise of event::CriticalError, which every layer below reaches directly.
    static rt::Dynamic getCriticalError();
    static void setCriticalError(rt::Dynamic handler);
    static void throwCriticalError(const rt::Dynamic& error);
    // A frame listener that failed with a script error: reported once per listener and
    // error, while the frame and the game go on.
    static void reportFrameFailure(const event::Listener& listener, const rt::ScriptException& error);

    // --- The frame ---
    // The platform's frame callback: draws into the first frame buffer only.
    void renderFrames(std::span<platform::Framebuffer* const> frames);
    void renderFrame(platform::Framebuffer* frame);
    // A step between clearing and drawing the tree; does nothing here.
    void renderElements() {}
    void renderRoot(platform::Framebuffer* frame);
    // A frame that draws nothing still moves what drawing moves for the next update; the
    // base has nothing of the kind.
    virtual void undrawnFrame() {}
    // A frame drawn to the end, not yet presented; the base has nothing to learn from it.
    virtual void drawnFrame() {}
    virtual void resize(int32_t width, int32_t height);
    // The display layers of windows and of full-screen transitions, which only the game's
    // application base names (AdvApp); any other application names none.
    virtual std::optional<int32_t> uiLayer() { return std::nullopt; }
    virtual std::optional<int32_t> transitionLayer() { return std::nullopt; }
    // Removes every child of the root.
    virtual void clear();

    void pause(int32_t count = 1);
    // Never below 0.
    void unpause(int32_t count = 1);
    bool isPaused() const { return pause_ct > 0; }
    bool isPausedOrFrozen() const { return speed_mod <= 0 || isPaused(); }

    // --- Key focus, typed text and the clipboard ---
    void setFocus(const display::InterfaceRef<display::Focusable>& target) override;
    display::InterfaceRef<display::Focusable> getFocus() const override { return focus; }
    // The target setFocus uses for null: none.
    display::InterfaceRef<display::Focusable> defaultFocus() { return nullptr; }
    void handleShift(bool down) { shiftDown = down; }
    void handleCtrl(bool down) { ctrlDown = down; }
    void handleAlt(bool down) { altDown = down; }
    virtual void onKeyDown(int32_t keyCode);
    virtual void onKeyUp(int32_t keyCode);
    void onTextInput(const rt::String& text);
    rt::String cut();
    rt::String copy();
    void paste(const rt::String& text);

    // --- Window 0 and coordinates ---
    // Root (clip space, y up) to window pixels (y down) and back. With clone the result
    // is a new point; without it p itself is overwritten and returned. The window's size
    // (getWidth, getHeight) is the stage's.
    rt::Ref<renderer::Point2D> rootToStage(renderer::Point2D* p, bool clone = true) const override;
    rt::Ref<renderer::Point2D> stageToRoot(renderer::Point2D* p, bool clone = true) const override;
    static rt::String getTitle();
    static void setTitle(const rt::String& title);
    static void setWidth(int32_t width);
    static void setHeight(int32_t height);
    static void setSize(int32_t width, int32_t height);
    static rt::Ref<display::IPoint2D> getSize();
    static void close();
    // True only in the borderless full-screen mode (1); exclusive full screen gives false.
    static bool isFullscreen();
    static void setFullscreen(bool on);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    void registerWithPlatform(bool input);
    void dispatchKey(const char* type, int32_t keyCode);
};

}  // namespace quonda::app
