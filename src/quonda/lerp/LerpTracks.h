#pragma once

#include <vector>

#include "quonda/lerp/LerpTrack.h"
#include "quonda/lerp/Tracks.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace quonda::lerp {

// The tweens of one object, one track per keyframe kind: tweens of different kinds run side
// by side, a second tween of one kind retargets the first. A pass advances every track,
// removes the finished (and idle) ones and only then runs their callbacks, so a callback
// sees every track in its final state and may start the next tween.
class LerpTracks : public Tracks {
    RT_CLASS(LerpTracks)
public:
    // The callbacks collected during one pass; reused by every pass.
    rt::Ref<rt::ArrayObj> complete;
    // The names of the entries a pass removes; shared by all sets, reused by every pass.
    static rt::Ref<rt::ArrayObj> remove;

    LerpTracks();

    rt::Dynamic createTrack(const rt::Dynamic& keyframeClass) override;
    // The track of the class, made when missing (an entry of another kind written by name is
    // replaced).
    rt::Ref<LerpTrack> lerpTrack(const rt::Dynamic& keyframeClass);
    // Advances the one track of the class; nothing when it has no entry.
    void advanceTrack(const rt::Dynamic& keyframeClass, const rt::Dynamic& object, double dt);
    void advanceFrame(const rt::Dynamic& object, double dt);
    // True when no entry holds a running tween.
    bool isEmpty();
    void nextFrame(const rt::Dynamic& object) { advanceFrame(object, 1.0); }

private:
    // Runs the callbacks gathered in `complete`. They are taken out first, so that a pass a
    // callback causes on this set does not lose the others.
    void runCallbacks();

    // The list the callbacks are swapped into while they run. Kept on the set so that the two
    // buffers trade places pass after pass and a warm pass allocates nothing; a pass started
    // from inside a callback finds it busy and takes a list of its own.
    std::vector<rt::Dynamic> running_;
    bool runningBusy_ = false;
};

}  // namespace quonda::lerp
