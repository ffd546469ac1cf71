/*
 * Fulfils the keyframe contract without touching an object or an element: only the frame carries
 * information. Arguments are ignored, so null or another kind of keyframe raises nothing in set or
 * interp.
 */
#include "quonda/lerp/keyframe/NullKeyframe.h"

#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

void NullKeyframe::set(Keyframe*) {}

void NullKeyframe::setFromObject(const rt::Dynamic&) {}

rt::Ref<Keyframe> NullKeyframe::copy(double f) {
    auto k = rt::make<NullKeyframe>();
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> NullKeyframe::interp(Keyframe*, double) {
    return rt::make<NullKeyframe>();
}

// The target goes unchecked, as in interp. When out is not exactly this kind the answer is false,
// and interpOf makes a new keyframe.
bool NullKeyframe::interpInto(Keyframe*, double, Keyframe& out) {
    NullKeyframe* o = exactly<NullKeyframe>(*this, out);
    if (o) o->frame = 0;
    return o != nullptr;
}

void NullKeyframe::apply(const rt::Dynamic&) {}

void NullKeyframe::save(platform::Xml*) {}

void NullKeyframe::load(platform::Xml*) {}

rt::String NullKeyframe::toString() {
    return rt::String("NULL " + text(frame));
}

void NullKeyframe::reflect(rt::ClassBuilder<NullKeyframe>& c) {
    // The by-name set and interp of the contract accept anything here.
    c.name("com.brellwick.quonda.lerp.keyframe.NullKeyframe")
        .parent<Keyframe>()
        .ctor<>()
        .method("set", &NullKeyframe::setAnything)
        .method("interp", &NullKeyframe::interpAnything);
}

}  // namespace quonda::lerp::keyframe
