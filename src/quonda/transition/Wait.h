#pragma once

#include "quonda/transition/InvisibleTransition.h"
#include "runtime/ArrayObj.h"

namespace quonda::transition {

// Holds the input for a number of frames, then closes and runs onClose; a select, press,
// cancel or pause ends it early. It can carry tween sprites along, advancing them itself.
class Wait : public InvisibleTransition {
    RT_CLASS(Wait)
public:
    // Frames still to wait; a wait made with none left ends only when skipped or cleared.
    double frames = 0;
    // Tween sprites advanced with the wait, or null.
    rt::Ref<rt::ArrayObj> sprites;

    // Shows itself at once.
    Wait(rt::Ref<ui::Container> container, double frames, rt::Dynamic onClose = rt::Dynamic(),
         rt::Ref<rt::ArrayObj> sprites = nullptr);

    void handle_frame(event::Event* e) override;
};

}  // namespace quonda::transition
