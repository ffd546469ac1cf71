/*
 * Carries one vertical position between a display object's transform, a blend of two keyframes and
 * an XML element. The value enters through setFromObject, set, load or blend and leaves through
 * apply, save or copy; reading from or applying to an object needs its transform to be present.
 */
#include "quonda/lerp/keyframe/YKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

YKeyframe::YKeyframe(double y_) : y(y_) {}

void YKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<YKeyframe>(other);
    y = o.y;
}

void YKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    y = rt::checkNotNull(a.transform.get())->y;
}

rt::Ref<Keyframe> YKeyframe::copy(double f) {
    // Only y goes through the constructor; the frame comes from f, not from this keyframe.
    auto k = rt::make<YKeyframe>(y);
    k->frame = f;
    return k;
}

void YKeyframe::blend(const YKeyframe& a, const YKeyframe& b, double u) {
    y = mix(a.y, b.y, u);
}

void YKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    rt::checkNotNull(a.transform.get())->set_y(y);
}

void YKeyframe::save(platform::Xml* e) {
    // A y that does not differ from 0 leaves the element without the attribute, and e is not
    // examined.
    if (differs(y, 0)) writeNumber(element(e), "y", y);
}

void YKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "y", y);
}

rt::String YKeyframe::toString() {
    return rt::String("Y " + text(frame) + " " + text(y));
}

void YKeyframe::reflect(rt::ClassBuilder<YKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.YKeyframe")
        .parent<Keyframe>()
        .ctor<double>({rt::Dynamic(0.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<YKeyframe>();
            k->y = 0;
            return k;
        })
        .field("y", &YKeyframe::y);
}

}  // namespace quonda::lerp::keyframe
