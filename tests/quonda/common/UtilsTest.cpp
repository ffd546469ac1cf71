/*
 * Pins down the static helpers of Utils with fixed inputs and expected results, from bit tricks
 * and arithmetic to array searches, weighted draws, number texts, colours and stack printing.
 * Shuffles and Gaussian helpers are fed scripted functions, so that their results and call counts
 * can be predicted. The last fixture reaches the same class by name through the class registry, to
 * check argument conversion and which members can be read or written. The bit table and the cached
 * Gaussian value are static and shared by the tests, so a test that replaces the table puts it
 * back and the cache is reset to NaN.
 */
#include "quonda/common/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {
namespace {

// The edge case of many tests below: its negation does not fit into int32_t, and bit 31 is its one
// set bit.
constexpr int32_t kMin = INT32_MIN;

rt::Ref<rt::ArrayObj> ints(std::initializer_list<int32_t> v) {
    std::vector<rt::Dynamic> items;
    for (int32_t x : v) items.emplace_back(x);
    return rt::makeArray(std::move(items));
}

rt::Ref<rt::ArrayObj> floats(std::initializer_list<double> v) {
    std::vector<rt::Dynamic> items;
    for (double x : v) items.emplace_back(x);
    return rt::makeArray(std::move(items));
}

// Reads integer and float elements alike as double, so that one kind of expected vector serves the
// arrays of both builders above.
std::vector<double> numbers(const rt::ArrayObj& a) {
    std::vector<double> out;
    for (const auto& d : a.items) out.push_back(rt::toNumber(d));
    return out;
}

// A random function that returns the given values in turn (the last one forever) and
// counts its calls.
struct FixedRandom {
    std::vector<double> values;
    int calls = 0;
    // The function keeps a pointer to this struct, which therefore has to outlive it and must not
    // be moved while it is in use.
    rt::Dynamic fn() {
        return rt::makeFunction(
            [this](std::span<const rt::Dynamic>) {
                // The index stops at the last entry: with two values, calls 0, 1, 2 and 3 read
                // entries 0, 1, 1 and 1. values must not be empty, or size() - 1 would wrap round.
                const double v = values[std::min<size_t>(calls, values.size() - 1)];
                ++calls;
                return rt::Dynamic(v);
            },
            0);
    }
};

// ---- bits ----

TEST(UtilsBits, TrailingZerosOfEveryPowerOfTwo) {
    // The shift is done on an unsigned 1 so that n = 31 is an ordinary case too; the cast then
    // gives kMin.
    for (int32_t n = 0; n < 32; ++n) EXPECT_EQ(Utils::numberOfTrailingZeros(static_cast<int32_t>(1u << n)), n) << n;
    // Zero has no set bit and still gives 0, the same answer as 1, so a caller has to tell the two
    // apart itself.
    EXPECT_EQ(Utils::numberOfTrailingZeros(0), 0);
    EXPECT_EQ(Utils::numberOfTrailingZeros(12), 2);
    EXPECT_EQ(Utils::numberOfTrailingZeros(kMin), 31);
}

// Each of 0 to 31 occurs once, which gives every single-bit value an entry of its own. The order
// matters as much as the contents, because the lookup goes by a computed index.
TEST(UtilsBits, TheDeBruijnTableInIndexOrder) {
    const std::vector<double> expected = {0,  1,  28, 2,  29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4,  8,
                                          31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6,  11, 5,  10, 9};
    EXPECT_EQ(numbers(*Utils::MultiplyDeBruijnBitPosition), expected);
}

TEST(UtilsBits, CountsAndLogarithms) {
    struct Case {
        int32_t x, ones, leading, log2floor, log2ceil, nearest;
    };
    // Negative numbers count as unsigned bit patterns: -7 has 30 ones and no leading zero, so its
    // logarithm lies between 31 and 32. In each row log2floor is 31 minus the leading zeros, which
    // makes it -1 for 0. log2ceil is one higher unless x is 0 or a single bit, as 5 gives 2 and 3.
    // The nearest power is the one at or above x, so 5 gives 8; just above 2^30 it is 2^31, which
    // reads as kMin. Zero gives 1, and so do -7 and -1, which no 32-bit power reaches.
    const Case cases[] = {
        {0, 0, 32, -1, -1, 1},
        {1, 1, 31, 0, 0, 1},
        {2, 1, 30, 1, 1, 2},
        {3, 2, 30, 1, 2, 4},
        {4, 1, 29, 2, 2, 4},
        {5, 2, 29, 2, 3, 8},
        {1025, 2, 21, 10, 11, 2048},
        {-7, 30, 0, 31, 32, 1},
        {-1, 32, 0, 31, 32, 1},
        {1 << 30, 1, 1, 30, 30, 1 << 30},
        {(1 << 30) + 1, 2, 1, 30, 31, kMin},
        {kMin, 1, 0, 31, 31, kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::numberOfOnes(c.x), c.ones) << c.x;
        EXPECT_EQ(Utils::numberOfLeadingZeros(c.x), c.leading) << c.x;
        EXPECT_EQ(Utils::log2floor(c.x), c.log2floor) << c.x;
        EXPECT_EQ(Utils::log2ceil(c.x), c.log2ceil) << c.x;
        EXPECT_EQ(Utils::nearestPowerOf2(c.x), c.nearest) << c.x;
    }
    EXPECT_EQ(Utils::pow2(3), 8);
    EXPECT_EQ(Utils::pow2(31), kMin);
    // The shift count is taken modulo 32, so 33 acts as 1 and gives 2.
    EXPECT_EQ(Utils::pow2(33), 2);
}

TEST(UtilsBits, AReplacedTableIsReadSafely) {
    // The table is static and used by every later lookup, so the original is kept here and put
    // back at the end.
    const auto saved = Utils::MultiplyDeBruijnBitPosition;
    Utils::MultiplyDeBruijnBitPosition = ints({7});
    EXPECT_EQ(Utils::numberOfTrailingZeros(1), 7);
    EXPECT_EQ(Utils::numberOfTrailingZeros(2), 0);  // index 1 is past the end
    Utils::MultiplyDeBruijnBitPosition = nullptr;
    // A null table raises a script error that a caller can catch, unlike a too short one, which
    // reads as 0.
    EXPECT_THROW(Utils::numberOfTrailingZeros(1), rt::ScriptException);
    Utils::MultiplyDeBruijnBitPosition = saved;
}

// ---- arithmetic and angles ----

TEST(UtilsArithmetic, IntegerHelpers) {
    // The positive counterpart 2147483648 does not fit, so the result wraps back to kMin and is
    // still negative.
    EXPECT_EQ(Utils::abs(kMin), kMin);
    EXPECT_EQ(Utils::abs(-5), 5);
    EXPECT_EQ(Utils::min(3, -2), -2);
    EXPECT_EQ(Utils::max(3, -2), 3);
    // The lower bound is tested first, so inverted bounds give the lower one.
    EXPECT_EQ(Utils::clampi(5, 10, 0), 10);
    EXPECT_EQ(Utils::clampi(-5, 10, 0), 10);
    EXPECT_EQ(Utils::clampi(5, 0, 10), 5);
    EXPECT_EQ(Utils::clampi(15, 0, 10), 10);
    EXPECT_DOUBLE_EQ(Utils::clamp(2.5, 0, 1), 1);
    EXPECT_DOUBLE_EQ(Utils::clamp(-2.5, 0, 1), 0);
}

TEST(UtilsArithmetic, SignFractAndMod) {
    // The bound belongs to the zero range: 0.5 with an epsilon of 0.5 is 0. Left out, epsilon is
    // 0, and even 1e-9 has a sign.
    EXPECT_EQ(Utils::sign(0.5, 0.5), 0);
    EXPECT_EQ(Utils::sign(-0.5, 0.5), 0);
    EXPECT_EQ(Utils::sign(1e-9), 1);
    EXPECT_EQ(Utils::sign(-1e-9), -1);
    EXPECT_EQ(Utils::sign(0), 0);
    EXPECT_DOUBLE_EQ(Utils::fract(2.25), 0.25);
    // Counted from the floor and not from the truncated value: -2.25 - (-3) = 0.75, so the result
    // is not negative.
    EXPECT_DOUBLE_EQ(Utils::fract(-2.25), 0.75);
    EXPECT_DOUBLE_EQ(Utils::mod(-1, 360), 359);
    EXPECT_DOUBLE_EQ(Utils::mod(370, 360), 10);
    // The result takes the sign of the divisor: 5 / -3 is floored to -2, and 5 - (-2 * -3) = -1.
    // With 360 as the divisor, -1 becomes 359.
    EXPECT_DOUBLE_EQ(Utils::mod(5, -3), -1);
    EXPECT_DOUBLE_EQ(Utils::interp(2, 4, 0.25), 2.5);
}

// The result is the second angle moved by whole turns until it lies within half a turn of the
// first, not the difference of the two. From 0.1 the angle 6.2 is 6.1 away, but 6.2 - 2 * pi =
// -0.0832 is just 0.183 away. From 7 the angle 0 becomes 2 * pi, about 0.72 away. A distance of
// exactly pi is left as it is.
TEST(UtilsArithmetic, AnglesTakeTheShortWayRound) {
    const double pi = std::numbers::pi;
    EXPECT_NEAR(Utils::getAngle(0.1, 6.2), 6.2 - 2 * pi, 1e-12);
    EXPECT_NEAR(Utils::getAngle(0.1, 6.2), -0.0832, 1e-4);
    EXPECT_DOUBLE_EQ(Utils::getAngle(7, 0), 2 * pi);
    EXPECT_DOUBLE_EQ(Utils::getAngle(0, pi), pi);
    EXPECT_NEAR(Utils::getAngle(-3, 3), 3 - 2 * pi, 1e-12);
    EXPECT_DOUBLE_EQ(Utils::toRadians(180), pi);
    EXPECT_DOUBLE_EQ(Utils::toDegrees(pi / 2), 90);
}

TEST(UtilsArithmetic, Smoothstep) {
    EXPECT_DOUBLE_EQ(Utils::smoothstep(0, 1, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(Utils::smoothstep(0, 1, -1), 0);
    EXPECT_DOUBLE_EQ(Utils::smoothstep(0, 1, 2), 1);
    // With t = 0.25 the curve t * t * (3 - 2 * t) gives 0.0625 * 2.5 = 0.15625.
    EXPECT_DOUBLE_EQ(Utils::smoothstep(0, 1, 0.25), 0.15625);
    // Equal edges: an infinite or NaN quotient.
    EXPECT_DOUBLE_EQ(Utils::smoothstep(1, 1, 2), 1);
    // Here the quotient is 0 / 0, a NaN that has to end as 0. The line above divides 1 by 0 and is
    // limited to 1; the line below gets minus infinity and is limited to 0.
    EXPECT_DOUBLE_EQ(Utils::smoothstep(1, 1, 1), 0);
    EXPECT_DOUBLE_EQ(Utils::smoothstep(1, 1, 0), 0);
}

TEST(UtilsArithmetic, Luminance) {
    EXPECT_DOUBLE_EQ(Utils::luminance(1, 1, 1), 0.587 + 0.299 + 0.114);
    EXPECT_DOUBLE_EQ(Utils::luminancei(0xFF0000), 0.299);
    EXPECT_DOUBLE_EQ(Utils::luminancei(0x00FF00), 0.587);
    // The top byte is set as well but adds nothing: just the blue weight remains.
    EXPECT_DOUBLE_EQ(Utils::luminancei(static_cast<int32_t>(0xFF0000FF)), 0.114);
}

// ---- conversions ----

TEST(UtilsConversions, SignedAndUnsigned) {
    // Eight bits are kept and read with a sign: 200 - 256 = -56. Of 300, which is 0x12C, the low
    // byte 0x2C remains, hence 44.
    EXPECT_EQ(Utils::toSigned8(200), -56);
    EXPECT_EQ(Utils::toSigned8(300), 44);
    EXPECT_EQ(Utils::toSigned8(100), 100);
    EXPECT_EQ(Utils::toSigned16(40000), -25536);
    // The result is a double because the values from 2^31 up do not fit into int32_t; -1 becomes
    // 2^32 - 1.
    EXPECT_DOUBLE_EQ(Utils::toUnsigned32(-1), 4294967295.0);
    EXPECT_DOUBLE_EQ(Utils::toUnsigned32(kMin), 2147483648.0);
    EXPECT_DOUBLE_EQ(Utils::toUnsigned32(7), 7);
}

TEST(UtilsConversions, FloatToIntKeepsTheLow32Bits) {
    EXPECT_EQ(Utils::toInt(-2.9), -2);
    EXPECT_EQ(Utils::toInt(2147483648.0), kMin);
    // The fraction goes first and the high bits after it: 4294967297.5 becomes 2^32 + 1, whose low
    // 32 bits are 1.
    EXPECT_EQ(Utils::toInt(4294967297.5), 1);
    EXPECT_EQ(Utils::toInt(-4294967297.0), -1);
    // NaN, infinity and numbers far too large for a 64-bit integer have no low bits to keep; they
    // give kMin.
    EXPECT_EQ(Utils::toInt(std::nan("")), kMin);
    EXPECT_EQ(Utils::toInt(1e300), kMin);
    EXPECT_EQ(Utils::toInt(-INFINITY), kMin);
}

// The offset 536887296 is 16384 * 32768 + 16384, which moves the lowest pair, -16384 and -16384,
// to index 0 and the highest to 2^30 - 1. Each coordinate has 32768 values. By the same sum an x
// of 16384 with y = 0 would give the index of x = -16384 with y = 1, so the round trip holds just
// for -16384 to 16383.
TEST(UtilsConversions, PackedCoordinatesRoundTrip) {
    EXPECT_EQ(Utils::getIdx(-16384, -16384), 0);
    EXPECT_EQ(Utils::getIdx(16383, 16383), (1 << 30) - 1);
    EXPECT_EQ(Utils::getIdx(1, 2), 1 + 32768 * 2 + 536887296);
    // Opposite corners and mixed signs, where a negative x must not be taken for a lower y, nor a
    // negative y change x.
    for (auto [x, y] : {std::pair{-3, 7}, {0, 0}, {-16384, 16383}, {16383, -16384}, {5, -1}}) {
        const int32_t idx = Utils::getIdx(x, y);
        EXPECT_EQ(Utils::getX(idx), x) << x << "," << y;
        EXPECT_EQ(Utils::getY(idx), y) << x << "," << y;
    }
}

// ---- arrays ----

rt::Dynamic keyed(double key) {
    auto o = rt::make<rt::AnonObj>();
    o->set("k", rt::Dynamic(key));
    return rt::Dynamic(o);
}

// The searches expect ascending keys and nothing here sorts them, so the caller has to list them
// in order.
rt::Ref<rt::ArrayObj> keyedArray(std::initializer_list<double> keys) {
    std::vector<rt::Dynamic> items;
    for (double k : keys) items.push_back(keyed(k));
    return rt::makeArray(std::move(items));
}

TEST(UtilsArrays, ContainsUsesValueEquality) {
    auto a = rt::makeArray({rt::Dynamic(1.0), rt::Dynamic("text"), rt::Dynamic()});
    // The integer 1 finds the float 1.0, and null finds null. The text in the next line is put
    // together at run time, so it has to match by content and not by address.
    EXPECT_TRUE(Utils::contains(rt::Dynamic(1), a.get()));
    EXPECT_TRUE(Utils::contains(rt::Dynamic(std::string("te") + "xt"), a.get()));
    EXPECT_TRUE(Utils::contains(rt::Dynamic(), a.get()));
    EXPECT_FALSE(Utils::contains(rt::Dynamic(2), a.get()));
    EXPECT_FALSE(Utils::contains(rt::Dynamic(1), rt::makeArray({}).get()));
    EXPECT_THROW(Utils::contains(rt::Dynamic(1), nullptr), rt::ScriptException);
}

TEST(UtilsArrays, ContainsSurvivesAnElementWhoseTextGrowsTheArray) {
    // Comparing a text with an object runs the object's toString, which here refills the
    // array (moving its storage) while the search is still walking it.
    auto a = rt::makeArray({});
    auto grower = rt::make<rt::AnonObj>();
    grower->set("toString", rt::makeFunction(
                                [a](std::span<const rt::Dynamic>) {
                                    for (int i = 0; i < 64; ++i) a->items.emplace_back(i);
                                    return rt::Dynamic("grown");
                                },
                                0));
    // The growing element comes first, so the search has to go on after the storage has moved.
    // None of the added numbers reads as "absent", hence the false result.
    a->items = {rt::Dynamic(grower), rt::Dynamic(1)};
    EXPECT_FALSE(Utils::contains(rt::Dynamic("absent"), a.get()));
    // The array holds the object, the object its function and the function the array. Taking the
    // member out breaks this ring, whose references would otherwise keep one another alive.
    grower->set("toString", rt::Dynamic());
}

TEST(UtilsArrays, ClearEmptiesTheSharedArray) {
    auto a = ints({1, 2, 3});
    rt::Ref<rt::ArrayObj> other = a;
    // Emptied in place: the second reference sees the change because both name one array object.
    Utils::clear(a.get());
    EXPECT_TRUE(other->items.empty());
}

// findLeftmost counts the keys below the value, which is also where the value could be inserted;
// findRightmost is the number of keys not above it, minus one. For 2 in {1, 2, 2, 3} they enclose
// the run from 1 to 2. For the absent 2.5 they give 3 and 2, so a left result greater than the
// right one means not found. The results run from 0 to the length and from -1 to the length minus
// 1, so either can lie outside the array.
TEST(UtilsArrays, BinarySearchesByNamedField) {
    auto empty = keyedArray({});
    EXPECT_EQ(Utils::findLeftmost(empty.get(), "k", 2), 0);
    EXPECT_EQ(Utils::findRightmost(empty.get(), "k", 2), -1);
    auto a = keyedArray({1, 2, 2, 3});
    struct Case {
        double value;
        int32_t left, right;
    };
    for (const auto& c : {Case{2, 1, 2}, Case{2.5, 3, 2}, Case{0, 0, -1}, Case{9, 4, 3}, Case{1, 0, 0}}) {
        EXPECT_EQ(Utils::findLeftmost(a.get(), "k", c.value), c.left) << c.value;
        EXPECT_EQ(Utils::findRightmost(a.get(), "k", c.value), c.right) << c.value;
    }
}

TEST(UtilsArrays, MissingKeysCountAsNotLessAndNotGreater) {
    // An element without the member stops the lower bound and lets the upper bound pass.
    auto a = rt::makeArray({keyed(1), rt::Dynamic(), keyed(3)});
    // The null at index 1 behaves as if its key were 2: both searches settle on it.
    EXPECT_EQ(Utils::findLeftmost(a.get(), "k", 2), 1);
    EXPECT_EQ(Utils::findRightmost(a.get(), "k", 2), 1);
}

TEST(UtilsArrays, InsertSortedGoesBeforeEqualKeys) {
    auto a = keyedArray({1, 2, 2, 3});
    const rt::Dynamic item = keyed(2);
    Utils::insertSorted(a.get(), "k", item);
    ASSERT_EQ(a->items.size(), 5u);
    // Three elements now have the key 2, so identity is compared: the new one took index 1, ahead
    // of the older two.
    EXPECT_EQ(a->items[1].asObject(), item.asObject());
    // An item without the member sorts as 0.
    const rt::Dynamic bare(rt::make<rt::AnonObj>());
    // Its key counts as 0, which is below the smallest key 1, and so it goes to the front.
    Utils::insertSorted(a.get(), "k", bare);
    EXPECT_EQ(a->items[0].asObject(), bare.asObject());
}

// ---- weighted draws ----

TEST(UtilsDraws, PdfToCdf) {
    // The weights are replaced by their running sums, 1, 1 + 0 and 1 + 0 + 3, and the total 4 is
    // returned. The original weights are gone from the array afterwards.
    auto w = floats({1, 0, 3});
    EXPECT_DOUBLE_EQ(Utils::pdfToCDF(w.get()), 4);
    EXPECT_EQ(numbers(*w), (std::vector<double>{1, 1, 4}));
    EXPECT_DOUBLE_EQ(Utils::pdfToCDF(floats({}).get()), 0);
}

// The chosen index is the first whose running sum is at least r. With sums 1, 1, 4 an r of exactly
// 1 still picks 0, and 1.01 goes on to 2, since the zero weight at index 1 covers no range. With
// scale set, r is first multiplied by the total: 0.5 * 4 = 2 picks 2. An unscaled r of 5 exceeds
// the total and gives 3, one past the end, which a caller has to expect.
TEST(UtilsDraws, DrawCdfFindsTheBucket) {
    auto cdf = floats({1, 1, 4});
    std::vector<double> native = {1, 1, 4};
    struct Case {
        double r;
        bool scale;
        int32_t index;
    };
    const Case cases[] = {
        {0.5, false, 0}, {1, false, 0},  {1.01, false, 2}, {4, false, 2},
        {5, false, 3},   {0.5, true, 2}, {0, false, 0},    {0.25, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::drawCDF(cdf.get(), c.r, c.scale), c.index) << c.r << " " << c.scale;
        // The overload for plain vectors has to agree with the array version in each case.
        EXPECT_EQ(Utils::drawCDF(native, c.r, c.scale), c.index) << c.r << " " << c.scale;
    }
    // All weights zero: the scaled number is 0 and index 0 is chosen.
    EXPECT_EQ(Utils::drawCDF(floats({0, 0, 0}).get(), 0.7, true), 0);
    // Entry 0 of weight zero still takes a drawn 0.
    EXPECT_EQ(Utils::drawCDF(floats({0, 2}).get(), 0, true), 0);
    // An empty array also gives 0, although there is no entry 0 to read; callers have to check the
    // length themselves.
    EXPECT_EQ(Utils::drawCDF(floats({}).get(), 0.5, true), 0);
}

TEST(UtilsDraws, DrawCdfWithoutANumberDrawsByWeight) {
    auto cdf = floats({1, 1, 4});
    // Four counters for three entries, so that a result of 3 would be counted as an error and not
    // written past the end.
    int counts[4] = {};
    for (int i = 0; i < 4000; ++i) ++counts[Utils::drawCDF(cdf.get())];
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[3], 0);
    // The weights are 1 and 3, so about 1000 and 3000 draws are expected; the wide gap keeps a
    // random run from failing by chance.
    EXPECT_GT(counts[2], counts[0]);
}

// The weight at an index is its sum minus the sum before it, and this is subtracted from that
// entry and all later ones. In {1, 3, 6} index 1 weighs 2, leaving {1, 1, 4}; index 0 has no
// predecessor and weighs 1, leaving {0, 2, 5}. The entry stays with weight zero, so the other
// indices remain valid.
TEST(UtilsDraws, RemoveCdfTakesTheWeightOut) {
    auto a = floats({1, 3, 6});
    Utils::removeCDF(a.get(), 1);
    EXPECT_EQ(numbers(*a), (std::vector<double>{1, 1, 4}));
    auto b = floats({1, 3, 6});
    Utils::removeCDF(b.get(), 0);
    EXPECT_EQ(numbers(*b), (std::vector<double>{0, 2, 5}));
    // An index at the length or below zero changes nothing.
    Utils::removeCDF(b.get(), 3);
    Utils::removeCDF(b.get(), -1);
    EXPECT_EQ(numbers(*b), (std::vector<double>{0, 2, 5}));
    std::vector<double> native = {1, 3, 6};
    Utils::removeCDF(native, 1);
    EXPECT_EQ(native, (std::vector<double>{1, 1, 4}));
}

// ---- shuffles ----

TEST(UtilsShuffles, ShuffleWithAFixedSource) {
    FixedRandom zero{{0}};
    auto a = ints({1, 2, 3, 4});
    // The walk goes from the last element down, and each draw of 0 swaps with the front: 4 2 3 1,
    // then 3 2 4 1, then 2 3 4 1. That takes three draws for four elements.
    Utils::shuffle(a.get(), zero.fn());
    EXPECT_EQ(numbers(*a), (std::vector<double>{2, 3, 4, 1}));
    EXPECT_EQ(zero.calls, 3);

    FixedRandom high{{0.999}};
    auto b = ints({1, 2, 3, 4});
    // Close to 1 each draw picks the element itself: 0.999 * 4 is cut to 3, 0.999 * 3 to 2 and
    // 0.999 * 2 to 1.
    Utils::shuffle(b.get(), high.fn());
    EXPECT_EQ(numbers(*b), (std::vector<double>{1, 2, 3, 4}));

    // No call for one element, so a null random function is never reached.
    auto one = ints({1});
    Utils::shuffle(one.get(), rt::Dynamic());
    EXPECT_THROW(Utils::shuffle(ints({1, 2}).get(), rt::Dynamic()), rt::ScriptException);
}

// A script can supply its own random function, so results outside 0 to 1 must not become an index
// outside the array. Unlimited, 1.0 would give the length itself and -3 a negative index.
TEST(UtilsShuffles, ARandomFunctionOutOfRangeStaysInsideTheArray) {
    for (double bad : {1.0, 7.0, -3.0, std::nan("")}) {
        FixedRandom r{{bad}};
        auto a = ints({1, 2, 3, 4});
        Utils::shuffle(a.get(), r.fn());
        auto sorted = numbers(*a);
        // Sorting shows that no element was lost or doubled; which order the shuffle gave is left
        // open.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<double>{1, 2, 3, 4})) << bad;
        auto b = ints({1, 2, 3, 4, 5});
        Utils::shuffleN(b.get(), 2, r.fn());
        EXPECT_EQ(b->items.size(), 5u);
    }
}

TEST(UtilsShuffles, ShuffleNMovesWholeBlocks) {
    FixedRandom zero{{0}};
    auto a = ints({1, 2, 3, 4, 5});
    // Length 2 makes the blocks 1 2 and 3 4, and the one draw swaps them. The 5 fills no whole
    // block and keeps its place.
    Utils::shuffleN(a.get(), 2, zero.fn());
    EXPECT_EQ(numbers(*a), (std::vector<double>{3, 4, 1, 2, 5}));
    EXPECT_EQ(zero.calls, 1);
    // A block length of 0 or below does nothing.
    for (int32_t n : {0, -2}) {
        auto b = ints({1, 2, 3});
        Utils::shuffleN(b.get(), n, zero.fn());
        EXPECT_EQ(numbers(*b), (std::vector<double>{1, 2, 3}));
    }
}

// ---- hash-like numbers and deviates ----

TEST(UtilsRandom, FrandIsAFunctionOfItsCoordinates) {
    EXPECT_DOUBLE_EQ(Utils::frand(0), 0);
    EXPECT_DOUBLE_EQ(Utils::frand2(3, 4), Utils::frand2(3, 4));
    // Each coordinate has its own factor, so swapping two of them gives another number.
    EXPECT_NE(Utils::frand2(3, 4), Utils::frand2(4, 3));
    for (double v : {Utils::frand(1.5), Utils::frand2(-3, 4), Utils::frand3(1, 2, 3), Utils::frand4(1, 2, 3, 4)}) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1);
    }
    // The formula written out: a large multiple of a sine, less its floor. Using the floor keeps
    // the result at 0 or above when the sine is negative.
    const double s = std::sin(1.0 * Utils::RAND_X + 2.0 * Utils::RAND_Y) * Utils::RAND_SCALAR;
    EXPECT_DOUBLE_EQ(Utils::frand2(1, 2), s - std::floor(s));
}

