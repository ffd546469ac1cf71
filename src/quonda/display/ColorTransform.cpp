/*
 * Keeps a colour adjustment as separate numbers and turns them into a matrix when asked. The
 * setters all pass through change, which hands the owner's callback along, and the bulk operations
 * use those setters too, so a single copy or setColor may report several changes. The callback
 * should therefore be cheap, as in DisplayObject, where it just sets a flag. Building the matrix
 * only reads the numbers and reports nothing, which leaves the owner to decide when to rebuild.
 */
#include "quonda/display/ColorTransform.h"

#include "quonda/display/FieldChange.h"
#include "quonda/renderer/ColorMatrix.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

namespace {

// One channel of a packed 0xRRGGBB colour, blended towards 1 by (1 - strength).
double channel(int32_t color, int shift, double range, double strength, double factor) {
    // Shifting as unsigned keeps the sign bit from spreading, and the mask drops the other
    // channels. For 0xFF8000 and shift 8 this is 0x80 = 128.
    double c = static_cast<double>((static_cast<uint32_t>(color) >> shift) & 0xFF);
    // With c = 128, range 255, strength 0.5 and factor 1 the result is 0.5 + 0.5 * 0.502, about
    // 0.751. Strength 0 ignores the colour and yields the factor alone; range must not be 0.
    return (1 - strength + strength * (c / range)) * factor;
}

}  // namespace

// The members already start at these neutral values and invalidate is still null, so nothing is
// reported from here.
ColorTransform::ColorTransform() {
    identity();
}

// Takes the field by reference so that all the setters share one rule for what counts as a change
// and when the callback runs.
double ColorTransform::change(double& field, double v) {
    return changeField(field, v, invalidate);
}

double ColorTransform::set_brightness(double v) {
    return change(brightness, v);
}
double ColorTransform::set_contrast(double v) {
    return change(contrast, v);
}
double ColorTransform::set_saturation(double v) {
    return change(saturation, v);
}
double ColorTransform::set_hue(double v) {
    return change(hue, v);
}
double ColorTransform::set_red(double v) {
    return change(red, v);
}
double ColorTransform::set_green(double v) {
    return change(green, v);
}
double ColorTransform::set_blue(double v) {
    return change(blue, v);
}
double ColorTransform::set_alpha(double v) {
    return change(alpha, v);
}
double ColorTransform::set_redAdd(double v) {
    return change(redAdd, v);
}
double ColorTransform::set_greenAdd(double v) {
    return change(greenAdd, v);
}
double ColorTransform::set_blueAdd(double v) {
    return change(blueAdd, v);
}

// Multipliers are neutral at 1, offsets and adjustments at 0. isIdentity tests for the same
// values, so the two must be kept in step.
void ColorTransform::identity() {
    set_brightness(0);
    set_contrast(0);
    set_saturation(0);
    set_hue(0);
    set_red(1);
    set_green(1);
    set_blue(1);
    set_alpha(1);
    set_redAdd(0);
    set_greenAdd(0);
    set_blueAdd(0);
}

// The comparison is exact: a red of 0.9999999999999999, as left by adding 0.1 ten times, is not
// the identity, and neither is a NaN in any number.
bool ColorTransform::isIdentity() const {
    return brightness == 0 && contrast == 0 && saturation == 0 && hue == 0 && red == 1 && green == 1 && blue == 1 &&
           alpha == 1 && redAdd == 0 && greenAdd == 0 && blueAdd == 0;
}

// Without withAlpha the current alpha stays, so a tint can be taken over without disturbing a
// fade. The callback is not copied: each object keeps reporting to its own owner.
void ColorTransform::copy(const ColorTransform* other, bool withAlpha) {
    rt::checkNotNull(other);
    set_brightness(other->brightness);
    set_contrast(other->contrast);
    set_saturation(other->saturation);
    set_hue(other->hue);
    set_red(other->red);
    set_green(other->green);
    set_blue(other->blue);
    if (withAlpha) set_alpha(other->alpha);
    set_redAdd(other->redAdd);
    set_greenAdd(other->greenAdd);
    set_blueAdd(other->blueAdd);
}

