/*
 * Runs one tween of one keyframe kind, from the object's values at the start to a target keyframe.
 * setLerp builds the start, advanceFrame moves the position and applies the blend from stateAt,
 * and reaching the target clears the track and queues its callback. The two keyframes' frame
 * values have special meanings here: the target's holds the duration, the start's holds the
 * initial slope of the easing.
 */
#include "quonda/lerp/LerpTrack.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::lerp {

using keyframe::Keyframe;

LerpTrack::LerpTrack(const rt::Dynamic& keyframeClass) : keyframe_class(keyframeClass) {}

// Null when the class's instance is not a Keyframe; setLerp turns that into an error before it
// changes the track.
rt::Ref<Keyframe> LerpTrack::newKeyframe() const {
    const rt::Dynamic k = rt::createEmptyInstance(keyframe_class);
    return rt::Ref<Keyframe>(k.as<Keyframe>());
}

void LerpTrack::setLerp(const rt::Dynamic& object, const rt::Ref<Keyframe>& target, double duration,
                        const rt::Dynamic& callback) {
    rt::checkNotNull(target.get());
    double m0 = 0;
    // A zero duration would divide by zero, and a finished track has no target; both start with
    // slope 0.
    if (to && to->getFrame() > 0) {
        // The slope the replaced tween's curve has at the point reached.
        const double x = frame / to->getFrame();
        const double q = from ? from->getFrame() : 0;
        // Derivative of default_interp at x. A first tween (q = 0) replaced at frame 5 of 10 has x
        // = 0.5, giving 3 - 1.5 = 1.5, so the new tween sets off already moving.
        m0 = q * (3 * x * x - 4 * x + 1) + (6 * x - 6 * x * x);
    }
    rt::Ref<Keyframe> start = newKeyframe();
    if (!start) {
        if (keyframe_class.isNull()) rt::nullObjectReference();
        rt::invalidCast();
    }
    // Values the kind does not read from the object start at the target's.
    start->set(target.get());
    start->setFromObject(object);
    start->setFrame(m0);
    from = start;
    frame = 0;
    to = target;
    // Writes into the caller's own keyframe, so this must come after the old target's duration was
    // read above, as both may be the same object.
    to->setFrame(duration);
    onComplete = callback;
}

void LerpTrack::clear() {
    from = nullptr;
    to = nullptr;
    frame = 0;
}

rt::Ref<Keyframe> LerpTrack::getKeyframe(double f) {
    return stateAt(f, false);
}

// At or past the duration this returns the target itself, not a copy, and advanceFrame relies on
// that identity to detect the end. Only a position strictly between the ends is blended, so f / d
// never divides by zero.
rt::Ref<Keyframe> LerpTrack::stateAt(double f, bool reuse) {
    if (!from || !to) return nullptr;
    const double d = to->getFrame();
    if (f > 0 && f < d) {
        rt::Ref<Keyframe>* spare = reuse ? &blend_ : nullptr;
        // The default easing runs no script; another one may change the track, so the two
        // keyframes are held over it.
        if (interp_.isNull()) return Keyframe::interpOf(*from, *to, default_interp(f / d), spare);
        rt::Ref<Keyframe> a = from, b = to;
        const double e = interp(f / d);
        return Keyframe::interpOf(*a, *b, e, spare);
    }
    if (f > 0) return to;
    return from;
}

double LerpTrack::interp(double x) {
    if (interp_.isNull()) return default_interp(x);
    const rt::Dynamic arg(x);
    return rt::toNumber(rt::callFunction(rt::Dynamic(), interp_, rt::Args(&arg, 1)));
}

// Runs from 0 at x = 0 to 1 at x = 1 whatever the slope, since the m0 term vanishes at both ends.
// At x = 0.5 it gives 0.5 with m0 = 0 and 0.6875 with m0 = 1.5.
double LerpTrack::default_interp(double x) {
    const double m0 = from ? from->getFrame() : 0;
    return m0 * (x * x - 2 * x + 1) * x + (3 - 2 * x) * x * x;
}

bool LerpTrack::advanceFrame(const rt::Dynamic& object, double dt, rt::ArrayObj* callbacks) {
    if (!from || !to) return false;
    frame += dt;
    // A negative dt runs the tween back no further than its start, where it stays active.
    if (frame < 0) frame = 0;
    const rt::Ref<Keyframe> k = stateAt(frame, true);
    if (!k) return false;
    k->apply(object);
    // A tween with another target set during apply also ends up here, and is left running.
    if (k != to) return true;
    from = nullptr;
    to = nullptr;
    frame = 0;
    if (!onComplete.isNull()) {
        // The callback is queued, not called, so it runs after this track is cleared. Without an
        // array it is dropped.
        if (callbacks) callbacks->items.push_back(onComplete);
        onComplete = rt::Dynamic();
    }
    return false;
}

rt::Dynamic LerpTrack::getInterp() {
    if (!interp_.isNull()) return interp_;
    return rt::bindMethod(this, &LerpTrack::default_interp);
}

// Null brings back the default easing.
void LerpTrack::setInterp(const rt::Dynamic& f) {
    interp_ = f;
}

bool LerpTrack::advanceByName(const rt::Dynamic& object, double dt, const rt::Dynamic& callbacks) {
    // A value that is not an array counts as none given.
    return advanceFrame(object, dt, callbacks.as<rt::ArrayObj>());
}

void LerpTrack::traverse(rt::Tracer& t) {
    t(interp_);
    t(blend_);
    rt::RefObj::traverse(t);
}

void LerpTrack::clearReferences() {
    interp_ = rt::Dynamic();
    blend_ = nullptr;
    rt::RefObj::clearReferences();
}

void LerpTrack::reflect(rt::ClassBuilder<LerpTrack>& c) {
    c.name("com.brellwick.quonda.lerp.LerpTrack")
        .ctor<rt::Dynamic>({rt::Dynamic()})
        .field("keyframe_class", &LerpTrack::keyframe_class)
        .field("frame", &LerpTrack::frame)
        .field("from", &LerpTrack::from)
        .field("to", &LerpTrack::to)
        .functionField("onComplete", &LerpTrack::onComplete)
        // Read, it is the easing as a function; written, it replaces this track's easing.
        .computedField("interp", &LerpTrack::getInterp, &LerpTrack::setInterp)
        .method("getKeyframeClass", &LerpTrack::getKeyframeClass)
        .method("newKeyframe", &LerpTrack::newKeyframe)
        .method("setLerp", &LerpTrack::setLerp, {rt::Dynamic()})
        .method("clear", &LerpTrack::clear)
        .method("hasKeyframes", &LerpTrack::hasKeyframes)
        .method("getKeyframe", &LerpTrack::getKeyframe)
        .method("getTo", &LerpTrack::getTo)
        .method("getFrame", &LerpTrack::getFrame)
        .method("advanceFrame", &LerpTrack::advanceByName, {rt::Dynamic()});
}

}  // namespace quonda::lerp
