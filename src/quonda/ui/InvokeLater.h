#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::event {
class Event;
}

namespace quonda::ui {

// A delayed call: onComplete runs once, when the frame amounts delivered since creation
// reach `frames`. It listens on the application for "enterFrame" (paused true, so it counts
// while the game is paused) or "update" (the default, game time) at priority 1, ahead of
// the default listeners. It leaves both events and tells onRemoved before onComplete runs,
// so onComplete may schedule or cancel delayed calls freely.
class InvokeLater : public rt::RefObj {
    RT_CLASS(InvokeLater)
public:
    rt::Dynamic onComplete;
    double frames = 0;
    // function (InvokeLater), or null: told when the call stops, fired or destroyed.
    rt::Dynamic onRemoved;

    InvokeLater(rt::Dynamic onComplete, double frames, bool paused = false);

    // The frame listener: counts the event's amount down and fires when it is used up.
    void handle_frame(event::Event* e);
    // Stops the call without running onComplete.
    void destroy();
};

}  // namespace quonda::ui
