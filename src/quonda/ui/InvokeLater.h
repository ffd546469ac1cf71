#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A delayed call: fn runs once, when the frame amounts delivered since creation reach
// `frames`. It listens on the application for "enterFrame" (enterFrame true) or "update"
// (the default, so it waits while the game is paused) at priority 1, ahead of the default
// listeners. It leaves both events and tells onRemoved before fn runs, so fn may schedule
// or cancel delayed calls freely.
class InvokeLater : public rt::RefObj {
    RT_CLASS(InvokeLater)
public:
    rt::Dynamic fn;
    double frames = 0;
    bool enterFrame = false;
    // function (InvokeLater), or null: told when the call stops, fired or destroyed.
    rt::Dynamic onRemoved;

    InvokeLater(rt::Dynamic fn, double frames, bool enterFrame = false);

    // The frame listener: counts the event's amount down and fires when it is used up.
    void onFrame(const rt::Dynamic& event);
    // Stops the call without running fn.
    void destroy();
};

}  // namespace quonda::ui
