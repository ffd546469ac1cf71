/*
 * Carries one horizontal position between a display object's transform, a blend of two keyframes
 * and an XML element. A tween would read x with setFromObject, mix two keyframes with blend and
 * write the result back with apply; both object calls need a transform on the object.
 */
#include "quonda/lerp/keyframe/XKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

XKeyframe::XKeyframe(double x_) : x(x_) {}

void XKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<XKeyframe>(other);
    x = o.x;
}

void XKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    x = rt::checkNotNull(a.transform.get())->x;
}

rt::Ref<Keyframe> XKeyframe::copy(double f) {
    // The constructor takes only x, so the frame is set afterwards; this keyframe keeps its own
    // frame.
    auto k = rt::make<XKeyframe>(x);
    k->frame = f;
    return k;
}

void XKeyframe::blend(const XKeyframe& a, const XKeyframe& b, double u) {
    x = mix(a.x, b.x, u);
}

void XKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    rt::checkNotNull(a.transform.get())->set_x(x);
}

void XKeyframe::save(platform::Xml* e) {
    // An x that does not differ from 0 writes nothing, and then the element is not looked at
    // either.
    if (differs(x, 0)) writeNumber(element(e), "x", x);
}

void XKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "x", x);
}

rt::String XKeyframe::toString() {
    return rt::String("X " + text(frame) + " " + text(x));
}

void XKeyframe::reflect(rt::ClassBuilder<XKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.XKeyframe")
        .parent<Keyframe>()
        .ctor<double>({rt::Dynamic(0.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<XKeyframe>();
            k->x = 0;
            return k;
        })
        .field("x", &XKeyframe::x);
}

}  // namespace quonda::lerp::keyframe
