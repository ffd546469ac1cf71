/*
 * Gives the base keyframe neutral behaviour: copy makes a plain Keyframe that carries nothing but
 * the given frame, and reading from or applying to a target does nothing.
 */
#include "quonda/lerp/Keyframe.h"

#include "runtime/ClassBuilder.h"

namespace quonda::lerp {

rt::Ref<Keyframe> Keyframe::copy(double f) {
    auto k = rt::make<Keyframe>();
    k->frame = f;
    return k;
}

void Keyframe::setFromObject(const rt::Dynamic&) {}

void Keyframe::apply(const rt::Dynamic&, Keyframe*, double) {}

void Keyframe::reflect(rt::ClassBuilder<Keyframe>& c) {
    c.name("com.brellwick.quonda.lerp.Keyframe")
        .ctor<>()
        .field("frame", &Keyframe::frame)
        .method("copy", &Keyframe::copy)
        .method("setFromObject", &Keyframe::setFromObject);
}

}  // namespace quonda::lerp
