/*
 * Keeps four colour adjustments as independent numbers and moves them between a display object's
 * colour transform, keyframes and XML. setFromObject and apply are the two directions to and from
 * the object, while blend fills this keyframe from two others, one value at a time. In XML a value
 * of 0 is expressed by leaving its attribute out.
 */
#include "quonda/lerp/keyframe/HSVKeyframe.h"

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/ColorTransform.h"
#include "runtime/ClassBuilder.h"

namespace quonda::lerp::keyframe {

HSVKeyframe::HSVKeyframe(double brightness_, double contrast_, double saturation_, double hue_)
    : brightness(brightness_), contrast(contrast_), saturation(saturation_), hue(hue_) {}

void HSVKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<HSVKeyframe>(other);
    brightness = o.brightness;
    contrast = o.contrast;
    saturation = o.saturation;
    hue = o.hue;
}

void HSVKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    const display::ColorTransform& ct = *rt::checkNotNull(a.colorTransform.get());
    brightness = ct.brightness;
    contrast = ct.contrast;
    saturation = ct.saturation;
    hue = ct.hue;
}

rt::Ref<Keyframe> HSVKeyframe::copy(double f) {
    auto k = rt::make<HSVKeyframe>(brightness, contrast, saturation, hue);
    // The constructor takes only the four adjustments, so the frame is set separately.
    k->frame = f;
    return k;
}

// Each result depends only on its own pair, so this keyframe may itself be a or b. Hue is mixed as
// a plain number: 350 to 10 at u 0.5 gives 180, not 0. The frame is left alone; Keyframe's
// blendInto resets it.
void HSVKeyframe::blend(const HSVKeyframe& a, const HSVKeyframe& b, double u) {
    brightness = mix(a.brightness, b.brightness, u);
    contrast = mix(a.contrast, b.contrast, u);
    saturation = mix(a.saturation, b.saturation, u);
    hue = mix(a.hue, b.hue, u);
}

void HSVKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    // Checked before the first setter, so an object with no colour transform raises with nothing
    // changed.
    display::ColorTransform& ct = *rt::checkNotNull(a.colorTransform.get());
    ct.set_brightness(brightness);
    ct.set_contrast(contrast);
    ct.set_saturation(saturation);
    ct.set_hue(hue);
}

void HSVKeyframe::save(platform::Xml* e) {
    // Called for its null check alone: without it, a null element would pass unnoticed when all
    // four values are 0.
    element(e);
    if (differs(brightness, 0)) writeNumber(element(e), "brightness", brightness);
    if (differs(contrast, 0)) writeNumber(element(e), "contrast", contrast);
    if (differs(saturation, 0)) writeNumber(element(e), "saturation", saturation);
    if (differs(hue, 0)) writeNumber(element(e), "hue", hue);
}

void HSVKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    // The names must match those in save. An absent attribute keeps the present value, so what
    // save left out comes back as 0 only in a keyframe that held 0.
    readNumber(el, "brightness", brightness);
    readNumber(el, "contrast", contrast);
    readNumber(el, "saturation", saturation);
    readNumber(el, "hue", hue);
}

rt::String HSVKeyframe::toString() {
    return rt::String("HSV " + text(frame) + " [" + text(brightness) + "," + text(contrast) + "," + text(saturation) +
                      "," + text(hue) + "]");
}

void HSVKeyframe::reflect(rt::ClassBuilder<HSVKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.HSVKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double, double>({rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            auto k = rt::make<HSVKeyframe>();
            // The constructor defaults are 0 as well; these lines keep the result zero should a
            // default change.
            k->brightness = 0;
            k->contrast = 0;
            k->saturation = 0;
            k->hue = 0;
            return k;
        })
        .field("brightness", &HSVKeyframe::brightness)
        .field("contrast", &HSVKeyframe::contrast)
        .field("saturation", &HSVKeyframe::saturation)
        .field("hue", &HSVKeyframe::hue);
}

}  // namespace quonda::lerp::keyframe