// A pair of deviates comes from one accepted pair of draws. The draws 0.75 and 0.25 are stretched
// to 0.5 and -0.5, the squares add up to 0.5, and both are multiplied by m, about 1.665. The first
// call returns one deviate and stores the other; the second returns the stored one without
// drawing, so calls stays at 2. NaN in nextGaussian means that nothing is stored, which is why the
// test begins by setting it.
TEST(UtilsRandom, GaussianKeepsTheSecondDeviate) {
    Utils::nextGaussian = std::nan("");
    FixedRandom r{{0.75, 0.25}};
    const double m = std::sqrt(-2 * std::log(0.5) / 0.5);
    EXPECT_DOUBLE_EQ(Utils::getGaussian(r.fn()), 0.5 * m);
    EXPECT_EQ(r.calls, 2);
    EXPECT_DOUBLE_EQ(Utils::nextGaussian, -0.5 * m);
    EXPECT_DOUBLE_EQ(Utils::getGaussian(r.fn()), -0.5 * m);
    EXPECT_EQ(r.calls, 2);
    EXPECT_TRUE(std::isnan(Utils::nextGaussian));
}

TEST(UtilsRandom, GaussianPairRetriesOutsideTheCircleAndAtItsCentre) {
    // (1, 1) is outside, (0.5, 0.5) the centre; then 0.75, 0.25.
    FixedRandom r{{0.99, 0.99, 0.5, 0.5, 0.75, 0.25}};
    // The first pair has a square sum of about 1.92, above 1. The second has 0, for which the
    // logarithm and the division have no usable result. With the third pair this makes six calls.
    const rt::Dynamic pair = Utils::getGaussian2(r.fn());
    auto* o = pair.as<rt::AnonObj>();
    ASSERT_NE(o, nullptr);
    const double m = std::sqrt(-2 * std::log(0.5) / 0.5);
    EXPECT_DOUBLE_EQ(rt::toNumber(o->get("first")), 0.5 * m);
    EXPECT_DOUBLE_EQ(rt::toNumber(o->get("second")), -0.5 * m);
    EXPECT_EQ(r.calls, 6);
}

