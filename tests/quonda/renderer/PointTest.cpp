/*
 * Checks Point's arithmetic against small worked numbers. Many cases turn on the fourth component:
 * which results set it to 1, which keep the receiver's, and which calls take it into account. Each
 * case builds its own points with pt, and most compare all four components through expectXYZW, so
 * the cases share no state and can run in any order. Outputs that alias an operand, a zero length,
 * NaN and null operands are covered beside the plain values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quonda/renderer/Point.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using testsupport::expectScriptError;

rt::Ref<Point> pt(double x, double y, double z, double w = 1) {
    return rt::make<Point>(x, y, z, w);
}

void expectXYZW(const Point& p, double x, double y, double z, double w) {
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.z, z);
    EXPECT_DOUBLE_EQ(p.w, w);
}

TEST(Point, DefaultsAndText) {
    auto p = rt::make<Point>();
    expectXYZW(*p, 0, 0, 0, 1);
    EXPECT_EQ(p->toString().str(), "[0,0,0,1]");
    EXPECT_EQ(pt(0.1, 1e20, 2, 1)->toString().str(), "[0.1,1e+20,2,1]");
}

TEST(Point, HashCodeTruncatesTowardZeroAndWraps) {
    struct Case {
        double x, y, z, w;
        int32_t hash;
    };
    // With the other three at 0 the hash is ten times x, cut towards zero: -0.15 gives -1.5 and so
    // -1, where rounding down would give -2. In the wrapping case, 2147483650 less 2^32 is
    // -2147483646.
    const Case cases[] = {
        {1, 2, 3, 1, -7190},
        {0.15, 0, 0, 0, 1},
        {-0.15, 0, 0, 0, -1},
        // 2147483650 does not fit 32 bits: the low 32 bits of the 64-bit value.
        {214748365, 0, 0, 0, -2147483646},
        // No 64-bit truncation exists: the engine-wide rule gives the smallest int.
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, INT32_MIN},
        {1e300, 0, 0, 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pt(c.x, c.y, c.z, c.w)->hashCode(), c.hash) << c.x << "," << c.y << "," << c.z << "," << c.w;
    }
}

TEST(Point, NormalizeReturnsOldLengthAndKeepsW) {
    auto p = pt(3, 4, 0, 7);
    EXPECT_DOUBLE_EQ(p->normalize(), 5);
    expectXYZW(*p, 0.6, 0.8, 0, 7);

    // A zero vector is divided by its length of 0, which makes the components NaN; the returned 0
    // is how a caller can tell.
    auto zero = pt(0, 0, 0, 1);
    EXPECT_EQ(zero->normalize(), 0);
    EXPECT_TRUE(std::isnan(zero->x) && std::isnan(zero->y) && std::isnan(zero->z));
    EXPECT_EQ(zero->w, 1);
}

TEST(Point, DistanceDividesByW) {
    EXPECT_DOUBLE_EQ(Point::distance(pt(2, 0, 0, 2).get(), pt(0, 0, 0, 1).get()), 1);
    EXPECT_DOUBLE_EQ(Point::distanceSq(pt(3, 4, 0).get(), pt(0, 0, 0).get()), 25);
    // Dividing by a w of 0 gives infinity or NaN depending on the numerator, so the test only asks
    // that the result is not finite.
    EXPECT_FALSE(std::isfinite(Point::distance(pt(1, 0, 0, 0).get(), pt(0, 0, 0).get())));
}

TEST(Point, CrossProductSetsWAndAllowsAliasing) {
    auto a = pt(1, 0, 0), b = pt(0, 1, 0);
    auto fresh = a->crossProduct(b.get());
    expectXYZW(*fresh, 0, 0, 1, 1);

    auto out = pt(9, 9, 9, 5);
    auto r = a->crossProduct(b.get(), out.get());
    EXPECT_EQ(r.get(), out.get());
    expectXYZW(*out, 0, 0, 1, 1);

    // Output is one of the operands.
    a->crossProduct(b.get(), a.get());
    // The z of the result is 1 * 1 - 0 * 0, from the old x and y of a. Had x been stored first, as
    // 0, z would come out 0.
    expectXYZW(*a, 0, 0, 1, 1);
}

TEST(Point, ReflectFollowsItsStepOrder) {
    auto v = pt(1, -1, 0), n = pt(0, 1, 0, 1);
    expectXYZW(*Point::reflect(v.get(), n.get()), 1, 1, 0, 1);

    // The normal as output is fine; out's w ends as n's w.
    auto n2 = pt(0, 1, 0, 3);
    auto r = Point::reflect(v.get(), n2.get(), n2.get());
    EXPECT_EQ(r.get(), n2.get());
    expectXYZW(*n2, 1, 1, 0, 3);

    // v as output is overwritten by n before it is read: (0, 0, 0) with n's w.
    Point::reflect(v.get(), n.get(), v.get());
    // A caller who wants v replaced needs a separate output and a copy afterwards.
    expectXYZW(*v, 0, 0, 0, 1);
}

TEST(Point, FuzzyEqualityComparesW) {
    auto a = pt(0, 0, 0, 1), b = pt(0, 0, 0, 0);
    // The comparison is strict: a difference of 0 is not below a tolerance of 0, so here a point
    // does not even equal itself.
    EXPECT_FALSE(a->equalsFuzzy(a.get(), 0));
    EXPECT_FALSE(a->equalsFuzzy(b.get(), 0.5));
    EXPECT_TRUE(a->equalsFuzzy(pt(0.1, 0, 0, 1).get(), 0.5));
}

TEST(Point, EqualsIsExactAndRejectsNonPoints) {
    auto a = pt(1, 2, 3, 4);
    EXPECT_TRUE(a->equals(rt::Dynamic(pt(1, 2, 3, 4))));
    EXPECT_FALSE(a->equals(rt::Dynamic(pt(1, 2, 3, 1))));
    auto nan = pt(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    // The numbers are compared even when both sides are the same object, and NaN equals nothing.
    EXPECT_FALSE(nan->equals(rt::Dynamic(nan)));

    expectScriptError([&] { a->equals(rt::Dynamic(int32_t(3))); }, "Invalid Cast");
    expectScriptError([&] { a->equals(rt::Dynamic()); }, "Null Object Reference");
}

TEST(Point, NewResultsHaveUnitWAndInPlaceKeepsW) {
    auto a = pt(1, 2, 3, 5), b = pt(4, 5, 6, 7);
    expectXYZW(*a->mul(b.get()), 4, 10, 18, 1);
    expectXYZW(*a->add(b.get()), 5, 7, 9, 1);
    expectXYZW(*a->sub(b.get()), -3, -3, -3, 1);
    expectXYZW(*Point::interp(a.get(), b.get(), 0.5), 2.5, 3.5, 4.5, 1);

    auto p = pt(1, 2, 3, 5);
    EXPECT_EQ(p->muleq(b.get()), p.get());
    expectXYZW(*p, 4, 10, 18, 5);
    p->addeq(b.get());
    expectXYZW(*p, 8, 15, 24, 5);
    p->subeq(b.get());
    expectXYZW(*p, 4, 10, 18, 5);
    p->rsubeq(b.get());
    // rsubeq is argument minus receiver: 4 - 4, 5 - 10, 6 - 18.
    expectXYZW(*p, 0, -5, -12, 5);
    p->negate();
    expectXYZW(*p, 0, 5, 12, 5);
    p->scaleBy(2);
    expectXYZW(*p, 0, 10, 24, 5);
    EXPECT_DOUBLE_EQ(p->lengthSquared(), 676);
    EXPECT_DOUBLE_EQ(p->length(), 26);
}

TEST(Point, InterpolationEndsAndOutput) {
    auto a = pt(0, 10, -4), b = pt(2, 20, 4);
    expectXYZW(*Point::interp(a.get(), b.get(), 0), 0, 10, -4, 1);
    expectXYZW(*Point::interp(a.get(), b.get(), 1), 2, 20, 4, 1);
    // t is not clamped: at 2 the result lies as far beyond b as b is from a, for example 10 + 2 *
    // (20 - 10) = 30.
    expectXYZW(*Point::interp(a.get(), b.get(), 2), 4, 30, 12, 1);
    // Output aliasing an operand.
    auto r = Point::interp(a.get(), b.get(), 0.5, a.get());
    EXPECT_EQ(r.get(), a.get());
    expectXYZW(*a, 1, 15, 0, 1);
}

TEST(Point, DotForms) {
    auto a = pt(1, 2, 3), b = pt(4, 5, 6);
    // 4 + 10 + 18; counting the two w of 1 would give 33.
    EXPECT_EQ(Point::dot(a.get(), b.get()), 32);
    EXPECT_EQ(Point::dotv(a.get(), 4, 5, 6), 32);
}

TEST(Point, NullOperandsAreNullObjectReference) {
    auto a = pt(1, 2, 3);
    const char* nor = "Null Object Reference";
    expectScriptError([&] { a->copy(nullptr); }, nor);
    expectScriptError([&] { a->crossProduct(nullptr); }, nor);
    expectScriptError([&] { a->addeq(nullptr); }, nor);
    expectScriptError([&] { a->equalsFuzzy(nullptr, 1); }, nor);
    expectScriptError([&] { Point::distance(a.get(), nullptr); }, nor);
    expectScriptError([&] { Point::reflect(nullptr, a.get()); }, nor);
    expectScriptError([&] { Point::interp(a.get(), nullptr, 0.5); }, nor);
}

}  // namespace
}  // namespace quonda::renderer
