/*
 * Builds and combines 4x4 matrices that recolour RGBA values, and applies them to single colours.
 * The adjust methods share one pattern: turn an amount into a small native matrix, then fold it
 * into this one through multiplyThisNative, with "before" choosing the side. Contrast also reads a
 * curve that scripts can replace. Two channel-routing presets are made on request and then shared,
 * so changing one in place affects its other users.
 */
#include "quonda/renderer/ColorMatrix.h"
#include "runtime/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "runtime/ScriptException.h"

namespace quonda::renderer {

namespace {

// Entry i is the contrast strength for a whole amount i from 0 to 100: entry 50 is 1.0 and entry
// 100 is 10.0. This table just seeds DELTA_INDEX, which is what adjustContrast reads.
const double kDeltaIndex[101] = {
    0,    0.01, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.11, 0.12, 0.14, 0.15, 0.16, 0.17, 0.18, 0.2,
    0.21, 0.22, 0.24, 0.25, 0.27, 0.28, 0.3,  0.32, 0.34, 0.36, 0.38, 0.4,  0.42, 0.44, 0.46, 0.48, 0.5,
    0.53, 0.56, 0.59, 0.62, 0.65, 0.68, 0.71, 0.74, 0.77, 0.8,  0.83, 0.86, 0.89, 0.92, 0.95, 0.98, 1.0,
    1.06, 1.12, 1.18, 1.24, 1.3,  1.36, 1.42, 1.48, 1.54, 1.6,  1.66, 1.72, 1.78, 1.84, 1.9,  1.96, 2.0,
    2.12, 2.25, 2.37, 2.5,  2.62, 2.75, 2.87, 3.0,  3.2,  3.4,  3.6,  3.8,  4.0,  4.3,  4.7,  4.9,  5.0,
    5.5,  6.0,  6.5,  6.8,  7.0,  7.3,  7.5,  7.8,  8.0,  8.4,  8.7,  9.0,  9.4,  9.6,  9.8,  10.0};

// Starts as the identity. The adjust methods overwrite parts of the first three rows and leave the
// last one, so output alpha equals input alpha.
struct Adjustment {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

rt::Ref<ColorMatrix> presetAround(const double (&values)[16]) {
    return rt::make<ColorMatrix>(Mat4base::newElements(values, 16), false);
}

}  // namespace

ColorMatrix::ColorMatrix(rt::Ref<ElementArray> values, bool copy) : Mat4base(std::move(values), copy) {}

rt::Ref<ElementArray>& ColorMatrix::DELTA_INDEX() {
    static rt::Ref<ElementArray> curve = newElements(kDeltaIndex, 101);
    return curve;
}

rt::Ref<ColorMatrix>& ColorMatrix::red_to_alpha() {
    // Stays null until RED_TO_ALPHA fills it. Setting it back to null makes the next request build
    // a fresh preset.
    static rt::Ref<ColorMatrix> preset;
    return preset;
}

rt::Ref<ColorMatrix>& ColorMatrix::red_to_gray() {
    static rt::Ref<ColorMatrix> preset;
    return preset;
}

rt::Ref<ColorMatrix> ColorMatrix::RED_TO_ALPHA() {
    // Column 0 is 1 in each row, so input red lands in the four outputs: (0.2, 0.5, 0.7, 1)
    // becomes (0.2, 0.2, 0.2, 0.2).
    if (!red_to_alpha()) red_to_alpha() = presetAround({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    return red_to_alpha();
}

rt::Ref<ColorMatrix> ColorMatrix::RED_TO_GRAY() {
    // Differs from RED_TO_ALPHA in the last row, which passes alpha through: (0.2, 0.5, 0.7, 1)
    // becomes (0.2, 0.2, 0.2, 1).
    if (!red_to_gray()) red_to_gray() = presetAround({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    return red_to_gray();
}

rt::Ref<ColorMatrix> ColorMatrix::clone() const {
    return rt::make<ColorMatrix>(rt::Ref<ElementArray>(&elements()), true);
}

rt::Ref<ColorMatrix> ColorMatrix::mult(const ColorMatrix* m) const {
    rt::checkNotNull(m);
    return rt::make<ColorMatrix>(multiplyCopy(matrix, m->matrix), false);
}

void ColorMatrix::concat(const ColorMatrix* m, bool before) {
    rt::checkNotNull(m);
    multiplyThis(m->matrix, before);
}

void ColorMatrix::setColor(const Color* c, double scale, bool alpha) {
    rt::checkNotNull(c);
    // Comes before the diagonal writes, which would otherwise be overwritten. Without the alpha
    // option, entry 15 stays as identity() left it.
    identity();
    ElementArray& m = elements();
    double s = scale;
    if (alpha) {
        put(m, 15, c->a);
        // Alpha also scales the colour entries, giving a premultiplied tint: scale 2 with colour
        // (1, 0.5, 0, 0.5) puts 1, 0.5, 0 and 0.5 on the diagonal.
        s = s * c->a;
    }
    put(m, 0, s * c->r);
    put(m, 5, s * c->g);
    put(m, 10, s * c->b);
}

void ColorMatrix::mulColor(const Color* c, double scale, bool alpha) {
    rt::checkNotNull(c);
    ElementArray& m = elements();
    double s = scale;
    if (alpha) s = s * c->a;
    // Scales columns, not rows, so the tint acts on the input colour ahead of the existing matrix.
    // With the alpha option, column 3 takes the alpha factor and the colour columns take it
    // through s.
    for (int32_t j = 0; j < 4; ++j) {
        if (alpha) put(m, 4 * j + 3, at(m, 4 * j + 3) * c->a);
        put(m, 4 * j, (at(m, 4 * j) * c->r) * s);
        put(m, 4 * j + 1, (at(m, 4 * j + 1) * c->g) * s);
        put(m, 4 * j + 2, (at(m, 4 * j + 2) * c->b) * s);
    }
}

void ColorMatrix::mulAlpha(double f) {
    ElementArray& m = elements();
    // Scales the whole matrix, offsets and alpha row included, so each output channel shrinks
    // together, as premultiplied colour needs. On an identity, 0.5 turns (1, 1, 1, 1) into four
    // halves.
    for (int32_t j = 0; j < 4; ++j) {
        put(m, 4 * j + 3, at(m, 4 * j + 3) * f);
        put(m, 4 * j, at(m, 4 * j) * f);
        put(m, 4 * j + 1, at(m, 4 * j + 1) * f);
        put(m, 4 * j + 2, at(m, 4 * j + 2) * f);
    }
}

rt::Ref<Color> ColorMatrix::transform(const Color* c, Color* out) const {
    const ElementArray& m = elements();
    rt::checkNotNull(c);
    const double r = c->r, g = c->g, b = c->b, a = c->a;
    double channel[4];
    for (int32_t j = 0; j < 4; ++j) {
        // Results wait in a local array, so out may be the colour being read. Offsets in column 3
        // are weighed by input alpha: 0.2 adds 0.2 at alpha 1 but 0.1 at alpha 0.5.
        channel[j] = at(m, 4 * j) * r + at(m, 4 * j + 1) * g + at(m, 4 * j + 2) * b + at(m, 4 * j + 3) * a;
    }
    rt::Ref<Color> result = out ? rt::Ref<Color>(out) : rt::make<Color>();
    result->set(channel[0], channel[1], channel[2], channel[3]);
    return result;
}

void ColorMatrix::adjustColor(double brightness, double contrast, double saturation, double hue, bool before) {
    // The order matters because these matrices do not commute. With "before" false each later step
    // acts on a colour earlier, so saturation acts first and hue last; with true it is the
    // reverse.
    adjustHue(hue, before);
    adjustContrast(contrast, before);
    adjustBrightness(brightness, before);
    adjustSaturation(saturation, before);
}

double ColorMatrix::clamp(double v, double limit) const {
    // Written as a negated comparison so that NaN, which fails it, becomes -limit instead of
    // spreading into the matrix.
    if (!(v > -limit)) return -limit;
    return v <= limit ? v : limit;
}

void ColorMatrix::adjustBrightness(double value, bool before) {
    const double v = clamp(value, 100);
    if (v == 0) return;
    Adjustment adj;
    // The amount counts in steps of a 0..255 channel: 51 adds 0.2 to red, green and blue at full
    // alpha.
    const double o = v / 255;
    adj.m[3] = adj.m[7] = adj.m[11] = o;
    multiplyThisNative(adj.m, before);
}

void ColorMatrix::adjustContrast(double value, bool before) {
    const double v = clamp(value, 100);
    if (v == 0) return;
    double x;
    if (v < 0) {
        x = v / 100;
    } else {
        const ElementArray& curve = *rt::checkNotNull(DELTA_INDEX().get());
        const double q = std::fmod(v, 1);
        const auto i = static_cast<int32_t>(std::floor(v));  // v is within 0..100 here
        // Interpolates between neighbouring entries: 50.5 mixes 1.0 and 1.06 into 1.03. The
        // whole-number case avoids reading entry 101 when v is 100.
        x = q == 0 ? at(curve, i) : at(curve, i) * (1 - q) + at(curve, i + 1) * q;
    }
    x = x * 127 + 127;
    Adjustment adj;
    // The scale comes to 1 plus the strength. Contrast 50 gives x = 254, a scale of 2 and an
    // offset of about -0.249; contrast -50 gives x = 63.5, a scale of 0.5 and an offset of about
    // 0.125.
    adj.m[0] = adj.m[5] = adj.m[10] = x / 127;
    adj.m[3] = adj.m[7] = adj.m[11] = (127 - x) * 0.5 / 255;
    multiplyThisNative(adj.m, before);
}

void ColorMatrix::adjustSaturation(double value, bool before) {
    double v = clamp(value, 100);
    if (v == 0) return;
    // Raising is three times as strong as lowering: 100 gives x = 4, while -100 gives x = 0, where
    // the three rows become the same weights and the result is grey.
    if (v > 0) v = v * 3;
    const double x = 1 + v / 100;
    const double t = 1 - x;
    const double lr = 0.3086, lg = 0.6094, lb = 0.082;
    Adjustment adj;
    // The three weights add up to 1, so each row adds up to t + x = 1 and greys keep their value.
    // Changing one weight alone would break that.
    const double rows[12] = {lr * t + x, lg * t,     lb * t,     0,  //
                             lr * t,     lg * t + x, lb * t,     0,  //
                             lr * t,     lg * t,     lb * t + x, 0};
    std::copy_n(rows, 12, adj.m);
    multiplyThisNative(adj.m, before);
}

void ColorMatrix::adjustHue(double degrees, bool before) {
    // The angle is not clamped, as the sine and cosine repeat by themselves. NaN must leave here
    // or it would fill the matrix.
    if (degrees == 0 || std::isnan(degrees)) return;
    const double a = degrees * 0.017453292519943295;
    const double c = std::cos(a), s = std::sin(a);
    const double lr = 0.213, lg = 0.715, lb = 0.072;
    Adjustment adj;
    // In each row the sine and cosine parts cancel and the rest adds up to 1, so greys survive any
    // angle. At angle 0 the rows reduce to the identity.
    const double rows[12] = {lr + c * (1 - lr) - s * lr, lg - c * lg - s * lg,         lb - c * lb + s * (1 - lb), 0,
                             lr - c * lr + s * 0.143,    lg + c * (1 - lg) + s * 0.14, lb - c * lb - s * 0.283,    0,
                             lr - c * lr - s * (1 - lr), lg - c * lg + s * lg,         lb + c * (1 - lb) + s * lb, 0};
    std::copy_n(rows, 12, adj.m);
    multiplyThisNative(adj.m, before);
}

void ColorMatrix::reflect(rt::ClassBuilder<ColorMatrix>& c) {
    // The lower-case preset slots are bound by address and may still be null here; their
    // upper-case methods fill them on request. DELTA_INDEX, in contrast, is created by this
    // registration.
    c.name("com.brellwick.quonda.renderer.ColorMatrix")
        .parent<Mat4base>()
        .ctor<rt::Ref<ElementArray>, bool>({true})
        .emptyFactory([] {
            // Made without the constructor: no element list until one is written by name.
            auto m = rt::make<ColorMatrix>();
            m->matrix = nullptr;
            return m;
        })
        .method("clone", &ColorMatrix::clone)
        .method("mult", &ColorMatrix::mult)
        .method("concat", &ColorMatrix::concat)
        .method("setColor", &ColorMatrix::setColor, {1.0, false})
        .method("mulColor", &ColorMatrix::mulColor, {1.0, false})
        .method("mulAlpha", &ColorMatrix::mulAlpha)
        .method("transform", &ColorMatrix::transform)
        .method("adjustColor", &ColorMatrix::adjustColor)
        .method("adjustBrightness", &ColorMatrix::adjustBrightness)
        .method("adjustContrast", &ColorMatrix::adjustContrast)
        .method("adjustSaturation", &ColorMatrix::adjustSaturation)
        .method("adjustHue", &ColorMatrix::adjustHue)
        .method("clamp", &ColorMatrix::clamp)
        .staticField("DELTA_INDEX", &DELTA_INDEX())
        .staticField("red_to_alpha", &red_to_alpha())
        .staticMethod("RED_TO_ALPHA", &ColorMatrix::RED_TO_ALPHA)
        .staticField("red_to_gray", &red_to_gray())
        .staticMethod("RED_TO_GRAY", &ColorMatrix::RED_TO_GRAY);
}

}  // namespace quonda::renderer
