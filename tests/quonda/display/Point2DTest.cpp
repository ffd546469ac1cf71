/*
 * Pins the two point classes, Point2D with doubles and IPoint2D with 32-bit integers, called
 * directly from C++. The tests cover text, hashing, equality and arithmetic at their edges:
 * negative zero, NaN, wrapping and a zero length. They also fix which calls change and return the
 * point itself and which make a new one, since callers chain the former and rely on the latter
 * leaving the operands alone. Null operands and points of the wrong class must raise script
 * errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quonda/display/IPoint2D.h"
#include "quonda/renderer/Point2D.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::display::IPoint2D;
using quonda::renderer::Point2D;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::scriptErrorOf;

TEST(Point2D, TextForms) {
    EXPECT_EQ(rt::make<Point2D>(1.5, -2)->toString().str(), "[1.5,-2]");
    EXPECT_EQ(rt::make<Point2D>(0.1, 1.0)->toString().str(), "[0.1,1]");
    auto z = rt::make<Point2D>();
    // Negating 0.0 yields negative zero, and the text keeps the sign.
    z->negate();
    EXPECT_EQ(z->toString().str(), "[-0,-0]");
    EXPECT_EQ(rt::make<IPoint2D>(3, 4)->toString().str(), "[3,4]");
}

// The hash is x·100 − y·10000 cut to an integer, so 0.015 gives 1 and not 2. Different points may
// collide: (100,1) hashes to 0 just as (0,0) does.
TEST(Point2D, HashCodesTruncateTowardZero) {
    struct Case {
        double x, y;
        int32_t hash;
    } cases[] = {
        {0.015, 0, 1},
        {-0.015, 0, -1},
        {0.5, 0, 50},
        {100, 1, 0},
        {0, 0, 0},
        {0, 1, -10000},
        // Beyond 32 bits the low half of the 64-bit truncation is kept: 2^32 + 54 gives 54.
        {42949673.5, 0, 54},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::make<Point2D>(c.x, c.y)->hashCode(), c.hash) << c.x << "," << c.y;
    // NaN and values too large even for 64 bits don't follow the low-half rule; they give the
    // smallest 32-bit integer.
    EXPECT_EQ(rt::make<Point2D>(std::nan(""), 0)->hashCode(), INT32_MIN);
    EXPECT_EQ(rt::make<Point2D>(1e300, 0)->hashCode(), INT32_MIN);
}

TEST(IPoint2D, HashCodesAndArithmeticWrap) {
    EXPECT_EQ(rt::make<IPoint2D>(1, 0)->hashCode(), 100);
    EXPECT_EQ(rt::make<IPoint2D>(0, 1)->hashCode(), -10000);
    EXPECT_EQ(rt::make<IPoint2D>(100, 1)->hashCode(), 0);
    EXPECT_EQ(rt::make<IPoint2D>(0, 0)->hashCode(), 0);
    // Modulo 2^32, INT32_MAX·100 is -100 and INT32_MIN·10000 is 0.
    EXPECT_EQ(rt::make<IPoint2D>(INT32_MAX, INT32_MIN)->hashCode(), -100);  // wraps, no overflow

    auto p = rt::make<IPoint2D>(2, 3);
    // add and mul take one number here and apply it to both coordinates.
    p->add(1);
    EXPECT_EQ(p->x, 3);
    EXPECT_EQ(p->y, 4);
    p->set(2, 3);
    p->mul(2);
    EXPECT_EQ(p->x, 4);
    EXPECT_EQ(p->y, 6);
    p->set(INT32_MAX, 0);
    p->add(1);
    EXPECT_EQ(p->x, INT32_MIN);
    auto c = p->copy();
    EXPECT_NE(c.get(), p.get());
    EXPECT_TRUE(c->equals(rt::Dynamic(p)));
}

TEST(Point2D, NormalizeReturnsTheOldLength) {
    auto p = rt::make<Point2D>(3, 4);
    EXPECT_EQ(p->lengthSquared(), 25);
    EXPECT_EQ(p->length(), 5);
    // The return value is the length before scaling, and it's the caller's only way to learn that
    // length afterwards.
    EXPECT_EQ(p->normalize(), 5);
    EXPECT_DOUBLE_EQ(p->x, 0.6);
    EXPECT_DOUBLE_EQ(p->y, 0.8);
    auto z = rt::make<Point2D>(0, 0);
    // A zero vector isn't left alone: 0/0 makes both coordinates NaN, so a caller that may hold
    // one has to check for a returned 0.
    EXPECT_EQ(z->normalize(), 0);
    EXPECT_TRUE(std::isnan(z->x));
    EXPECT_TRUE(std::isnan(z->y));
}

TEST(Point2D, EqualityExactFuzzyAndCast) {
    auto a = rt::make<Point2D>(1, 2);
    EXPECT_TRUE(a->equals(rt::Dynamic(rt::make<Point2D>(1, 2))));
    EXPECT_FALSE(a->equals(rt::Dynamic(rt::make<Point2D>(1, 2.5))));
    // The two zeros compare equal although their texts differ.
    EXPECT_TRUE(rt::make<Point2D>(0.0, 0)->equals(rt::Dynamic(rt::make<Point2D>(-0.0, 0))));
    auto n = rt::make<Point2D>(std::nan(""), 0);
    // Even the same object is unequal to itself when a coordinate is NaN; there is no shortcut for
    // identical references.
    EXPECT_FALSE(n->equals(rt::Dynamic(n)));

    auto b = rt::make<Point2D>(1.5, 2);
    EXPECT_FALSE(a->equalsFuzzy(b.get(), 0.5));  // difference exactly epsilon
    EXPECT_TRUE(a->equalsFuzzy(b.get(), 0.50001));
    // The difference must be strictly below epsilon, so with 0 not even the point itself matches.
    EXPECT_FALSE(a->equalsFuzzy(a.get(), 0));

    // The class is checked, not the numbers: (1,2) in the other point class is an error in both
    // directions. Null raises a different error from a wrong type.
    EXPECT_EQ(scriptErrorOf([&] { a->equals(rt::Dynamic(rt::make<IPoint2D>(1, 2))); }), "Invalid Cast");
    EXPECT_EQ(scriptErrorOf([&] { rt::make<IPoint2D>(1, 2)->equals(rt::Dynamic(a)); }), "Invalid Cast");
    EXPECT_EQ(scriptErrorOf([&] { a->equals(rt::Dynamic(3)); }), "Invalid Cast");
    EXPECT_EQ(scriptErrorOf([&] { a->equals(rt::Dynamic()); }), "Null Object Reference");
    EXPECT_EQ(a->x, 1);
}

// The steps build on each other's values. The in-place calls return the same object, which is what
// makes chaining possible.
TEST(Point2D, InPlaceFormsReturnThisOthersMakeNewPoints) {
    auto p = rt::make<Point2D>(1, 2);
    auto q = rt::make<Point2D>(5, 5);
    // The reversed subtraction is argument minus this: (5 − 1, 5 − 2) = (4,3).
    EXPECT_EQ(p->rsubeq(q.get()).get(), p.get());
    EXPECT_EQ(p->x, 4);
    EXPECT_EQ(p->y, 3);
    EXPECT_EQ(p->addeq(q.get()).get(), p.get());
    EXPECT_EQ(p->toString().str(), "[9,8]");
    EXPECT_EQ(p->subeq(q.get()).get(), p.get());
    // Taking q off again leaves (4,3), and multiplying by (5,5) gives (20,15).
    EXPECT_EQ(p->muleq(q.get()).get(), p.get());
    EXPECT_EQ(p->toString().str(), "[20,15]");
    p->scaleBy(0.5);
    EXPECT_EQ(p->toString().str(), "[10,7.5]");

    auto s = p->add(q.get());
    auto d = p->sub(q.get());
    auto m = p->mul(q.get());
    EXPECT_EQ(s->toString().str(), "[15,12.5]");
    EXPECT_EQ(d->toString().str(), "[5,2.5]");
    EXPECT_EQ(m->toString().str(), "[50,37.5]");
    // Building the sum, difference and product must not have touched p.
    EXPECT_EQ(p->toString().str(), "[10,7.5]");
    auto c = p->clone();
    EXPECT_NE(c.get(), p.get());
    p->copy(q.get());
    EXPECT_EQ(p->toString().str(), "[5,5]");
    // The clone keeps the old coordinates after p is overwritten, so the two share no state.
    EXPECT_EQ(c->toString().str(), "[10,7.5]");
}

TEST(Point2D, StaticOperations) {
    auto a = rt::make<Point2D>(1, 2);
    auto b = rt::make<Point2D>(4, 6);
    // The points differ by (3,4), hence the length 5 and the square 25.
    EXPECT_EQ(Point2D::distance(a.get(), b.get()), 5);
    EXPECT_EQ(Point2D::distanceSq(a.get(), b.get()), 25);
    EXPECT_EQ(Point2D::dot(a.get(), b.get()), 16);
    // dotv takes the second vector as two numbers: 1·3 + 2·(-1) = 1.
    EXPECT_EQ(Point2D::dotv(a.get(), 3, -1), 1);

    auto out = rt::make<Point2D>();
    // Given an output point, interp fills it and returns that same object.
    EXPECT_EQ(Point2D::interp(a.get(), b.get(), 0.5, out.get()).get(), out.get());
    EXPECT_EQ(out->toString().str(), "[2.5,4]");
    // The factor isn't limited to 0 to 1: with 2 the result is (1 + 2·3, 2 + 2·4) = (7,10).
    auto fresh = Point2D::interp(a.get(), b.get(), 2);  // extrapolates
    EXPECT_NE(fresh.get(), out.get());
    EXPECT_EQ(fresh->toString().str(), "[7,10]");
    EXPECT_EQ(a->toString().str(), "[1,2]");
    EXPECT_EQ(b->toString().str(), "[4,6]");
    // Both ends are exact even where a + (b - a)·t would round.
    auto x = rt::make<Point2D>(0.1, 1e20);
    auto y = rt::make<Point2D>(0.7, -3);
    // With the plain formula, -3 − 1e20 would round to -1e20 and the y of the end point would come
    // out as 0 instead of -3.
    EXPECT_EQ(Point2D::interp(x.get(), y.get(), 1)->toString().str(), "[0.7,-3]");
    EXPECT_EQ(Point2D::interp(x.get(), y.get(), 0)->toString().str(), "[0.1,1e+20]");
}

// Pointer positions are worked on every frame: the in-place forms and interp with an
// output point create nothing.
TEST(Point2D, InPlaceFormsAndInterpIntoAPointAllocateNothing) {
    // Without the hooks there is nothing to measure, so the test reports itself as skipped.
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto p = rt::make<Point2D>(3, 4);
    auto q = rt::make<Point2D>(1, 2);
    auto out = rt::make<Point2D>();
    auto ip = rt::make<IPoint2D>(2, 3);
    double sum = 0;
    EXPECT_EQ(allocationsOnRepeat([&] {
                  // The chain works on p alone because each call returns it; from (3,4) it ends at
                  // (-2,-6), so normalize below never meets a zero length.
                  p->addeq(q.get())->subeq(q.get())->muleq(q.get())->rsubeq(q.get());
                  p->scaleBy(2);
                  p->negate();
                  sum += p->normalize() + p->length() + p->lengthSquared() + p->hashCode();
                  sum += Point2D::distance(p.get(), q.get()) + Point2D::dot(p.get(), q.get()) +
                         Point2D::dotv(q.get(), 1, 2) + p->equalsFuzzy(q.get(), 0.1);
                  Point2D::interp(p.get(), q.get(), 0.25, out.get());
                  p->copy(q.get());
                  // The last write to p in each round, so every repeat starts from the same point
                  // and the text check below has a fixed answer.
                  p->set(5, 6);
                  ip->add(1);
                  ip->mul(2);
                  ip->set(7, 8);
                  sum += ip->hashCode();
              }),
              0);
    EXPECT_EQ(p->toString().str(), "[5,6]");
    // Leaving out the output point must allocate, which also proves that the counter is working.
    EXPECT_GT(allocationsDuring([&] { Point2D::interp(p.get(), q.get(), 0.25); }), 0);
}

// Null is refused in each position tried, as the argument of a method and as either operand of a
// static, with an error a script can catch.
TEST(Point2D, NullOperandsAreNullObjectErrors) {
    auto a = rt::make<Point2D>(1, 2);
    const std::string nor = "Null Object Reference";
    EXPECT_EQ(scriptErrorOf([&] { a->copy(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { a->addeq(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { a->sub(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { a->equalsFuzzy(nullptr, 1); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { Point2D::distance(a.get(), nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { Point2D::interp(nullptr, a.get(), 0.5); }), nor);
}
