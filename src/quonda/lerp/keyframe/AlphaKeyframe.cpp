/*
 * Carries a single opacity value between a display object's colour transform, an XML element and a
 * running tween. A tween reads its start with setFromObject, mixes start and target in blend and
 * writes the outcome back with apply.
 */
#include "quonda/lerp/keyframe/AlphaKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/ColorTransform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

AlphaKeyframe::AlphaKeyframe(double alpha_) : alpha(alpha_) {}

// Takes over the value only; this keyframe keeps its own frame.
void AlphaKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<AlphaKeyframe>(other);
    alpha = o.alpha;
}

void AlphaKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    alpha = rt::checkNotNull(a.colorTransform.get())->alpha;
}

rt::Ref<Keyframe> AlphaKeyframe::copy(double f) {
    auto k = rt::make<AlphaKeyframe>(alpha);
    k->frame = f;
    return k;
}

// For example, from 1 to 0 at u = 0.25 the result is 0.75.
void AlphaKeyframe::blend(const AlphaKeyframe& a, const AlphaKeyframe& b, double u) {
    alpha = mix(a.alpha, b.alpha, u);
}

void AlphaKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    rt::checkNotNull(a.colorTransform.get())->set_alpha(alpha);
}

void AlphaKeyframe::save(platform::Xml* e) {
    // 1 is the constructor's default, so a keyframe left at it adds no attribute.
    if (differs(alpha, 1)) writeNumber(element(e), "alpha", alpha);
}

void AlphaKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "alpha", alpha);
}

rt::String AlphaKeyframe::toString() {
    return rt::String("ALPHA " + text(frame) + " " + text(alpha));
}

void AlphaKeyframe::reflect(rt::ClassBuilder<AlphaKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.AlphaKeyframe")
        .parent<Keyframe>()
        .ctor<double>({rt::Dynamic(1.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<AlphaKeyframe>();
            // The constructor has just set alpha to 1 by default, so the zero has to be written
            // here.
            k->alpha = 0;
            return k;
        })
        .field("alpha", &AlphaKeyframe::alpha);
}

}  // namespace quonda::lerp::keyframe
