/*
 * Checks a colour made of four doubles: its text, its packed form with alpha in the top byte
 * followed by red, green and blue, its arithmetic and its shared presets. Packing and unpacking
 * must undo each other for any byte, while channels outside 0 to 1 wrap round. Presets can be
 * edited through any handle, so the test that changes one restores it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "quonda/renderer/Color.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using testsupport::expectScriptError;

void expectColorRGBA(const Color& c, double r, double g, double b, double a) {
    EXPECT_DOUBLE_EQ(c.r, r);
    EXPECT_DOUBLE_EQ(c.g, g);
    EXPECT_DOUBLE_EQ(c.b, b);
    EXPECT_DOUBLE_EQ(c.a, a);
}

TEST(Color, DefaultsAndText) {
    auto c = rt::make<Color>();
    expectColorRGBA(*c, 0, 0, 0, 1);
    EXPECT_EQ(c->toString().str(), "Color [0,0,0,1]");
    EXPECT_EQ(rt::make<Color>(0.1, 1e20, -2, 0.5)->toString().str(), "Color [0.1,1e+20,-2,0.5]");
}

TEST(Color, PackingKeepsLowBitsWithoutClamping) {
    struct Case {
        double r, g, b, a;
        bool withAlpha;
        uint32_t packed;
    };
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5, stored as 128 (0x80), and 0.25
    // gives 63.75, stored as 64 (0x40).
    const Case cases[] = {
        {1, 0.5, 0.25, 1, true, 0xFFFF8040u},
        {1, 0.5, 0.25, 1, false, 0x00FF8040u},
        {1.2, -0.1, 0, 1, true, 0xFF32E700u},  // 306 -> 50, -25 -> 231
        {0, 0, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(rt::make<Color>(c.r, c.g, c.b, c.a)->toInt(c.withAlpha)), c.packed);
    }
    // Alpha is included by default. This is 0xFFFF8040 from the first case, negative because the
    // alpha byte fills the sign bit.
    EXPECT_EQ(rt::make<Color>(1, 0.5, 0.25, 1)->toInt(), -32704);
}

TEST(Color, UnpackingAndRoundTrip) {
    auto c = rt::make<Color>();
    // 0x33 is 51, and 51 / 255 = 0.2. With alpha switched off the old value 1 stays.
    c->setInt(0x336699, false);
    expectColorRGBA(*c, 0.2, 0.4, 0.6, 1);
    // Now the top byte is read too, and it is 0.
    c->setInt(0x336699);
    EXPECT_EQ(c->a, 0);

    // The scale applies to the colour but not to alpha: 128 / 255 * 2 = 256 / 255, which is not
    // cut to 1.
    auto scaled = Color::fromInt(static_cast<int32_t>(0xFF808080u), true, 2);
    expectColorRGBA(*scaled, 256.0 / 255, 256.0 / 255, 256.0 / 255, 1);
    auto noAlpha = Color::fromInt(0x00102030, false);
    EXPECT_EQ(noAlpha->a, 1);

    // Every byte survives setInt followed by toInt.
    for (uint32_t v : {0u, 0xFFFFFFFFu, 0x80000000u, 0x7F7F7F7Fu, 0x01020304u, 0xDEADBEEFu, 0x00FF00FFu}) {
        c->setInt(static_cast<int32_t>(v));
        EXPECT_EQ(static_cast<uint32_t>(c->toInt()), v);
    }
    for (uint32_t v = 0; v < 256; ++v) {
        // Gives the four channels different patterns. As 7 is odd, v * 7 & 255 also passes through
        // all 256 values.
        const uint32_t packed = v << 24 | (255 - v) << 16 | v << 8 | (v * 7 & 255);
        c->setInt(static_cast<int32_t>(packed));
        EXPECT_EQ(static_cast<uint32_t>(c->toInt()), packed);
    }
}

TEST(Color, ArithmeticAndLuminance) {
    // The weighted sum of three ones rounds to just below 1.
    EXPECT_EQ(Color::WHITE()->luminance(), 0.9999999999999999);
    auto c = rt::make<Color>(0.5, 0.6, 0.7, 0.8);
    // mul leaves alpha at 0.8, whereas mult below scales it too. Both return the colour they
    // changed.
    EXPECT_EQ(c->mul(0), c.get());
    expectColorRGBA(*c, 0, 0, 0, 0.8);
    auto d = rt::make<Color>(0.5, 0.6, 0.7, 0.8);
    EXPECT_EQ(d->mult(Color::TRANSPARENT().get()), d.get());
    expectColorRGBA(*d, 0, 0, 0, 0);

    expectColorRGBA(*Color::interp(Color::BLACK().get(), Color::WHITE().get(), 0.5), 0.5, 0.5, 0.5, 1);
    auto out = rt::make<Color>();
    // Alpha is blended like the other channels, and the result goes into the supplied object
    // instead of a new one.
    auto r = Color::interp(Color::TRANSPARENT().get(), Color::WHITE().get(), 0.25, out.get());
    EXPECT_EQ(r.get(), out.get());
    expectColorRGBA(*out, 0.25, 0.25, 0.25, 0.25);
}

TEST(Color, PresetsAreSharedAndMutable) {
    auto white = Color::WHITE();
    EXPECT_EQ(white.get(), Color::WHITE().get());
    expectColorRGBA(*Color::LIGHT_GRAY(), 0.75, 0.75, 0.75, 1);
    expectColorRGBA(*Color::MAGENTA(), 1, 0, 1, 1);
    white->r = 0.5;
    EXPECT_EQ(Color::WHITE()->r, 0.5);
    // Restored because other tests here take WHITE as pure white.
    white->r = 1;
}

TEST(Color, EqualityAndNulls) {
    auto a = rt::make<Color>(0.1, 0.2, 0.3, 0.4);
    EXPECT_TRUE(a->equals(a->clone().get()));
    EXPECT_FALSE(a->equals(rt::make<Color>(0.1, 0.2, 0.3, 1).get()));
    auto nan = rt::make<Color>(std::numeric_limits<double>::quiet_NaN(), 0, 0, 1);
    // NaN is not equal to itself, so even the same object compares as different.
    EXPECT_FALSE(nan->equals(nan.get()));

    const char* nor = "Null Object Reference";
    expectScriptError([&] { a->equals(nullptr); }, nor);
    expectScriptError([&] { a->copy(nullptr); }, nor);
    expectScriptError([&] { a->mult(nullptr); }, nor);
    expectScriptError([&] { Color::interp(nullptr, a.get(), 0); }, nor);
}

}  // namespace
}  // namespace quonda::renderer
