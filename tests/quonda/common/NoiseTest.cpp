/*
 * Checks a gradient noise function and its fractal sum against pinned values, against formulas
 * restated inside the tests, and through access by name as scripts have it. The hash table that
 * the noise reads is a replaceable static, so a test that swaps it puts the saved array back
 * before it ends; otherwise later tests would compute with the wrong table. Exact comparison is
 * used where the bits themselves matter, and a tolerance where only the value does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "quonda/common/Noise.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using quonda::common::Noise;

TEST(NoiseTest, TableIsTheReferencePermutationTwice) {
    const auto& p = Noise::p_vals()->items;
    ASSERT_EQ(p.size(), 512u);
    std::vector<int32_t> head, tail;
    for (int i = 0; i < 8; ++i) head.push_back(p[i].asInt());
    for (int i = 252; i < 256; ++i) tail.push_back(p[i].asInt());
    EXPECT_EQ(head, (std::vector<int32_t>{151, 160, 137, 91, 90, 15, 131, 13}));
    EXPECT_EQ(tail, (std::vector<int32_t>{215, 61, 156, 180}));
    std::vector<bool> seen(256, false);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(p[i + 256].asInt(), p[i].asInt());
        seen[p[i].asInt()] = true;
    }
    // With 256 entries and 256 slots, a single repeated entry would leave some slot unmarked, so a
    // full count proves that the first half holds each value from 0 to 255 once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

TEST(NoiseTest, ZeroAtIntegerPoints) {
    // At a whole-number point the offset to the cell's own corner is zero and the fade weights
    // give the other corners no share, so the result is exactly 0. The coordinates 255 and 256 lie
    // on both sides of the point where the table starts to repeat.
    for (auto [x, y, z] : std::vector<std::array<double, 3>>{{0, 0, 0}, {3, -7, 12}, {-1, -1, -1}, {255, 256, 1000}})
        EXPECT_EQ(Noise::noise(x, y, z), 0.0) << x << "," << y << "," << z;
}

TEST(NoiseTest, ValuesAtSamplePoints) {
    // The well-known value of improved noise; only the lerp form differs, in the last bits.
    EXPECT_NEAR(Noise::noise(3.14, 42, 7), 0.136919958784, 1e-12);
    // Pinned exactly: the world generator depends on these bits. x falls in cell -1.
    EXPECT_EQ(Noise::noise(-0.5, 0.25, 0.75), -0.076297283172607422);
    EXPECT_EQ(Noise::noise(0.1, 0.2, 0.3), 0.35122924878110723);
}

TEST(NoiseTest, ContinuousAcrossCellBoundaries) {
    for (double c : {1.0, -3.0, 17.0}) {
        // The two samples are 2e-9 apart but lie in different cells. The tolerance leaves room for
        // the slope of the noise, while a jump from mismatched corner hashes would exceed it.
        double below = Noise::noise(c - 1e-9, 0.3, 0.7);
        double above = Noise::noise(c + 1e-9, 0.3, 0.7);
        EXPECT_NEAR(below, above, 1e-7) << c;
    }
}

TEST(NoiseTest, FadeAndGrad) {
    EXPECT_EQ(Noise::fade(0), 0.0);
    EXPECT_EQ(Noise::fade(1), 1.0);
    EXPECT_EQ(Noise::fade(0.5), 0.5);
    // The hash's low four bits pick two offsets and their signs, as the reference formula does.
    for (int32_t hash : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 + 13, -1}) {
        // 16 + 13 must act like 13, and -1 like 15, so higher bits and the sign have no influence.
        // For hash 13 with these inputs, u is y = 2 and v is z = 4; bit 0 negates u and bit 1 is
        // clear, giving -2 + 4 = 2.
        int32_t h = hash & 15;
        double x = 1, y = 2, z = 4;
        double u = h < 8 ? x : y;
        double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
        EXPECT_EQ(Noise::grad(hash, x, y, z), ((h & 1) ? -u : u) + ((h & 2) ? -v : v)) << hash;
    }
    // The sign is read on its own because == treats -0 and 0 as equal.
    EXPECT_TRUE(std::signbit(Noise::grad(3, 0.0, 0.0, 0.0)));  // -0 + -0
}

TEST(NoiseTest, FractalSum) {
    double x = 0.37, y = 1.91, z = -2.2;
    EXPECT_EQ(Noise::fBm(x, y, z, 0), 0.0);
    EXPECT_EQ(Noise::fBm(x, y, z, -3), 0.0);
    EXPECT_EQ(Noise::fBm(x, y, z, 1, 2.0, 0.5), Noise::noise(x, y, z) * 0.5);
    EXPECT_EQ(Noise::fBm(x, y, z), Noise::fBm(x, y, z, 16, 1.8715, 0.65));
    // The first octave is already weighted by 0.65, not by 1, and the second by 0.65 * 0.65 at
    // coordinates scaled by 1.8715. The product is in parentheses so that the rounding matches
    // under an exact comparison.
    double two = Noise::noise(x, y, z) * 0.65 + Noise::noise(1.8715 * x, 1.8715 * y, 1.8715 * z) * (0.65 * 0.65);
    EXPECT_EQ(Noise::fBm(x, y, z, 2), two);
}

TEST(NoiseTest, ShorterTableReadsZeroBeyondItsEnd) {
    rt::Ref<rt::ArrayObj> saved = Noise::p_vals();
    Noise::p_vals() = rt::makeArray({rt::Dynamic(3), rt::Dynamic(1)});
    // The result is kept and checked only after the table is back. Each corner contributes a sum
    // of two offsets of size at most 1 and the blend is a weighted average, so 2 bounds the
    // result.
    double v = Noise::noise(0.5, 0.5, 0.5);
    Noise::p_vals() = saved;
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_LE(std::fabs(v), 2.0);
}

TEST(NoiseTest, ReachedByName) {
    rt::Dynamic cls = rt::registerClass<Noise>()->classValue();
    rt::Dynamic fBm = rt::readMember(cls, "fBm", false);
    double x = 0.3, y = 0.6, z = 0.9;
    double expected = Noise::fBm(x, y, z);
    EXPECT_EQ(rt::toNumber(rt::call(fBm, {x, y, z})), expected);
    // Nulls in the trailing places select the defaults, just as leaving those arguments out does.
    EXPECT_EQ(rt::toNumber(rt::call(fBm, {x, y, z, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})), expected);
    EXPECT_EQ(rt::toNumber(rt::call(fBm, {x, y, z, 1})), Noise::noise(x, y, z) * 0.65);
    EXPECT_EQ(rt::toNumber(rt::call(fBm, {})), 0.0);
    EXPECT_EQ(rt::toNumber(rt::call(rt::readMember(cls, "noise", false), {3.14, 42, 7})), Noise::noise(3.14, 42, 7));
    // Function values with their fixed argument counts.
    EXPECT_EQ(rt::readMember(cls, "noise", false).as<rt::Function>()->arity(), 3);
    EXPECT_EQ(rt::readMember(cls, "grad", false).as<rt::Function>()->arity(), 4);
    EXPECT_EQ(rt::readMember(cls, "fBm", false).as<rt::Function>()->arity(), 6);

    // A script may swap the table by name; the functions follow it.
    rt::Dynamic saved = rt::readMember(cls, "p_vals", false);
    ASSERT_TRUE(saved.as<rt::ArrayObj>());
    EXPECT_EQ(saved.as<rt::ArrayObj>(), Noise::p_vals().get());
    rt::writeMember(cls, "p_vals", rt::Dynamic(rt::makeArray()), false);
    // Every entry now reads 0, so all eight corners use hash 0: grad = x + y, and the z
    // weight no longer matters.
    double fx = 0.25, fy = 0.5;
    auto lerp = [](double t, double a, double b) { return (1 - t) * a + t * b; };
    double u = Noise::fade(fx), v = Noise::fade(fy);
    // With fade(0.25) = 0.103515625 and fade(0.5) = 0.5, the corner values 0.75, -0.25, -0.25 and
    // -1.25 blend to 0.146484375.
    double y0 = lerp(v, lerp(u, fx + fy, fx - 1 + fy), lerp(u, fx + fy - 1, fx - 1 + fy - 1));
    EXPECT_DOUBLE_EQ(Noise::noise(fx, fy, 0.75), y0);
    // A null table is an error, unlike an empty one, whose entries read as 0.
    rt::writeMember(cls, "p_vals", rt::Dynamic(), false);
    EXPECT_THROW(Noise::noise(0.5, 0.5, 0.5), rt::ScriptException);
    rt::writeMember(cls, "p_vals", saved, false);
    EXPECT_NEAR(Noise::noise(3.14, 42, 7), 0.136919958784, 1e-12);
}