void ColorTransform::setMultiplier(double m) {
    set_red(m);
    set_green(m);
    set_blue(m);
}

// Replaces the three multipliers and leaves alpha and the offsets alone; the top eight bits of the
// colour are ignored. With the defaults 0xFF0000 gives (1, 0, 0), and at strength 0.5 it gives (1,
// 0.5, 0.5).
void ColorTransform::setColor(int32_t color, double range, double strength, double factor) {
    set_red(channel(color, 16, range, strength, factor));
    set_green(channel(color, 8, range, strength, factor));
    set_blue(channel(color, 0, range, strength, factor));
}

// With the defaults 0x330000 gives a redAdd of 51 / 255 = 0.2 and leaves the other two offsets at
// 0. The multipliers are untouched.
void ColorTransform::setColorAdd(int32_t color, double range, double strength, double factor) {
    set_redAdd(channel(color, 16, range, strength, factor));
    set_greenAdd(channel(color, 8, range, strength, factor));
    set_blueAdd(channel(color, 0, range, strength, factor));
}

rt::Ref<renderer::ColorMatrix> ColorTransform::buildMatrix(renderer::ColorMatrix* m) const {
    rt::Ref<renderer::ColorMatrix> out = m ? rt::Ref<renderer::ColorMatrix>(m) : rt::make<renderer::ColorMatrix>();
    writeMatrix(*out);
    return out;
}

// Each row carries alpha as a factor, the offsets in the fourth column included, so an added
// colour fades along with the rest. Red 0.5, redAdd 0.2 and alpha 0.5 give a first row of 0.25, 0,
// 0, 0.1.
void ColorTransform::writeMatrix(renderer::ColorMatrix& out) const {
    // Every element is written, so nothing of an earlier build survives in a reused matrix.
    const double rows[16] = {
        red * alpha,
        0,
        0,
        redAdd * alpha,  //
        0,
        green * alpha,
        0,
        greenAdd * alpha,  //
        0,
        0,
        blue * alpha,
        blueAdd * alpha,  //
        0,
        0,
        0,
        alpha,
    };
    for (int32_t k = 0; k < 16; ++k) out._set(k, rows[k]);
    // The adjustments are the costly part; a plain tint or fade skips them.
    if (brightness != 0 || contrast != 0 || saturation != 0 || hue != 0)
        out.adjustColor(brightness, contrast, saturation, hue, false);
}

void ColorTransform::reflect(rt::ClassBuilder<ColorTransform>& cb) {
    using C = ColorTransform;
    // Scripts read the numbers directly but write them through the setters, so an assignment from
    // a script reaches the callback as well.
    cb.name("com.brellwick.quonda.display.ColorTransform")
        .ctor<>()
        .property("brightness", &C::brightness, nullptr, &C::set_brightness)
        .property("contrast", &C::contrast, nullptr, &C::set_contrast)
        .property("saturation", &C::saturation, nullptr, &C::set_saturation)
        .property("hue", &C::hue, nullptr, &C::set_hue)
        .property("red", &C::red, nullptr, &C::set_red)
        .property("green", &C::green, nullptr, &C::set_green)
        .property("blue", &C::blue, nullptr, &C::set_blue)
        .property("alpha", &C::alpha, nullptr, &C::set_alpha)
        .property("redAdd", &C::redAdd, nullptr, &C::set_redAdd)
        .property("greenAdd", &C::greenAdd, nullptr, &C::set_greenAdd)
        .property("blueAdd", &C::blueAdd, nullptr, &C::set_blueAdd)
        .functionField("invalidate", &C::invalidate)
        .method("identity", &C::identity)
        .method("isIdentity", &C::isIdentity)
        .method("copy", &C::copy, {true})
        .method("setMultiplier", &C::setMultiplier)
        .method("setColor", &C::setColor, {255.0, 1.0, 1.0})
        .method("setColorAdd", &C::setColorAdd, {255.0, 1.0, 1.0})
        .method("buildMatrix", &C::buildMatrix);
}

}  // namespace quonda::display