TEST(UtilsRandom, TheGeneralSourceStaysInTheUnitInterval) {
    for (int i = 0; i < 1000; ++i) {
        const double v = rt::toNumber(rt::call(Utils::generalRandomFunction(), {}));
        ASSERT_GE(v, 0);
        // 1 itself is excluded, so that a draw times a length, cut to an integer, stays below the
        // length.
        ASSERT_LT(v, 1);
    }
}

// ---- number texts ----

TEST(UtilsTexts, ExactFormatterTexts) {
    // addCommas rounds to two decimals and leaves them out when both are zero: 999.999 becomes
    // 1,000 and 0.5 becomes 0.50. The sign is kept even when the number rounds to nothing, hence
    // -0.
    struct Case {
        rt::String text;
        const char* expected;
    };
    // digits4 cuts the tenths and does not round them: 99960 / 1000 is 99.96 and reads 99.9.
    // largeNumberFormat still writes 1500 in full but 2000 as 2K, and 999999 reads 1000K because M
    // begins at a full million. It writes -5000 in full, while largeNumberFormat2 treats both
    // signs alike and changes to K from a million on.
    const Case cases[] = {
        {Utils::addCommas(1234567.891), "1,234,567.89"},
        {Utils::addCommas(0.5), "0.50"},
        {Utils::addCommas(0.05), "0.05"},
        {Utils::addCommas(12), "12"},
        {Utils::addCommas(999.999), "1,000"},
        {Utils::addCommas(100000), "100,000"},
        {Utils::addCommas(-1234.5), "-1,234.50"},
        {Utils::addCommas(-0.004), "-0"},
        {Utils::addCommas(123), "123"},
        {Utils::addCommas(1234), "1,234"},
        {Utils::digits4(1234, 100), "12.3"},
        {Utils::digits4(1200, 100), "12"},
        {Utils::digits4(12345, 100), "123"},
        {Utils::digits4(99960, 1000), "99.9"},
        {Utils::largeNumberFormat(999), "999"},
        {Utils::largeNumberFormat(1500), "1500"},
        {Utils::largeNumberFormat(2000), "2K"},
        {Utils::largeNumberFormat(12345), "12.3K"},
        {Utils::largeNumberFormat(123456), "123K"},
        {Utils::largeNumberFormat(999999), "1000K"},
        {Utils::largeNumberFormat(1000000), "1M"},
        {Utils::largeNumberFormat(1250000), "1.2M"},
        {Utils::largeNumberFormat(-5000), "-5000"},
        {Utils::largeNumberFormat2(999999), "999,999"},
        {Utils::largeNumberFormat2(1000000), "1,000K"},
        {Utils::largeNumberFormat2(1234567.8), "1,235K"},
        {Utils::largeNumberFormat2(-1234567.8), "-1,235K"},
        {Utils::oneDecimal(3.14), "3.1"},
        {Utils::oneDecimal(3.0), "3"},
        {Utils::oneDecimal(0.05), "0.1"},
        {Utils::oneDecimal(0.04), "0"},
        {Utils::oneDecimal(2.96), "3"},
        {Utils::twoDigits(5), "05"},
        {Utils::twoDigits(0), "00"},
        {Utils::twoDigits(123), "123"},
    };
    // oneDecimal rounds, unlike digits4: 2.96 becomes 3, with the zero decimal left out. twoDigits
    // pads to two places and leaves longer numbers whole.
    for (const auto& c : cases) EXPECT_EQ(c.text.view(), c.expected);
}

