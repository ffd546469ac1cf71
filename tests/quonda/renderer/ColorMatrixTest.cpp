/*
 * Checks a 4x4 colour matrix whose rows yield red, green, blue and alpha, with the last column as
 * an offset. Expected values are either worked out by hand or found by applying single adjustments
 * in turn and comparing with the combined matrix. Order is the recurring concern: by default a new
 * operation acts on the colour before the stored matrix does, and with the before flag it acts
 * after it. Out-of-range, NaN and null inputs have fixed results too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MatrixSupport.h"
#include "quonda/renderer/ColorMatrix.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using test::elems;
using test::expectElements;
using testsupport::expectScriptError;

// An eps of 0 asks for exact equality.
void expectRGBA(const Color& c, double r, double g, double b, double a, double eps = 1e-12) {
    EXPECT_NEAR(c.r, r, eps);
    EXPECT_NEAR(c.g, g, eps);
    EXPECT_NEAR(c.b, b, eps);
    EXPECT_NEAR(c.a, a, eps);
}

rt::Ref<Color> applied(const ColorMatrix& m, double r, double g, double b, double a) {
    auto c = rt::make<Color>(r, g, b, a);
    return m.transform(c.get());
}

TEST(ColorMatrix, TransformReadsRowsAndScalesOffsetsByAlpha) {
    auto id = rt::make<ColorMatrix>();
    auto c = rt::make<Color>(0.1, 0.2, 0.3, 0.4);
    auto fresh = id->transform(c.get());
    EXPECT_NE(fresh.get(), c.get());
    EXPECT_TRUE(fresh->equals(c.get()));

    auto m = rt::make<ColorMatrix>();
    // Item 3 is the offset of the red row: 0.2 + 0.5 * 0.5 = 0.45 at half alpha, and 0.2 + 0.5 =
    // 0.7 at full alpha.
    m->_set(3, 0.5);
    EXPECT_DOUBLE_EQ(applied(*m, 0.2, 0.2, 0.2, 0.5)->r, 0.45);
    EXPECT_DOUBLE_EQ(applied(*m, 0.2, 0.2, 0.2, 1)->r, 0.7);

    // In place: all inputs are read before the output is written.
    auto swap = rt::make<ColorMatrix>(elems({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    auto d = rt::make<Color>(0.1, 0.9, 0.5, 1);
    // Input and output are the same object. Were red stored before green is computed, green would
    // read back 0.9 instead of 0.1.
    EXPECT_EQ(swap->transform(d.get(), d.get()).get(), d.get());
    expectRGBA(*d, 0.9, 0.1, 0.5, 1, 0);
}

TEST(ColorMatrix, TintsFromAColour) {
    auto c = rt::make<Color>(0.5, 0.25, 2, 0.5);
    // Starts from leftover values to show that setColor overwrites the matrix rather than adding
    // to it.
    auto m = rt::make<ColorMatrix>(elems({9, 9, 9, 9}), false);
    m->setColor(c.get());
    expectElements(*m, {0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, 0);
    // With the last argument true, alpha scales the colour and takes its own diagonal place: 0.5 *
    // 0.5 = 0.25 for red, 2 * 0.5 = 1 for blue. Without it alpha is ignored and item 15 is 1.
    m->setColor(c.get(), 1, true);
    expectElements(*m, {0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5}, 0);

    auto mul = rt::make<ColorMatrix>();
    mul->mulColor(c.get(), 1, true);
    EXPECT_TRUE(mul->equals(m.get()));

    // mulColor on a general matrix equals concatenating the tint (before false).
    auto general = rt::make<ColorMatrix>(elems({0.9, 0.1, 0, 0.05, 0.2, 0.7, 0.1, 0, 0, 0.3, 0.6, 0.1, 0, 0, 0, 1}));
    // Cloned first, because mulColor changes the matrix in place.
    auto viaConcat = general->clone();
    auto tint = rt::make<ColorMatrix>();
    tint->setColor(c.get(), 2, true);
    viaConcat->concat(tint.get());
    general->mulColor(c.get(), 2, true);
    for (int32_t k = 0; k < 16; ++k) EXPECT_NEAR(general->_get(k), viaConcat->_get(k), 1e-15) << k;
}

TEST(ColorMatrix, MulAlphaScalesEveryOutput) {
    auto m = rt::make<ColorMatrix>();
    m->_set(3, 0.2);
    // The offset is halved along with the rest: red is (0.4 + 0.2) * 0.5 = 0.3, and alpha drops
    // from 1 to 0.5.
    m->mulAlpha(0.5);
    expectRGBA(*applied(*m, 0.4, 0.6, 0.8, 1), 0.3, 0.3, 0.4, 0.5);
}

TEST(ColorMatrix, ConcatOrder) {
    // A: red gains 0.1; B: red doubles.
    auto a = rt::make<ColorMatrix>();
    a->_set(3, 0.1);
    auto b = rt::make<ColorMatrix>();
    b->_set(0, 2);

    auto before = a->clone();
    before->concat(b.get());  // b acts first, then a
    // 0.3 is doubled to 0.6, then gains 0.1.
    EXPECT_NEAR(applied(*before, 0.3, 0, 0, 1)->r, 0.7, 1e-15);
    auto after = a->clone();
    after->concat(b.get(), true);  // a first, then b
    // 0.3 gains 0.1 first and is then doubled: 0.4 * 2 = 0.8.
    EXPECT_NEAR(applied(*after, 0.3, 0, 0, 1)->r, 0.8, 1e-15);

    EXPECT_TRUE(a->mult(b.get())->equals(before.get()));
    // mult returns a new matrix; had it changed its left operand, this would be 2.
    EXPECT_EQ(a->_get(0), 1);
}

TEST(ColorMatrix, Brightness) {
    auto m = rt::make<ColorMatrix>();
    // Brightness is measured in steps of 1/255 and goes into the offset column, leaving the colour
    // scales at 1.
    m->adjustBrightness(50);
    expectElements(*m, {1, 0, 0, 50.0 / 255, 0, 1, 0, 50.0 / 255, 0, 0, 1, 50.0 / 255, 0, 0, 0, 1}, 0);

    auto clamped = rt::make<ColorMatrix>(), hundred = rt::make<ColorMatrix>();
    // Anything above 100 is limited to 100, so the two matrices are identical.
    clamped->adjustBrightness(150);
    hundred->adjustBrightness(100);
    EXPECT_TRUE(clamped->equals(hundred.get()));

    auto zero = rt::make<ColorMatrix>();
    zero->adjustBrightness(0);
    EXPECT_TRUE(zero->isIdentity());
    // NaN counts as -100.
    auto nan = rt::make<ColorMatrix>(), low = rt::make<ColorMatrix>();
    nan->adjustBrightness(std::numeric_limits<double>::quiet_NaN());
    low->adjustBrightness(-100);
    EXPECT_TRUE(nan->equals(low.get()));
}

TEST(ColorMatrix, ContrastCurve) {
    struct Case {
        double value, k;
    };
    // Below zero the factor is linear, as in 1 - 30/100 = 0.7. Above zero it climbs along a
    // steeper curve up to 11 at 100, where 250 is capped as well.
    const Case cases[] = {{50, 2}, {37.25, 1.6275}, {-30, 0.7}, {100, 11}, {-100, 0}, {250, 11}};
    for (const Case& c : cases) {
        auto m = rt::make<ColorMatrix>();
        m->adjustContrast(c.value);
        const double x = c.k * 127;
        EXPECT_NEAR(m->_get(0), c.k, 1e-12) << c.value;
        EXPECT_NEAR(m->_get(5), c.k, 1e-12) << c.value;
        EXPECT_NEAR(m->_get(10), c.k, 1e-12) << c.value;
        // The offset keeps the level 63.5/255 in place whatever the factor: k * 63.5 + (127 - 127
        // * k) * 0.5 = 63.5.
        EXPECT_NEAR(m->_get(3), (127 - x) * 0.5 / 255, 1e-12) << c.value;
        EXPECT_EQ(m->_get(15), 1);
    }
    auto fifty = rt::make<ColorMatrix>();
    fifty->adjustContrast(50);
    EXPECT_EQ(fifty->_get(7), -127 * 0.5 / 255);
    // Full negative contrast flattens to 63.5/255 times alpha.
    auto flat = rt::make<ColorMatrix>();
    flat->adjustContrast(-100);
    expectRGBA(*applied(*flat, 0.9, 0.1, 0.4, 1), 63.5 / 255, 63.5 / 255, 63.5 / 255, 1);
    // The table has one entry for each whole step from 0 to 100, both ends included.
    EXPECT_EQ(ColorMatrix::DELTA_INDEX()->items.size(), 101u);
}

TEST(ColorMatrix, Saturation) {
    auto grey = rt::make<ColorMatrix>();
    // Removes the saturation entirely: the three rows become the same weights, so red, green and
    // blue come out equal.
    grey->adjustSaturation(-100);
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(grey->_get(4 * row), 0.3086, 1e-15);
        EXPECT_NEAR(grey->_get(4 * row + 1), 0.6094, 1e-15);
        EXPECT_NEAR(grey->_get(4 * row + 2), 0.082, 1e-15);
    }
    auto m = rt::make<ColorMatrix>();
    m->adjustSaturation(50);  // x = 1 + 150/100
    // t spreads the weights over a row and x is added on the diagonal, so item 0 is 0.3086 * -1.5
    // + 2.5 = 2.0371. The weights sum to 1, so a row sums to t + x = 1 and grey is unchanged.
    const double x = 2.5, t = 1 - x;
    EXPECT_DOUBLE_EQ(m->_get(0), 0.3086 * t + x);
    EXPECT_DOUBLE_EQ(m->_get(1), 0.6094 * t);
    EXPECT_DOUBLE_EQ(m->_get(10), 0.082 * t + x);
}

TEST(ColorMatrix, Hue) {
    auto zero = rt::make<ColorMatrix>(), nan = rt::make<ColorMatrix>();
    zero->adjustHue(0);
    nan->adjustHue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(zero->isIdentity());
    EXPECT_TRUE(nan->isIdentity());

    auto wrapped = rt::make<ColorMatrix>(), plain = rt::make<ColorMatrix>();
    // 400 degrees is one full turn past 40. The tolerance covers the rounding of the larger angle.
    wrapped->adjustHue(400);
    plain->adjustHue(40);
    for (int32_t k = 0; k < 16; ++k) EXPECT_NEAR(wrapped->_get(k), plain->_get(k), 1e-12) << k;

    // A quarter turn (cos 0, sin 1) shows the sine weights of every row.
    auto quarter = rt::make<ColorMatrix>();
    quarter->adjustHue(90);
    // The first three rows each sum to 1, such as 0.356 + 0.855 - 0.211, which is why a hue change
    // leaves grey alone.
    expectElements(*quarter, {0, 0, 1, 0, 0.356, 0.855, -0.211, 0, -0.574, 1.43, 0.144, 0, 0, 0, 0, 1}, 1e-12);

    auto full = rt::make<ColorMatrix>();
    // Compared within a tolerance because the sine of a full turn in floating point need not be
    // exactly 0.
    full->adjustHue(360);
    expectElements(*full, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-12);
    // Grey stays grey.
    expectRGBA(*applied(*plain, 0.3, 0.3, 0.3, 1), 0.3, 0.3, 0.3, 1, 1e-12);
}

TEST(ColorMatrix, AdjustColorOrder) {
    // With before false the stored matrix applies saturation, then brightness,
    // contrast, hue, and the old matrix last.
    auto combined = rt::make<ColorMatrix>();
    // The arguments are brightness, contrast, saturation and hue, which is not the order in which
    // they take effect.
    combined->adjustColor(20, 30, -40, 50);

    auto sat = rt::make<ColorMatrix>(), bri = rt::make<ColorMatrix>(), con = rt::make<ColorMatrix>(),
         hue = rt::make<ColorMatrix>();
    sat->adjustSaturation(-40);
    bri->adjustBrightness(20);
    con->adjustContrast(30);
    hue->adjustHue(50);
    auto c = rt::make<Color>(0.8, 0.3, 0.1, 0.9);
    // Each step overwrites the colour it has just read, so the loop order is the order of effect.
    for (const auto& step : {sat, bri, con, hue}) step->transform(c.get(), c.get());
    auto direct = applied(*combined, 0.8, 0.3, 0.1, 0.9);
    expectRGBA(*direct, c->r, c->g, c->b, c->a, 1e-12);

    // With before true the old matrix acts first, then hue, contrast, brightness, saturation.
    auto old = rt::make<ColorMatrix>();
    // An offset makes the old matrix differ from the identity; otherwise its place in the order
    // could not be seen.
    old->_set(3, 0.05);
    auto ordered = old->clone();
    ordered->adjustColor(20, 30, -40, 50, true);
    auto d = rt::make<Color>(0.8, 0.3, 0.1, 0.9);
    for (const auto& step : {old, hue, con, bri, sat}) step->transform(d.get(), d.get());
    expectRGBA(*applied(*ordered, 0.8, 0.3, 0.1, 0.9), d->r, d->g, d->b, d->a, 1e-12);
}

TEST(ColorMatrix, ClampLimitsToPlusMinus) {
    auto m = rt::make<ColorMatrix>();
    EXPECT_EQ(m->clamp(150, 100), 100);
    EXPECT_EQ(m->clamp(-150, 100), -100);
    // NaN ends at the lower limit, the same outcome as in the brightness test.
    EXPECT_EQ(m->clamp(std::numeric_limits<double>::quiet_NaN(), 100), -100);
    EXPECT_EQ(m->clamp(42, 100), 42);
}

TEST(ColorMatrix, SharedPresets) {
    auto toAlpha = ColorMatrix::RED_TO_ALPHA();
    EXPECT_EQ(ColorMatrix::RED_TO_ALPHA().get(), toAlpha.get());
    expectRGBA(*applied(*toAlpha, 0.3, 0.6, 0.9, 1), 0.3, 0.3, 0.3, 0.3, 0);
    expectRGBA(*applied(*ColorMatrix::RED_TO_GRAY(), 0.3, 0.6, 0.9, 1), 0.3, 0.3, 0.3, 1, 0);

    // Dropping the stored instance makes the next request build a fresh one.
    ColorMatrix::red_to_alpha() = nullptr;
    // toAlpha still holds the old matrix, so the new one cannot reuse its address and the
    // comparison below means something.
    auto rebuilt = ColorMatrix::RED_TO_ALPHA();
    EXPECT_NE(rebuilt.get(), toAlpha.get());
    EXPECT_TRUE(rebuilt->equals(toAlpha.get()));
}

TEST(ColorMatrix, NullOperands) {
    auto m = rt::make<ColorMatrix>();
    const char* nor = "Null Object Reference";
    expectScriptError([&] { m->transform(nullptr); }, nor);
    expectScriptError([&] { m->setColor(nullptr); }, nor);
    expectScriptError([&] { m->mulColor(nullptr); }, nor);
    expectScriptError([&] { m->concat(nullptr); }, nor);
    expectScriptError([&] { m->mult(nullptr); }, nor);
    // The field can be cleared from outside; the error appears only when an adjustment needs the
    // elements.
    m->matrix = nullptr;
    expectScriptError([&] { m->adjustColor(10, 0, 0, 0); }, nor);
    // A zero adjustment touches nothing, so it does not fail.
    m->adjustColor(0, 0, 0, 0);
}

}  // namespace
}  // namespace quonda::renderer
