/*
 * Tweens the r, g, b and a of one colour object. setFromObject reads the colour's present channels
 * into the keyframe, interp blends two keyframes into a new one, and apply writes the blend back
 * into the colour. The keyframes that copy and interp make refer to the same colour as their
 * source, so applying one of them changes what each holder of that colour sees.
 */
#include "render/ColorModKeyframe.h"

#include "quonda/renderer/Mat4base.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace render {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Mat4base;

ColorModKeyframe::ColorModKeyframe(rt::Ref<quonda::renderer::Color> color_, double red_, double green_, double blue_,
                                   double alpha_)
    : color(std::move(color_)), red(red_), green(green_), blue(blue_), alpha(alpha_) {}

ColorModKeyframe::ColorModKeyframe(rt::Args args) {
    // Index 0 is the colour, so the channels start at 1; the 1.0 for a missing or null argument
    // matches the member defaults.
    auto number = [&](size_t i) { return i < args.size() && !args[i].isNull() ? rt::argToNumber(args[i]) : 1.0; };
    if (args.size() > 0) color = rt::Ref<quonda::renderer::Color>(args[0].as<quonda::renderer::Color>());
    red = number(1);
    green = number(2);
    blue = number(3);
    alpha = number(4);
}

void ColorModKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<ColorModKeyframe>(other);
    // Takes over the reference as well as the channels, so from here on both keyframes drive the
    // same colour; frame stays as it was.
    color = k.color;
    red = k.red;
    green = k.green;
    blue = k.blue;
    alpha = k.alpha;
}

void ColorModKeyframe::setFromObject(const rt::Dynamic&) {
    const quonda::renderer::Color& c = *rt::checkNotNull(color.get());
    red = c.r;
    green = c.g;
    blue = c.b;
    alpha = c.a;
}

rt::Ref<Keyframe> ColorModKeyframe::copy(double f) {
    auto k = rt::make<ColorModKeyframe>(color, red, green, blue, alpha);
    // The constructor has no parameter for the frame, so it is set on the finished copy.
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ColorModKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ColorModKeyframe>(to);
    // The colour is taken from this keyframe, not from the other one. With red 1 here and 0.5
    // there, t = 0.25 gives 0.75 * 1 + 0.25 * 0.5 = 0.875. Nothing clamps t, so a value outside 0
    // to 1 extrapolates.
    return rt::make<ColorModKeyframe>(color, (1 - t) * red + t * k.red, (1 - t) * green + t * k.green,
                                      (1 - t) * blue + t * k.blue, (1 - t) * alpha + t * k.alpha);
}

void ColorModKeyframe::apply(const rt::Dynamic&) {
    quonda::renderer::Color& c = *rt::checkNotNull(color.get());
    c.r = red;
    c.g = green;
    c.b = blue;
    c.a = alpha;
}

void ColorModKeyframe::save(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

void ColorModKeyframe::load(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

rt::String ColorModKeyframe::toString() {
    return rt::String("COLORMOD " + text(frame) + " [" + text(red) + "," + text(green) + "," + text(blue) + "," +
                      text(alpha) + "]");
}

void ColorModKeyframe::reflect(rt::ClassBuilder<ColorModKeyframe>& c) {
    c.name("render.ColorModKeyframe")
        .parent<Keyframe>()
        .ctor<rt::Args>()
        .field("color", &ColorModKeyframe::color)
        .field("red", &ColorModKeyframe::red)
        .field("green", &ColorModKeyframe::green)
        .field("blue", &ColorModKeyframe::blue)
        .field("alpha", &ColorModKeyframe::alpha);
}

}  // namespace render
