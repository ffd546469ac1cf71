#pragma once

#include "quonda/lerp/LerpTrack.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::lerp {

// The running tweens of one target, one per keyframe kind (by class name).
class LerpTracks : public rt::RefObj {
    RT_CLASS(LerpTracks)
public:
    rt::Ref<rt::StringMap> tracks;

    LerpTracks();

    // The track of that keyframe class, made when missing.
    rt::Ref<LerpTrack> getTrack(const rt::Dynamic& keyframeClass);
    // Moves every track dt frames on; an arrived track leaves the map before its completion
    // callback runs, so the callback may start the next tween of its kind.
    void advanceFrame(const rt::Dynamic& target, double dt);
};

}  // namespace quonda::lerp
