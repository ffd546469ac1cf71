#pragma once

#include <cstdint>

#include "quonda/transition/Transition.h"

namespace quonda::transition {

// A step that draws nothing. Made while no window is open (the counter at 0), it runs on
// game time and neither moves the counter nor listens above 0; made over a window it
// behaves like any window.
class InvisibleTransition : public Transition {
    RT_CLASS(InvisibleTransition)
public:
    // The counter when the step was made.
    int32_t _st_priority = 0;

    explicit InvisibleTransition(rt::Ref<ui::Container> container);

    int32_t getPriority() override;
    void incPriority() override;
    void decPriority() override;
};

}  // namespace quonda::transition
