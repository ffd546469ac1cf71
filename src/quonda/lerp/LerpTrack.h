#pragma once

#include "quonda/lerp/Keyframe.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::lerp {

// One running tween of one keyframe kind: from the target's values when it started to the
// keyframe, over a number of frames, eased to arrive at rest.
class LerpTrack : public rt::RefObj {
    RT_CLASS(LerpTrack)
public:
    rt::Ref<Keyframe> from;
    rt::Ref<Keyframe> to;
    double frames = 0;
    double elapsed = 0;
    rt::Dynamic onComplete;

    LerpTrack() = default;

    // Starts (or restarts) the tween from the target's current values.
    void setLerp(const rt::Dynamic& target, const rt::Ref<Keyframe>& keyframe, double frames,
                 const rt::Dynamic& onComplete = rt::Dynamic());
    // Moves the target dt frames on; true once it has arrived.
    bool advance(const rt::Dynamic& target, double dt);
    // The easing: a cubic that ends at rest.
    static double ease(double t);
};

}  // namespace quonda::lerp
