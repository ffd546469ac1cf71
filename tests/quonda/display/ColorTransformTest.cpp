/*
 * Checks the arithmetic of ColorTransform, its change callback and the ColorMatrix that
 * buildMatrix produces. Setters store a value and call invalidate when it differs from the old
 * one; buildMatrix turns the stored values into multipliers and offsets scaled by alpha, then
 * applies the brightness, contrast, saturation and hue adjustments. The matrix has 16 elements in
 * rows of four, with the offset last in a row: 3, 7 and 11 are the red, green and blue offsets,
 * and 15 is the alpha multiplier.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/ColorMatrix.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::display::ColorTransform;
using quonda::renderer::ColorMatrix;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::expectScriptError;

namespace {

// Counts the invalidate calls of one transform. The callback captures this, so the object must
// stay where it was built: a copy would share ct, but calls would still be counted in the first
// one.
struct Watched {
    rt::Ref<ColorTransform> ct = rt::make<ColorTransform>();
    int calls = 0;

    Watched() {
        ct->invalidate = rt::Dynamic(rt::makeFunction([this](std::span<const rt::Dynamic>) {
            ++calls;
            return rt::Dynamic();
        }));
    }
    // Another reference may keep the transform alive longer than this counter, and a callback left
    // in place would then write to a dead object.
    ~Watched() { ct->invalidate = rt::Dynamic(); }
};

// Taking an array reference lets callers pass a braced list directly. A list shorter than 16 would
// compile and be filled up with zeros, so write all elements out.
void expectElements(const ColorMatrix& m, const double (&want)[16]) {
    for (int k = 0; k < 16; ++k) EXPECT_DOUBLE_EQ(m._get(k), want[k]) << "element " << k;
}

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

TEST(ColorTransform, NewIsIdentityAndBuildsTheIdentity) {
    auto ct = rt::make<ColorTransform>();
    EXPECT_TRUE(ct->isIdentity());
    EXPECT_TRUE(ct->invalidate.isNull());
    EXPECT_EQ(ct->red, 1);
    EXPECT_EQ(ct->alpha, 1);
    EXPECT_EQ(ct->hue, 0);
    auto m = ct->buildMatrix();
    expectElements(*m, kIdentity);
}

TEST(ColorTransform, AlphaScalesMultipliersAndOffsets) {
    auto ct = rt::make<ColorTransform>();
    ct->set_alpha(0.5);
    EXPECT_FALSE(ct->isIdentity());
    expectElements(*ct->buildMatrix(), {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5});
    ct->set_redAdd(0.2);
    ct->set_green(3);
    auto m = ct->buildMatrix();
    // Alpha scales the offset as well as the multiplier: 0.2 * 0.5 = 0.1 here, and 3 * 0.5 = 1.5
    // for green.
    EXPECT_DOUBLE_EQ(m->_get(3), 0.1);
    EXPECT_DOUBLE_EQ(m->_get(5), 1.5);
}

TEST(ColorTransform, BrightnessBecomesOffsetsAppliedOnTheRight) {
    auto ct = rt::make<ColorTransform>();
    ct->set_brightness(20);
    expectElements(*ct->buildMatrix(), {1, 0, 0, 20.0 / 255, 0, 1, 0, 20.0 / 255, 0, 0, 1, 20.0 / 255, 0, 0, 0, 1});
    // Base x Brightness: the red multiplier scales the red offset too.
    ct->set_red(2);
    EXPECT_DOUBLE_EQ(ct->buildMatrix()->_get(3), 40.0 / 255);
    // Clamped to 100 by the colour matrix.
    ct->set_red(1);
    ct->set_brightness(500);
    EXPECT_DOUBLE_EQ(ct->buildMatrix()->_get(7), 100.0 / 255);
}

TEST(ColorTransform, AdjustmentsRunInTheColourMatrixOrder) {
    auto ct = rt::make<ColorTransform>();
    ct->set_red(0.5);
    ct->set_blueAdd(0.25);
    ct->set_alpha(0.8);
    ct->set_brightness(10);
    ct->set_contrast(-30);
    ct->set_saturation(40);
    ct->set_hue(25);
    auto built = ct->buildMatrix();

    auto expected = rt::make<ColorMatrix>();
    // The base worked out by hand: red 0.5 * 0.8 = 0.4, the other multipliers 1 * 0.8, and the
    // blue offset 0.25 * 0.8 = 0.2 at element 11. Matrix products depend on their order, so
    // adjusting before scaling by alpha could give other numbers.
    const double base[16] = {0.4, 0, 0, 0, 0, 0.8, 0, 0, 0, 0, 0.8, 0.2, 0, 0, 0, 0.8};
    for (int k = 0; k < 16; ++k) expected->_set(k, base[k]);
    expected->adjustColor(10, -30, 40, 25, false);
    for (int k = 0; k < 16; ++k) EXPECT_DOUBLE_EQ(built->_get(k), expected->_get(k)) << "element " << k;
}

TEST(ColorTransform, FullHueTurnStillAdjusts) {
    auto ct = rt::make<ColorTransform>();
    ct->set_hue(360);
    EXPECT_EQ(ct->hue, 360);
    EXPECT_FALSE(ct->isIdentity());
    auto m = ct->buildMatrix();
    // 360 is stored as given and not wrapped to 0, so the hue rotation really runs. It comes back
    // to the identity only up to rounding, hence the tolerance.
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(m->_get(k), kIdentity[k], 1e-9) << "element " << k;
}

TEST(ColorTransform, BuildMatrixOverwritesAGivenMatrixCompletely) {
    auto ct = rt::make<ColorTransform>();
    auto target = rt::make<ColorMatrix>();
    ct->set_brightness(50);
    ct->set_saturation(-20);
    EXPECT_EQ(ct->buildMatrix(target.get()).get(), target.get());
    // The target still holds the adjusted values, so any element that buildMatrix failed to write
    // would show up in the comparison.
    ct->identity();
    EXPECT_EQ(ct->buildMatrix(target.get()).get(), target.get());
    expectElements(*target, kIdentity);
    auto a = ct->buildMatrix();
    auto b = ct->buildMatrix();
    // Both results are held at once, so a reused address cannot hide or fake a difference.
    EXPECT_NE(a.get(), b.get());
}

TEST(ColorTransform, SetColorReadsTheLow24Bits) {
    auto ct = rt::make<ColorTransform>();
    ct->setColor(0xFF8000);
    EXPECT_EQ(ct->red, 1);
    EXPECT_DOUBLE_EQ(ct->green, 128.0 / 255);
    EXPECT_EQ(ct->blue, 0);
    ct->setColor(0xFF8000, 255, 0.5);
    EXPECT_DOUBLE_EQ(ct->red, 1);
    // The second argument is the range a channel is divided by, and the third mixes the result
    // with 1: 1 - 0.5 + 0.5 * 128 / 255. Blue is 0 in the colour, which leaves 0.5.
    EXPECT_DOUBLE_EQ(ct->green, 0.5 + 0.5 * 128.0 / 255);
    EXPECT_DOUBLE_EQ(ct->blue, 0.5);

    auto plain = rt::make<ColorTransform>();
    auto topBits = rt::make<ColorTransform>();
    plain->setColor(0x123456, 100, 0.7, 2);
    topBits->setColor(static_cast<int32_t>(0xAB123456u), 100, 0.7, 2);
    EXPECT_EQ(plain->red, topBits->red);
    EXPECT_EQ(plain->green, topBits->green);
    EXPECT_EQ(plain->blue, topBits->blue);
    // The fourth argument multiplies the mixed value. Red is 0x12 = 18, so (0.3 + 0.7 * 0.18) * 2
    // = 0.852.
    EXPECT_DOUBLE_EQ(plain->red, (1 - 0.7 + 0.7 * (0x12 / 100.0)) * 2);
}

TEST(ColorTransform, SetColorAddBlendsTowardsOne) {
    auto ct = rt::make<ColorTransform>();
    ct->setColorAdd(0, 255, 0);
    // With a ratio of 0 the colour has no weight, and the offsets become 1 even for black.
    EXPECT_EQ(ct->redAdd, 1);
    EXPECT_EQ(ct->greenAdd, 1);
    EXPECT_EQ(ct->blueAdd, 1);
    EXPECT_EQ(ct->red, 1);  // the multipliers are left alone
    ct->setColorAdd(0x0000FF);
    EXPECT_EQ(ct->redAdd, 0);
    EXPECT_EQ(ct->blueAdd, 1);
    ct->setColor(0x00FF00, 0);  // a zero range stores what the division gives
    // Red is 0 / 0 and green 255 / 0.
    EXPECT_TRUE(std::isnan(ct->red));
    EXPECT_TRUE(std::isinf(ct->green));
}

TEST(ColorTransform, ChangeRuleAndCallbackCounts) {
    Watched w;
    w.ct->set_alpha(1);
    EXPECT_EQ(w.calls, 0);
    w.ct->setMultiplier(0.5);
    // One call for each of red, green and blue; alpha is not touched, and repeating the same value
    // adds none.
    EXPECT_EQ(w.calls, 3);
    EXPECT_EQ(w.ct->alpha, 1);
    w.ct->setMultiplier(0.5);
    EXPECT_EQ(w.calls, 3);
    w.ct->set_hue(-0.0);
    // Negative zero compares equal to the stored 0, so it is neither stored nor reported.
    EXPECT_FALSE(std::signbit(w.ct->hue));
    EXPECT_EQ(w.calls, 3);
    w.ct->identity();
    EXPECT_EQ(w.calls, 6);
    w.ct->set_saturation(std::nan(""));
    w.ct->set_saturation(std::nan(""));
    // NaN is unequal to itself, so setting it a second time still counts as a change: 6 + 2 = 8.
    EXPECT_EQ(w.calls, 8);
}

TEST(ColorTransform, CopyHonoursTheAlphaFlagAndKeepsTheCallback) {
    auto src = rt::make<ColorTransform>();
    src->set_alpha(0.25);
    src->set_contrast(12);
    src->set_blueAdd(0.5);

    Watched w;
    rt::Dynamic kept = w.ct->invalidate;
    w.ct->copy(src.get(), false);
    EXPECT_EQ(w.ct->alpha, 1);
    EXPECT_EQ(w.ct->contrast, 12);
    EXPECT_EQ(w.ct->blueAdd, 0.5);
    // Only contrast and blueAdd differ, giving two calls. The full copy afterwards finds just
    // alpha changed and adds one.
    EXPECT_EQ(w.calls, 2);
    w.ct->copy(src.get());
    EXPECT_EQ(w.ct->alpha, 0.25);
    EXPECT_EQ(w.calls, 3);
    EXPECT_TRUE(rt::dynamicEquals(w.ct->invalidate, kept));

    expectScriptError([&] { w.ct->copy(nullptr); }, "Null Object Reference");
}

// A plain tint or fade rebuilt into the kept matrix costs element writes only.
TEST(ColorTransform, RebuildingAPlainTintIntoAKeptMatrixAllocatesNothing) {
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto ct = rt::make<ColorTransform>();
    auto kept = rt::make<ColorMatrix>();
    EXPECT_EQ(allocationsOnRepeat([&] {
                  ct->set_alpha(0.5);
                  ct->setColor(0x336699);
                  ct->setColorAdd(0x100000, 255, 0.5);
                  ct->setMultiplier(0.75);
                  ct->buildMatrix(kept.get());
              }),
              0);
    // setMultiplier replaces the red from setColor, so the element is 0.75 * 0.5 = 0.375.
    EXPECT_DOUBLE_EQ(kept->_get(0), 0.375);
    EXPECT_DOUBLE_EQ(kept->_get(15), 0.5);
}
