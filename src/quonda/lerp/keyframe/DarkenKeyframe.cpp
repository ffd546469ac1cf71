/*
 * Carries one colour multiplier between a display object, a keyframe and XML. setFromObject takes
 * it from the object's colour transform, blend computes a value between two keyframes, and apply
 * writes the result to all three channels through setDarkness. The static functions work straight
 * on an object and need no keyframe.
 */
#include "quonda/lerp/keyframe/DarkenKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/ColorTransform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

DarkenKeyframe::DarkenKeyframe(double darken_) : darken(darken_) {}

void DarkenKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<DarkenKeyframe>(other);
    darken = o.darken;
}

void DarkenKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    // Red stands for all three channels, so applying the value to an object whose channels differ
    // makes them equal.
    darken = rt::checkNotNull(a.colorTransform.get())->red;
}

rt::Ref<Keyframe> DarkenKeyframe::copy(double f) {
    auto k = rt::make<DarkenKeyframe>(darken);
    k->frame = f;
    return k;
}

void DarkenKeyframe::blend(const DarkenKeyframe& a, const DarkenKeyframe& b, double u) {
    darken = mix(a.darken, b.darken, u);
}

void DarkenKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    setDarkness(&a, darken);
}

void DarkenKeyframe::save(platform::Xml* e) {
    // The default 1 is left out, and load then keeps what the keyframe holds, so load into one
    // whose darken is 1. A null element raises only when there is something to write.
    if (differs(darken, 1)) writeNumber(element(e), "darken", darken);
}

void DarkenKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "darken", darken);
}

rt::String DarkenKeyframe::toString() {
    return rt::String("DARKEN " + text(frame) + " " + text(darken));
}

void DarkenKeyframe::setDarkness(display::Animatable* target, double darkness) {
    display::ColorTransform& ct = *rt::checkNotNull(rt::checkNotNull(target)->colorTransform.get());
    ct.set_blue(darkness);
    ct.set_green(darkness);
    ct.set_red(darkness);
}

double DarkenKeyframe::addDarkness(display::Animatable* target, double amount) {
    const double was = rt::checkNotNull(rt::checkNotNull(target)->colorTransform.get())->red;
    // With red at 0.25 and an amount of 0.5, d is -0.25 and becomes 0. A negative amount
    // brightens, with no upper limit.
    double d = was - amount;
    if (d < 0) d = 0;
    setDarkness(target, d);
    return d;
}

void DarkenKeyframe::reflect(rt::ClassBuilder<DarkenKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.DarkenKeyframe")
        .parent<Keyframe>()
        .ctor<double>({rt::Dynamic(1.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<DarkenKeyframe>();
            // The constructor leaves 1 here, so the zero has to be set afterwards.
            k->darken = 0;
            return k;
        })
        .field("darken", &DarkenKeyframe::darken)
        .staticMethod("setDarkness", &DarkenKeyframe::setDarkness)
        .staticMethod("addDarkness", &DarkenKeyframe::addDarkness);
}

}  // namespace quonda::lerp::keyframe
