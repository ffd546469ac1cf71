/*
 * Moves one angle between a display object's transform, keyframes and XML. The angle stays in
 * radians throughout, in blending and in the saved attribute too; only toString converts it.
 */
#include "quonda/lerp/keyframe/RotationKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

RotationKeyframe::RotationKeyframe(double rotation_) : rotation(rotation_) {}

void RotationKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<RotationKeyframe>(other);
    rotation = o.rotation;
}

void RotationKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    rotation = rt::checkNotNull(a.transform.get())->rotation;
}

rt::Ref<Keyframe> RotationKeyframe::copy(double f) {
    auto k = rt::make<RotationKeyframe>(rotation);
    k->frame = f;
    return k;
}

void RotationKeyframe::blend(const RotationKeyframe& a, const RotationKeyframe& b, double u) {
    // Plain mixing may take the long way round: 6 to 0.2 at u 0.5 passes through 3.1. For a short
    // turn the caller must choose end angles that lie close together.
    rotation = mix(a.rotation, b.rotation, u);
}

void RotationKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    rt::checkNotNull(a.transform.get())->set_rotation(rotation);
}

void RotationKeyframe::save(platform::Xml* e) {
    // An angle of 0 is left out, and load leaves the held angle when the attribute is missing.
    if (differs(rotation, 0)) writeNumber(element(e), "rotation", rotation);
}

void RotationKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "rotation", rotation);
}

rt::String RotationKeyframe::toString() {
    // Shown in degrees: half of pi reads as 90.
    return rt::String("ROT " + text(frame) + " " + text(rotation * 180 / 3.141592653589793));
}

void RotationKeyframe::reflect(rt::ClassBuilder<RotationKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.RotationKeyframe")
        .parent<Keyframe>()
        .ctor<double>({rt::Dynamic(0.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<RotationKeyframe>();
            k->rotation = 0;
            return k;
        })
        .field("rotation", &RotationKeyframe::rotation);
}

}  // namespace quonda::lerp::keyframe