TEST(UtilsTexts, OutOfRangeInputDoesNotBreakTheFormatters) {
    // Amounts of 2^31 and more do not format correctly, but they must format safely.
    for (double x : {3e9, -3e9, 1e300, std::nan(""), double(INFINITY)}) {
        EXPECT_FALSE(Utils::addCommas(x).isNull());
        EXPECT_FALSE(Utils::oneDecimal(x).isNull());
        EXPECT_FALSE(Utils::largeNumberFormat2(x).isNull());
    }
    // Neither division has an int32_t result: the first divides by zero, and the quotient of the
    // second, 2^31, is one too large.
    EXPECT_FALSE(Utils::digits4(5, 0).isNull());
    EXPECT_FALSE(Utils::digits4(kMin, -1).isNull());
}

// ---- colours ----

TEST(UtilsColours, ChannelBytes) {
    EXPECT_DOUBLE_EQ(Utils::getColor(0xFF8000, Utils::RED), 1.0);
    // The constants are shift counts, 16 for RED, and the byte found there is divided by 255: 0x80
    // is 128 / 255, about 0.502.
    EXPECT_NEAR(Utils::getColor(0xFF8000, Utils::GREEN), 0.502, 1e-3);
    EXPECT_DOUBLE_EQ(Utils::getColor(0xFF8000, Utils::BLUE), 0);
    // The sign bit is set here, so the shifted value has to be masked to one byte before the
    // division.
    EXPECT_DOUBLE_EQ(Utils::getColor(static_cast<int32_t>(0x80000000), Utils::ALPHA), 128 / 255.0);
    EXPECT_EQ(Utils::setColor(0, Utils::GREEN, 1.0), 0x00FF00);
    // The new byte is merged into the old bits and does not replace them: writing 0 leaves
    // 0x000100 as it was. Setting a channel to a given value needs that channel to be zero first.
    EXPECT_EQ(Utils::setColor(0x000100, Utils::GREEN, 0.0), 0x000100);
    EXPECT_EQ(Utils::setColor(0, Utils::ALPHA, 1.0), static_cast<int32_t>(0xFF000000));
    // Out of range wraps within the byte and touches no other channel.
    EXPECT_EQ(Utils::setColor(0, Utils::RED, 2.0), 0xFE0000);
    // -1 * 255 has the low byte 0x01, just as 2 * 255 = 510 = 0x1FE has 0xFE in the line above.
    EXPECT_EQ(Utils::setColor(0, Utils::RED, -1.0), 0x010000);
}

