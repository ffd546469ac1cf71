#pragma once

#include <cstdint>

#include "quonda/controls/IControls.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Container.h"
#include "runtime/Class.h"

namespace quonda::display {
class Displayable;
}

namespace quonda::ui {

// A window in a player's screen region, aligned inside it. A modal window raises its
// player's priority counter while it is on a stage, so listeners at the raised level hear
// that player before everything opened earlier, and it swallows the pointer; it may lay a
// darkening layer under itself. It slides in from above or below and back out when closed,
// and announces itself with "open_window" and "close_window" on the application.
class Window : public lerp::LerpSprite {
    RT_CLASS(Window)
public:
    static constexpr const char* OPEN_WINDOW = "open_window";
    static constexpr const char* CLOSE_WINDOW = "close_window";
    // Frame units of the slide and the darkening fade.
    static constexpr double SLIDE_FRAMES = 10;
    // Swallows the pointer while the window slides out.
    static constexpr int32_t CLOSING_PRIORITY = 100;

    bool isModal = true;
    rt::Ref<lerp::LerpSprite> darken;
    // Where the slide-out ends (and the slide-in began); NaN for a window that does not slide.
    double closePosY = 0;
    // Hears the pointer: the keyboard scheme or the adaptive front, not a pad.
    bool mouse = false;
    rt::Ref<Container> container;
    rt::Ref<controls::IControls> controls;
    double halign = 0.5;
    double valign = 0.5;
    rt::Ref<renderer::Point2D> size;
    rt::Dynamic onClose;  // function (), or null; runs once per doClose

    explicit Window(rt::Ref<Container> container = nullptr, rt::Ref<renderer::Point2D> size = nullptr,
                    display::Displayable* displayable = nullptr, bool modal = true, bool darken = true,
                    bool animate = true, double halign = 0.5, double valign = 0.5);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;

    // Scripts never see a window that answers false (the interpreter's read hook hides it).
    virtual bool isAccessible() { return false; }
    // Runs when the slide-in ends.
    virtual void onOpened() {}
    virtual int32_t getPriority();
    virtual void incPriority();
    virtual void decPriority();
    virtual void onResize(event::Event* e);
    // Pointer listeners at the window's priority: here they only swallow the event.
    virtual void down(event::Event* e);
    virtual void up(event::Event* e);
    virtual void move(event::Event* e);
    // Takes the window off its parent, then runs onClose (cleared first).
    virtual void doClose();
    // Slides the window out and then takes it off; at once for a window that does not slide.
    virtual void close();

    // Calls callback once the window has left the stage (at once when it is not on one).
    void waitForClose(const rt::Dynamic& callback);
    // Brings a running slide to its end, with its completion.
    void finishMove();
    // Swallows a pointer event.
    void modal(event::Event* e);

    // Whether any tween of the window runs.
    bool isSliding() const;
    // Whether the window slides out to close.
    bool isClosing();

protected:
    // Aligns the window in its region by its size and starts the slide-in, or places it at
    // once. A window that learns its size only after the window part is built places itself
    // again.
    void place(bool animate);

private:
    // The size made from the region when none was given; while it is the window's size, the
    // window follows the region's size.
    rt::Ref<renderer::Point2D> containerSize;

    void pointerListeners(bool add);
    void swallowPointer(bool add);
};

}  // namespace quonda::ui
