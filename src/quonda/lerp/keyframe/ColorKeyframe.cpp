/*
 * Carries a tint of six numbers, a multiplier and an offset for each of red, green and blue,
 * between a display object's colour transform, an XML element and a running tween. All six are
 * read, blended and applied as a set, and alpha is no part of it. Two static helpers work on
 * packed integer colours instead: fromInt builds a keyframe from them, and interpolate mixes two
 * of them without making a keyframe.
 */
#include "quonda/lerp/keyframe/ColorKeyframe.h"

#include <cmath>

#include "platform/Xml.h"
#include "quonda/display/Animatable.h"
#include "quonda/display/ColorTransform.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::lerp::keyframe {

ColorKeyframe::ColorKeyframe(double red_, double green_, double blue_, double redAdd_, double greenAdd_,
                             double blueAdd_)
    : red(red_), green(green_), blue(blue_), redAdd(redAdd_), greenAdd(greenAdd_), blueAdd(blueAdd_) {}

// Takes over the six colour values and leaves this keyframe's frame as it is.
void ColorKeyframe::set(Keyframe* other) {
    const auto& o = sameKind<ColorKeyframe>(other);
    red = o.red;
    green = o.green;
    blue = o.blue;
    redAdd = o.redAdd;
    greenAdd = o.greenAdd;
    blueAdd = o.blueAdd;
}

void ColorKeyframe::setFromObject(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    const display::ColorTransform& ct = *rt::checkNotNull(a.colorTransform.get());
    red = ct.red;
    green = ct.green;
    blue = ct.blue;
    redAdd = ct.redAdd;
    greenAdd = ct.greenAdd;
    blueAdd = ct.blueAdd;
}

rt::Ref<Keyframe> ColorKeyframe::copy(double f) {
    auto k = rt::make<ColorKeyframe>(red, green, blue, redAdd, greenAdd, blueAdd);
    k->frame = f;
    return k;
}

// Multipliers and offsets move independently: with red going from 1 to 0 and redAdd from 0 to 1, u
// = 0.25 gives red 0.75 and redAdd 0.25.
void ColorKeyframe::blend(const ColorKeyframe& a, const ColorKeyframe& b, double u) {
    red = mix(a.red, b.red, u);
    green = mix(a.green, b.green, u);
    blue = mix(a.blue, b.blue, u);
    redAdd = mix(a.redAdd, b.redAdd, u);
    greenAdd = mix(a.greenAdd, b.greenAdd, u);
    blueAdd = mix(a.blueAdd, b.blueAdd, u);
}

void ColorKeyframe::apply(const rt::Dynamic& object) {
    display::Animatable& a = animatable(object);
    display::ColorTransform& ct = *rt::checkNotNull(a.colorTransform.get());
    // Alpha is not written here, so a tween of AlphaKeyframe can run on the same object beside
    // this one.
    ct.set_red(red);
    ct.set_green(green);
    ct.set_blue(blue);
    ct.set_redAdd(redAdd);
    ct.set_greenAdd(greenAdd);
    ct.set_blueAdd(blueAdd);
}

void ColorKeyframe::save(platform::Xml* e) {
    // The result is dropped on purpose: the call passes e through element even when all six values
    // are at their defaults and none of the lines below does so.
    element(e);
    // Multipliers are compared with 1 and offsets with 0, the constructor's defaults. A tint with
    // red 0.5 and redAdd 0.2 and the rest at default writes just those two attributes.
    if (differs(red, 1)) writeNumber(element(e), "red", red);
    if (differs(green, 1)) writeNumber(element(e), "green", green);
    if (differs(blue, 1)) writeNumber(element(e), "blue", blue);
    if (differs(redAdd, 0)) writeNumber(element(e), "redAdd", redAdd);
    if (differs(greenAdd, 0)) writeNumber(element(e), "greenAdd", greenAdd);
    if (differs(blueAdd, 0)) writeNumber(element(e), "blueAdd", blueAdd);
}

