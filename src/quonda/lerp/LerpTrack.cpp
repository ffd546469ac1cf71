#include "quonda/lerp/LerpTrack.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::lerp {

void LerpTrack::setLerp(const rt::Dynamic& target, const rt::Ref<Keyframe>& keyframe, double frames_,
                        const rt::Dynamic& onComplete_) {
    to = rt::checkNotNull(keyframe);
    from = to->copy(0);
    from->setFromObject(target);
    frames = frames_;
    elapsed = 0;
    onComplete = onComplete_;
}

double LerpTrack::ease(double t) {
    const double u = 1 - t;
    return 1 - u * u * u;
}

bool LerpTrack::advance(const rt::Dynamic& target, double dt) {
    if (!to) return true;
    elapsed += dt;
    // No length (or none that is a number) arrives at once.
    const double t = frames > 0 ? std::min(1.0, elapsed / frames) : 1.0;
    to->apply(target, from.get(), ease(t));
    return t >= 1.0;
}

void LerpTrack::reflect(rt::ClassBuilder<LerpTrack>& c) {
    c.name("com.brellwick.quonda.lerp.LerpTrack")
        .ctor<>()
        .field("from", &LerpTrack::from)
        .field("to", &LerpTrack::to)
        .field("frames", &LerpTrack::frames)
        .field("elapsed", &LerpTrack::elapsed)
        .functionField("onComplete", &LerpTrack::onComplete)
        .method("setLerp", &LerpTrack::setLerp, {rt::Dynamic()})
        .method("advance", &LerpTrack::advance);
}

}  // namespace quonda::lerp
