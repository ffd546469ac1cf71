#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::lerp {

// The tween of one keyframe kind: eases an object from the state it had when the tween
// started (`from`) to a target keyframe (`to`) over a number of frames. The target's frame
// holds the duration and the start keyframe's frame the start slope of the easing, so that a
// tween retargeted while it runs carries its speed over into the new one.
class LerpTrack : public rt::RefObj {
    RT_CLASS(LerpTrack)
public:
    rt::Dynamic keyframe_class;
    // Frames elapsed since the running tween started; never below 0.
    double frame = 0;
    rt::Ref<keyframe::Keyframe> from;
    rt::Ref<keyframe::Keyframe> to;
    rt::Dynamic onComplete;

    explicit LerpTrack(const rt::Dynamic& keyframeClass = rt::Dynamic());

    rt::Dynamic getKeyframeClass() const { return keyframe_class; }
    // A keyframe of the track's kind made without its constructor; null when the class
    // makes none.
    rt::Ref<keyframe::Keyframe> newKeyframe() const;
    // Starts the tween from the object's present state or retargets the running one.
    void setLerp(const rt::Dynamic& object, const rt::Ref<keyframe::Keyframe>& target, double duration,
                 const rt::Dynamic& onComplete = rt::Dynamic());
    // Stops without applying anything; the callback will not run.
    void clear();
    bool hasKeyframes() const { return from && to; }
    // The state after f frames of the running tween; null while idle. Between the ends a new
    // keyframe, which the caller may keep.
    rt::Ref<keyframe::Keyframe> getKeyframe(double f);
    rt::Ref<keyframe::Keyframe> getTo() const { return to; }
    double getFrame() const { return frame; }
    // The easing in use: the fraction of the way for a fraction of the duration.
    double interp(double x);
    // The default easing: the cubic from (0, 0) with the start slope to (1, 1) at rest.
    double default_interp(double x);
    // Moves the tween dt frames on and applies it; false once it has finished (its callback
    // then goes to `callbacks`, when given) or when it was not running.
    bool advanceFrame(const rt::Dynamic& object, double dt, rt::ArrayObj* callbacks);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    // A replacement easing; null for the default.
    rt::Dynamic interp_;
    // The blend the last advance applied. Only the track sees it (the kind's apply takes
    // it for the call), so while nobody else holds it the next advance blends into it in
    // place instead of making a keyframe per frame.
    rt::Ref<keyframe::Keyframe> blend_;

    // The state after f frames; between the ends into blend_ when `reuse`.
    rt::Ref<keyframe::Keyframe> stateAt(double f, bool reuse);

    rt::Dynamic getInterp();
    void setInterp(const rt::Dynamic& f);
    bool advanceByName(const rt::Dynamic& object, double dt, const rt::Dynamic& callbacks);
};

}  // namespace quonda::lerp