// Out-of-range input is limited, not wrapped: a hue of -30 gives the red of 0 where a wrapped 330
// would not, and 720 counts as 360. Saturation 5 and value 2 both count as 1. Channels are
// rounded: at hue 30 green is 0.5 * 255 = 127.5, written as 0x80. At hue 200, a third of the way
// from 180 to 240, green is 2/3 * 255 = 170 = 0xAA. With no saturation the hue plays no part.
TEST(UtilsColours, HsvToRgb) {
    struct Case {
        double h, s, v;
        int32_t rgb;
    };
    const Case cases[] = {
        {0, 1, 1, 0xFF0000},   {120, 1, 1, 0x00FF00},  {240, 1, 1, 0x0000FF},   {360, 1, 1, 0xFF0000},
        {30, 1, 1, 0xFF8000},  {77, 0, 0.5, 0x808080}, {300, 0, 0.5, 0x808080}, {0, 0, 2, 0xFFFFFF},
        {0, 0, -1, 0},         {200, 1, 2, 0x00AAFF},  {200, 1, -1, 0},         {-30, 1, 1, 0xFF0000},
        {720, 1, 1, 0xFF0000}, {60, 5, 1, 0xFFFF00},   {180, 0.5, 1, 0x80FFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::HSVtoRGB(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
    // NaN passes no range comparison, so it needs an answer of its own, which is black.
    EXPECT_EQ(Utils::HSVtoRGB(std::nan(""), 1, 1), 0);
}

// ---- error printers ----

class TraceCapture : public ::testing::Test {
protected:
    void SetUp() override {
        TraceOutput::set(rt::makeFunction(
            [this](std::span<const rt::Dynamic> args) {
                values.push_back(args[0]);
                positions.push_back(args[1]);
                return rt::Dynamic();
            },
            2));
    }
    // Restores the output alone; a test that also sets a call stack source has to clear it itself.
    void TearDown() override { TraceOutput::set(rt::Dynamic()); }

    // at() raises on a missing entry, so a trace that did not arrive fails the test instead of
    // reading past the vector.
    std::string field(size_t i, const char* name) {
        return rt::toText(positions.at(i).as<rt::AnonObj>()->get(name)).str();
    }

    std::vector<rt::Dynamic> values, positions;
};

TEST_F(TraceCapture, PrintExceptionTraceWritesTheValueAndTheRecordedStack) {
    try {
        throw rt::ScriptException(rt::Dynamic("bad thing"), {"Foo.bar (foo.hx line 3)", "a C function"});
    } catch (const rt::ScriptException& e) {
        // Only the value is passed on. The stack comes from the exception being handled, so the
        // call has to stand inside the catch block.
        Utils::printExceptionTrace(e.value());
    }
    ASSERT_EQ(values.size(), 1u);
    // Value and stack arrive as one trace, with one line for each stack entry in the recorded
    // order.
    EXPECT_EQ(rt::toText(values[0]).view(), "bad thing\nCalled from Foo.bar (foo.hx line 3)\nCalled from a C function");
    EXPECT_EQ(field(0, "className"), "com.brellwick.quonda.common.Utils");
    EXPECT_EQ(field(0, "methodName"), "printExceptionTrace");
}

TEST_F(TraceCapture, PrintStackTraceWritesTheCurrentStack) {
    TraceOutput::setCallStackSource([] { return std::vector<std::string>{"A.b (a.hx line 2)", "a.hx line 9"}; });
    Utils::printStackTrace(rt::Dynamic());
    TraceOutput::setCallStackSource(nullptr);
    // Outside a handler there is no exception stack to print.
    Utils::printExceptionTrace(rt::Dynamic(42));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(rt::toText(values[0]).view(), "null\nCalled from A.b (a.hx line 2)\nCalled from a.hx line 9");
    EXPECT_EQ(rt::toText(values[1]).view(), "42");
    EXPECT_EQ(field(0, "methodName"), "printStackTrace");
    EXPECT_EQ(field(0, "className"), "com.brellwick.quonda.common.Utils");
    // The position names the printer itself, not the code that called it.
    EXPECT_EQ(field(0, "fileName"), "quonda/common/Utils.cpp");
}

}  // namespace
}  // namespace quonda::common

namespace quonda::common {
namespace {

// ---- reflection ----

class UtilsByName : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so registerClasses has to bear being called
    // repeatedly.
    void SetUp() override {
        registerClasses();
        info = rt::ClassRegistry::find("com.brellwick.quonda.common.Utils");
        // A fatal failure here returns before info is used, and GoogleTest then skips the test
        // body.
        ASSERT_NE(info, nullptr);
        cls = info->classValue();
    }
    // Looks the function up as a member of the class value and calls it with a null receiver, the
    // way a script would reach a static function. The arguments pass as Dynamic values, so the
    // conversions of the registered function are tested too.
    rt::Dynamic call(const char* name, std::vector<rt::Dynamic> args) {
        return rt::callFunction(rt::Dynamic(), rt::readMember(cls, name, true), args);
    }

    const rt::ClassInfo* info = nullptr;
    rt::Dynamic cls;
};

TEST_F(UtilsByName, ListsEveryStaticMemberInOrder) {
    // The order is compared as well, so a static member that is added, renamed or moved has to be
    // changed here too. Variables and constants stand in the list among the functions.
    const std::vector<std::string> expected = {"numberOfOnes",
                                               "MultiplyDeBruijnBitPosition",
                                               "numberOfTrailingZeros",
                                               "numberOfLeadingZeros",
                                               "nearestPowerOf2",
                                               "abs",
                                               "min",
                                               "max",
                                               "sign",
                                               "fract",
                                               "clampi",
                                               "clamp",
                                               "interp",
                                               "mod",
                                               "getAngle",
                                               "smoothstep",
                                               "toRadians",
                                               "toDegrees",
                                               "luminance",
                                               "luminancei",
                                               "pow2",
                                               "log2floor",
                                               "log2ceil",
                                               "contains",
                                               "drawCDF",
                                               "removeCDF",
                                               "pdfToCDF",
                                               "shuffle",
                                               "shuffleN",
                                               "findLeftmost",
                                               "findRightmost",
                                               "insertSorted",
                                               "addCommas",
                                               "digits4",
                                               "largeNumberFormat",
                                               "largeNumberFormat2",
                                               "oneDecimal",
                                               "twoDigits",
                                               "toSigned8",
                                               "toSigned16",
                                               "toUnsigned32",
                                               "RED",
                                               "GREEN",
                                               "BLUE",
                                               "ALPHA",
                                               "getColor",
                                               "setColor",
                                               "printStackTrace",
                                               "printExceptionTrace",
                                               "RAND_X",
                                               "RAND_Y",
                                               "RAND_Z",
                                               "RAND_W",
                                               "RAND_SCALAR",
                                               "frand",
                                               "frand2",
                                               "frand3",
                                               "frand4",
                                               "nextGaussian",
                                               "getGaussian",
                                               "getGaussian2",
                                               "clear",
                                               "WIDTH",
                                               "OFF",
                                               "getIdx",
                                               "getX",
                                               "getY",
                                               "HSVtoRGB"};
    std::vector<std::string> names;
    for (const rt::MemberInfo* m : info->ownMembers()) names.push_back(m->name);
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(info->canConstruct());
}

TEST_F(UtilsByName, FunctionsConvertTheirArguments) {
    EXPECT_EQ(rt::toInt(call("abs", {rt::Dynamic(-5)})), 5);
    // A left-out or null epsilon is 0; a float into an integer is truncated.
    EXPECT_EQ(rt::toInt(call("sign", {rt::Dynamic(1e-9)})), 1);
    EXPECT_EQ(rt::toInt(call("sign", {rt::Dynamic(1e-9), rt::Dynamic()})), 1);
    // 7.9 becomes 7, the null lower bound becomes 0, and 7 is then limited to 5.
    EXPECT_EQ(rt::toInt(call("clampi", {rt::Dynamic(7.9), rt::Dynamic(), rt::Dynamic(5)})), 5);
    EXPECT_EQ(call("addCommas", {rt::Dynamic(1234.5)}).stringView(), "1,234.50");
    auto cdf = floats({1, 1, 4});
    // The third argument decides: unscaled, 0.5 lies within the first sum and gives 0. Left out,
    // it counts as true, and 0.5 * 4 = 2 gives 2.
    EXPECT_EQ(rt::toInt(call("drawCDF", {rt::Dynamic(cdf), rt::Dynamic(0.5), rt::Dynamic(false)})), 0);
    EXPECT_EQ(rt::toInt(call("drawCDF", {rt::Dynamic(cdf), rt::Dynamic(0.5)})), 2);
    const int32_t drawn = rt::toInt(call("drawCDF", {rt::Dynamic(cdf)}));
    // Without a number the draw is random, so both entries with a weight are accepted; index 1 has
    // none.
    EXPECT_TRUE(drawn == 0 || drawn == 2) << drawn;
    // A value that is no array reaches the helper as null.
    EXPECT_THROW(call("clear", {rt::Dynamic("not an array")}), rt::ScriptException);
}

TEST_F(UtilsByName, ConstantsAreListedButNotReachable) {
    for (const char* name : {"RED", "ALPHA", "RAND_X", "WIDTH", "OFF"}) {
        EXPECT_TRUE(rt::readMember(cls, name, true).isNull()) << name;
        // The write is dropped without an error, and the following read still gives null.
        rt::writeMember(cls, name, rt::Dynamic(1), true);
        EXPECT_TRUE(rt::readMember(cls, name, true).isNull()) << name;
    }
    EXPECT_EQ(Utils::RED, 16);
}

TEST_F(UtilsByName, TheTwoVariablesAreWritable) {
    rt::writeMember(cls, "nextGaussian", rt::Dynamic(), true);
    // Null turns into the number 0, which is not NaN and therefore counts as a stored deviate. The
    // next call returns it without touching its null random function and leaves NaN behind.
    EXPECT_EQ(Utils::nextGaussian, 0);
    EXPECT_DOUBLE_EQ(Utils::getGaussian(rt::Dynamic()), 0);  // the cached value, no call
    EXPECT_TRUE(std::isnan(rt::toNumber(rt::readMember(cls, "nextGaussian", true))));
    rt::writeMember(cls, "nextGaussian", rt::Dynamic(2.5), true);
    EXPECT_EQ(rt::toNumber(rt::readMember(cls, "nextGaussian", true)), 2.5);
    // Emptied again, or the next Gaussian call anywhere would return 2.5 instead of drawing.
    Utils::nextGaussian = std::nan("");

    const auto saved = Utils::MultiplyDeBruijnBitPosition;
    // The member gives out the table object itself, not a copy, so a script holding it shares it
    // with the native code.
    EXPECT_EQ(rt::readMember(cls, "MultiplyDeBruijnBitPosition", true).asObject(), saved.get());
    rt::writeMember(cls, "MultiplyDeBruijnBitPosition", rt::Dynamic(ints({9})), true);
    // A table written through the registry is used by the native lookup at once: 1 reads entry 0
    // and gets 9.
    EXPECT_EQ(Utils::numberOfTrailingZeros(1), 9);
    Utils::MultiplyDeBruijnBitPosition = saved;
}

}  // namespace
}  // namespace quonda::common
