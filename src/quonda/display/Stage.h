#pragma once

#include <cstdint>

#include "quonda/display/Focusable.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/Ref.h"

namespace quonda::renderer {
class Point2D;
}

namespace quonda::display {

// The application object as the display tree and the text fields see it: what a node is
// staged on, the key focus, the modifier keys and window 0's pixels. The application
// (quonda::app::Application, a layer above) derives from it and makes itself the current stage
// when it is made, so the nodes reach the running application without depending on it.
class Stage : public event::EventDispatcher {
public:
    // Modifier keys held, as the platform reported them (Shift, Control, Alt).
    static bool shiftDown;
    static bool ctrlDown;
    static bool altDown;

    // The application object, or null before one is made. Any thread may ask.
    static rt::Ref<Stage> current();
    // Puts app in place and returns the one it replaces, for the caller to release outside
    // the lock.
    static rt::Ref<Stage> exchangeCurrent(rt::Ref<Stage> app);
    // Makes app the current stage when none is set yet.
    static void offerCurrent(Stage* app);
    // Forgets app without a release when it is the current one: for an application whose
    // construction failed, whose memory goes with its destructor.
    static void forgetCurrent(Stage* app);

    // Window 0's size in pixels; 0 without a window.
    static int32_t getWidth();
    static int32_t getHeight();

    virtual void setFocus(const InterfaceRef<Focusable>& target) = 0;
    virtual InterfaceRef<Focusable> getFocus() const = 0;
    // Root (clip space, y up) to window pixels (y down) and back. With clone the result
    // is a new point; without it p itself is overwritten and returned.
    virtual rt::Ref<renderer::Point2D> rootToStage(renderer::Point2D* p, bool clone = true) const = 0;
    virtual rt::Ref<renderer::Point2D> stageToRoot(renderer::Point2D* p, bool clone = true) const = 0;
};

}  // namespace quonda::display
