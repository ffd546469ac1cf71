#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::lerp {

// The values a tween moves a target to. Each kind knows how to read its values from a
// target and how to put a mix of two keyframes of its kind back into it.
class Keyframe : public rt::RefObj {
    RT_CLASS(Keyframe)
public:
    double frame = 0;

    Keyframe() = default;

    // A keyframe of the same kind with the same values, at the frame given.
    virtual rt::Ref<Keyframe> copy(double frame);
    // Takes the target's current values.
    virtual void setFromObject(const rt::Dynamic& target);
    // Puts the mix from + (this - from) * t into the target.
    virtual void apply(const rt::Dynamic& target, Keyframe* from, double t);
};

}  // namespace quonda::lerp
