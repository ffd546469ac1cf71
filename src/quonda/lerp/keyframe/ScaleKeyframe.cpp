/*
 * Moves a pair of scale factors between a display object's transform, keyframes and XML.
 * setFromObject reads both axes, blend mixes each on its own, and apply writes both back. The
 * neutral value is 1, which decides both the constructor defaults and what save leaves out.
 */
#include "quonda/lerp/keyframe/ScaleKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

ScaleKeyframe::ScaleKeyframe(double scaleX_, double scaleY_) : scaleX(scaleX_), scaleY(scaleY_) {}

void ScaleKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<ScaleKeyframe>(other);
    scaleX = o.scaleX;
    scaleY = o.scaleY;
}

void ScaleKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    display::Transform& t = *rt::checkNotNull(a.transform.get());
    scaleX = t.scaleX;
    scaleY = t.scaleY;
}

rt::Ref<Keyframe> ScaleKeyframe::copy(double f) {
    auto k = rt::make<ScaleKeyframe>(scaleX, scaleY);
    k->frame = f;
    return k;
}

void ScaleKeyframe::blend(const ScaleKeyframe& a, const ScaleKeyframe& b, double u) {
    // The fraction is not limited to 0 to 1: from 1 to 3 at u 1.5 gives 4, so an overshooting
    // tween scales past its end value.
    scaleX = mix(a.scaleX, b.scaleX, u);
    scaleY = mix(a.scaleY, b.scaleY, u);
}

void ScaleKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    display::Transform& t = *rt::checkNotNull(a.transform.get());
    t.set_scaleX(scaleX);
    t.set_scaleY(scaleY);
}

void ScaleKeyframe::save(platform::Xml* e) {
    // The attributes are "sx" and "sy", unlike the field names, and load must use the same two.
    // Since 1 is omitted, load into a keyframe whose scales are 1; one from the empty factory
    // would keep 0.
    if (differs(scaleX, 1)) writeNumber(element(e), "sx", scaleX);
    if (differs(scaleY, 1)) writeNumber(element(e), "sy", scaleY);
}

void ScaleKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "sx", scaleX);
    readNumber(el, "sy", scaleY);
}

rt::String ScaleKeyframe::toString() {
    return rt::String("SCALE " + text(frame) + " [" + text(scaleX) + "," + text(scaleY) + "]");
}

void ScaleKeyframe::reflect(rt::ClassBuilder<ScaleKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.ScaleKeyframe")
        .parent<Keyframe>()
        .ctor<double, double>({rt::Dynamic(1.0), rt::Dynamic(1.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<ScaleKeyframe>();
            // Overrides the constructor's 1 on both axes.
            k->scaleX = 0;
            k->scaleY = 0;
            return k;
        })
        .field("scaleX", &ScaleKeyframe::scaleX)
        .field("scaleY", &ScaleKeyframe::scaleY);
}

}  // namespace quonda::lerp::keyframe