void ColorKeyframe::load(platform::Xml* e) {
    platform::Xml& el = element(e);
    readNumber(el, "red", red);
    readNumber(el, "green", green);
    readNumber(el, "blue", blue);
    readNumber(el, "redAdd", redAdd);
    readNumber(el, "greenAdd", greenAdd);
    readNumber(el, "blueAdd", blueAdd);
}

rt::String ColorKeyframe::toString() {
    return rt::String("COLOR " + text(frame) + " [" + text(red) + "," + text(green) + "," + text(blue) + "] [" +
                      text(redAdd) + "," + text(greenAdd) + "," + text(blueAdd) + "]");
}

rt::Ref<ColorKeyframe> ColorKeyframe::fromInt(int32_t color, double unit, int32_t addColor) {
    // The mask drops the top byte, so a colour with alpha bits gives the same keyframe as one
    // without. The casts to unsigned keep the shifts below free of sign bits.
    const uint32_t c = static_cast<uint32_t>(color) & 0xFFFFFFu;
    const uint32_t a = static_cast<uint32_t>(addColor) & 0xFFFFFFu;
    // With unit 255, 0xFF8000 gives the multipliers 1, about 0.502 and 0. A smaller unit allows
    // brightening: with 128, a channel of 0x80 gives 1 and 0xFF about 1.99. The unit must not be
    // 0, and it has no effect on the offsets.
    return rt::make<ColorKeyframe>(((c >> 16) & 0xFF) / unit, ((c >> 8) & 0xFF) / unit, (c & 0xFF) / unit,
                                   ((a >> 16) & 0xFF) / 255.0, ((a >> 8) & 0xFF) / 255.0, (a & 0xFF) / 255.0);
}

int32_t ColorKeyframe::interpolate(int32_t from, int32_t to, double x) {
    uint32_t out = 0;
    // Each channel is mixed by itself, red, green and then blue, so that no carry runs from one
    // into the next.
    for (int shift : {16, 8, 0}) {
        const double f = (static_cast<uint32_t>(from) >> shift) & 0xFF;
        const double t = (static_cast<uint32_t>(to) >> shift) & 0xFF;
        // Adding 0.5 before floor does the rounding: from 0 to 255 at x = 0.5 the sum is 127.5,
        // which becomes 128. The value goes through a signed integer first, because converting a
        // negative double straight to an unsigned type is undefined.
        const uint32_t v = static_cast<uint32_t>(rt::truncateToInt32(std::floor((1 - x) * f + x * t + 0.5)));
        // For x outside 0 to 1 a channel can leave its byte: from 0 to 200 at x = 1.5 it is 300,
        // which the mask turns into 44. Without the mask the extra bits would spill into the
        // neighbouring channel.
        out |= (v & 0xFF) << shift;
    }
    // Only the low 24 bits can be set, so the result is never negative and its top byte is 0,
    // whatever the inputs held there.
    return static_cast<int32_t>(out);
}

void ColorKeyframe::reflect(rt::ClassBuilder<ColorKeyframe>& c) {
    c.name("com.brellwick.quonda.lerp.keyframe.ColorKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double, double, double, double>({rt::Dynamic(1.0), rt::Dynamic(1.0), rt::Dynamic(1.0),
                                                               rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0.0)})
        // Made without its constructor, as a tween's start keyframe is: every number 0.
        .emptyFactory([] {
            // The constructor would leave the multipliers at 1, the neutral tint; they are cleared
            // here together with the offsets.
            auto k = rt::make<ColorKeyframe>();
            k->red = 0;
            k->green = 0;
            k->blue = 0;
            k->redAdd = 0;
            k->greenAdd = 0;
            k->blueAdd = 0;
            return k;
        })
        .field("red", &ColorKeyframe::red)
        .field("green", &ColorKeyframe::green)
        .field("blue", &ColorKeyframe::blue)
        .field("redAdd", &ColorKeyframe::redAdd)
        .field("greenAdd", &ColorKeyframe::greenAdd)
        .field("blueAdd", &ColorKeyframe::blueAdd)
        .staticMethod("fromInt", &ColorKeyframe::fromInt, {rt::Dynamic(255.0), rt::Dynamic(0)})
        .staticMethod("interpolate", &ColorKeyframe::interpolate);
}

}  // namespace quonda::lerp::keyframe
