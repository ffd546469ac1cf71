#pragma once

#include "quonda/display/Displayable.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::display {

// A drawable that steps through frames of named animations.
class AnimatedDisplayable : public Displayable {
public:
    // Advances the animation by dt frame ticks.
    virtual void incFrame(double dt) = 0;
    // Jumps to a frame; callers use 0 to restart.
    virtual void setFrame(int32_t frame) = 0;
    virtual void setAnimation(const rt::String& name) = 0;
    // The function called when the animation completes; null clears it.
    virtual void setOnComplete(const rt::Dynamic& callback) = 0;

protected:
    ~AnimatedDisplayable() = default;
};

}  // namespace quonda::display
