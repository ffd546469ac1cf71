/*
 * Animates the diagonal of a colour matrix as red, green, blue and alpha. setFromObject reads the
 * four values out of the matrix, interp blends two keyframes, and apply writes a keyframe back.
 * The matrix holds colours multiplied by alpha while the keyframe holds them undivided by it, so
 * the two directions divide and multiply. Keyframes made by copy and interp point to the same
 * matrix as their source.
 */
#include "render/ColorMatrixKeyframe.h"

#include "quonda/renderer/Mat4base.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"

namespace render {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Mat4base;

ColorMatrixKeyframe::ColorMatrixKeyframe(rt::Ref<quonda::renderer::ColorMatrix> color_, double red_, double green_,
                                         double blue_, double alpha_)
    : color(std::move(color_)), red(red_), green(green_), blue(blue_), alpha(alpha_) {}

ColorMatrixKeyframe::ColorMatrixKeyframe(rt::Args args) {
    // An argument that is missing or null counts as 1, so a keyframe made from a matrix alone
    // leaves colours and opacity full.
    auto number = [&](size_t i) { return i < args.size() && !args[i].isNull() ? rt::argToNumber(args[i]) : 1.0; };
    if (args.size() > 0) color = rt::Ref<quonda::renderer::ColorMatrix>(args[0].as<quonda::renderer::ColorMatrix>());
    red = number(1);
    green = number(2);
    blue = number(3);
    alpha = number(4);
}

void ColorMatrixKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<ColorMatrixKeyframe>(other);
    // Shares the other keyframe's matrix instead of copying it; frame is left as it was.
    color = k.color;
    red = k.red;
    green = k.green;
    blue = k.blue;
    alpha = k.alpha;
}

// The argument is ignored: the values come from the keyframe's own matrix, which must not be null.
void ColorMatrixKeyframe::setFromObject(const rt::Dynamic&) {
    const quonda::renderer::Mat4base& m = *rt::checkNotNull(color.get());
    const quonda::renderer::ElementArray& e = m.elements();
    alpha = Mat4base::at(e, 15);
    // At alpha 0 the colours cannot be recovered by division, so they become 0 instead of infinity
    // or NaN.
    if (alpha == 0) {
        red = green = blue = 0;
        return;
    }
    // A diagonal of 0.5, 0.25, 1, 0.5 gives red 1, green 0.5, blue 2 and alpha 0.5.
    red = Mat4base::at(e, 0) / alpha;
    green = Mat4base::at(e, 5) / alpha;
    blue = Mat4base::at(e, 10) / alpha;
}

rt::Ref<Keyframe> ColorMatrixKeyframe::copy(double f) {
    auto k = rt::make<ColorMatrixKeyframe>(color, red, green, blue, alpha);
    // The constructor takes no frame, so it is set afterwards.
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ColorMatrixKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ColorMatrixKeyframe>(to);
    // Keeps this keyframe's matrix, not the target's, and does not clamp t. Colours blend before
    // alpha is applied: halfway from red 1, alpha 1 to red 0, alpha 0 both are 0.5, and apply
    // writes 0.25.
    return rt::make<ColorMatrixKeyframe>(color, (1 - t) * red + t * k.red, (1 - t) * green + t * k.green,
                                         (1 - t) * blue + t * k.blue, (1 - t) * alpha + t * k.alpha);
}

void ColorMatrixKeyframe::apply(const rt::Dynamic&) {
    quonda::renderer::Mat4base& m = *rt::checkNotNull(color.get());
    quonda::renderer::ElementArray& e = m.elements();
    const double diagonal[4] = {red * alpha, green * alpha, blue * alpha, alpha};
    // Indices 0, 5, 10 and 15 are the diagonal. The other twelve elements are set to 0, so any
    // mixing or offset the matrix held is lost.
    for (int i = 0; i < 16; ++i) Mat4base::put(e, i, i % 5 == 0 ? diagonal[i / 5] : 0.0);
}

void ColorMatrixKeyframe::save(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

void ColorMatrixKeyframe::load(platform::Xml*) {
    rt::throwError("Not Implemented.");
}

rt::String ColorMatrixKeyframe::toString() {
    return rt::String("COLORMATRIX " + text(frame) + " [" + text(red) + "," + text(green) + "," + text(blue) + "," +
                      text(alpha) + "]");
}

void ColorMatrixKeyframe::reflect(rt::ClassBuilder<ColorMatrixKeyframe>& c) {
    c.name("render.ColorMatrixKeyframe")
        .parent<Keyframe>()
        .ctor<rt::Args>()
        .field("color", &ColorMatrixKeyframe::color)
        .field("red", &ColorMatrixKeyframe::red)
        .field("green", &ColorMatrixKeyframe::green)
        .field("blue", &ColorMatrixKeyframe::blue)
        .field("alpha", &ColorMatrixKeyframe::alpha);
}

}  // namespace render
