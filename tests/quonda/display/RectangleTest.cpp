/*
 * Pins down the arithmetic and edge rules of a rectangle whose four fields hold script values, and
 * of the numeric form built on it. Bounds are gathered by calling reset and then adding points or
 * rectangles, and the order matters because a plain new rectangle already counts as one that
 * covers the origin. Adding a point pushes the right and bottom edges 0.00001 past it, which is
 * what lets the half-open point test find it again. Sizes are never clamped, so a negative width
 * or height is a normal result that empty() reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "quonda/display/Rectangle.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Values.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::display::Rectangle;
using quonda::display::Rectangle2D;
using quonda::renderer::Matrix2D;
using quonda::renderer::Point2D;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::expectScriptError;

namespace {

rt::Ref<Rectangle2D> rect(double x, double y, double w, double h) {
    return rt::make<Rectangle2D>(x, y, w, h);
}

std::string text(const Rectangle& r) {
    return r.toString().str();
}

// The four values read as numbers, for exact comparisons.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
    // Compares exactly, with no tolerance, so a caller has to spell out the expected value with
    // the same floating-point steps as the code under test. That is why sums such as (3 + 0.00001)
    // - 3 appear below instead of 0.00001, which differs in the last bits.
    EXPECT_EQ(rt::toNumber(r.x), x);
    EXPECT_EQ(rt::toNumber(r.y), y);
    EXPECT_EQ(rt::toNumber(r.width), w);
    EXPECT_EQ(rt::toNumber(r.height), h);
}

}  // namespace

TEST(Rectangle, StoresValuesUnconvertedAndComparesThemAsValues) {
    auto r = rt::make<Rectangle>(rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3), rt::Dynamic(4));
    // The integer stays an integer in the field, yet it equals the double that rect() stores,
    // whichever of the two rectangles is asked.
    EXPECT_TRUE(r->x.isInt());
    EXPECT_TRUE(r->equals(rect(1, 2, 3, 4).get()));
    EXPECT_TRUE(rect(1, 2, 3, 4)->equals(r.get()));
    EXPECT_FALSE(r->equalsVal(rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3), rt::Dynamic(5)));
    EXPECT_FALSE(rect(1, 2, 3, 4)->equalsVal(rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3), rt::Dynamic(5)));

    // Without arguments the fields are null, not 0. Null equals null, but a 0 in x is enough to
    // make the comparison fail.
    auto empty = rt::make<Rectangle>();
    EXPECT_TRUE(empty->x.isNull());
    EXPECT_EQ(text(*empty), "Rect [null,null, null,null]");
    EXPECT_TRUE(empty->equalsVal({}, {}, {}, {}));
    EXPECT_FALSE(empty->equalsVal(rt::Dynamic(0), {}, {}, {}));
    empty->setPos(rt::Dynamic("a"), rt::Dynamic(2.5));
    empty->setSize(rt::Dynamic(7), rt::Dynamic());
    EXPECT_EQ(text(*empty), "Rect [a,2.5, 7,null]");
    EXPECT_EQ(text(*rect(1.5, 2, 30, 40)), "Rect [1.5,2, 30,40]");
    expectScriptError([&] { r->equals(nullptr); }, "Null Object Reference");
}

TEST(Rectangle2D, NewIsEmptyAtTheOrigin) {
    auto r = rt::make<Rectangle2D>();
    expectRect(*r, 0, 0, 0, 0);
    EXPECT_TRUE(r->empty());
    EXPECT_FALSE(r->containsXY(0, 0));
    EXPECT_EQ(text(*r), "Rect [0,0, 0,0]");
}

// The left and top edges belong to the rectangle, the right and bottom edges do not: with a width
// of 10, x = 9.999 is inside and x = 10 is outside. Rectangles that share an edge therefore never
// both claim a point on it.
TEST(Rectangle2D, PointTestIsHalfOpen) {
    auto r = rect(0, 0, 10, 10);
    struct Case {
        double x, y;
        bool in;
    } cases[] = {{0, 0, true}, {9.999, 9.999, true}, {10, 5, false}, {5, 10, false}, {-0.001, 5, false}};
    for (const Case& c : cases) EXPECT_EQ(r->containsXY(c.x, c.y), c.in) << c.x << "," << c.y;
    EXPECT_TRUE(r->containsPoint(rt::make<Point2D>(5, 5).get()));
}

TEST(Rectangle2D, ContainmentIsInclusiveOverlapIsStrict) {
    auto r = rect(0, 0, 10, 10);
    EXPECT_TRUE(r->contains(r.get()));
    // Touching the far edge still counts as contained: 5 + 5 = 10 passes, while the next case
    // reaches 5 + 6 = 11 and fails.
    EXPECT_TRUE(r->contains(rect(5, 5, 5, 5).get()));
    EXPECT_FALSE(r->contains(rect(5, 5, 6, 5).get()));

    EXPECT_FALSE(r->intersects(rect(10, 0, 5, 5).get()));  // shared edge
    EXPECT_TRUE(r->intersects(rect(9, 9, 5, 5).get()));
    // A rectangle without area overlaps one that surrounds its position, since 5 lies strictly
    // between 0 and 10. Two such rectangles at the same place do not overlap, because 5 < 5 is
    // false.
    EXPECT_TRUE(rect(5, 5, 0, 0)->intersects(r.get()));
    EXPECT_FALSE(rect(5, 5, 0, 0)->intersects(rect(5, 5, 0, 0).get()));
}

TEST(Rectangle2D, IntersectionIsANewUnclampedRectangle) {
    auto r = rect(0, 0, 10, 10);
    // The left edge is the larger of 0 and 20, the right edge the smaller of 10 and 25, so the
    // width is 10 - 20 = -10. Callers have to ask empty() before they use the result as an
    // overlap.
    auto i = r->intersection(rect(20, 0, 5, 5).get());
    expectRect(*i, 20, 0, -10, 5);
    EXPECT_TRUE(i->empty());
    auto j = r->intersection(rect(5, -5, 10, 10).get());
    expectRect(*j, 5, 0, 5, 5);
    expectRect(*r, 0, 0, 10, 10);
}

TEST(Rectangle2D, ResetThenAccumulate) {
    auto r = rect(1, 1, 1, 1);
    // Leaves an inside-out rectangle that any ordinary operand replaces on the first add. Its area
    // is positive although empty() is true, so area() cannot serve as a test for emptiness.
    r->reset();
    EXPECT_TRUE(r->x.isInt());
    EXPECT_TRUE(r->empty());
    EXPECT_EQ(r->area(), 40000000000.0);
    EXPECT_FALSE(r->containsXY(0, 0));
    EXPECT_FALSE(r->containsXY(99999, -99999));
    EXPECT_FALSE(r->intersects(rect(-100000, -100000, 200000, 200000).get()));

    // The first rectangle added after a reset becomes the bounds exactly; the 0.00001 margin comes
    // with points only.
    r->addRect(rect(3, 4, 5, 6).get());
    expectRect(*r, 3, 4, 5, 6);

    r->reset();
    r->addPoint(3, 4);
    expectRect(*r, 3, 4, (3 + 0.00001) - 3, (4 + 0.00001) - 4);
    EXPECT_TRUE(r->containsXY(3, 4));
    // Each edge moves on its own. The left goes from 3 to -1 and the right stays at 3.00001,
    // giving a width of about 4.00001; the top stays at 4 and the bottom moves to 10.00001.
    r->addPoint2D(rt::make<Point2D>(-1, 10).get());
    expectRect(*r, -1, 4, (3 + 0.00001) + 1, (10 + 0.00001) - 4);
}

TEST(Rectangle2D, AddTreatsNoOperandAsEmpty) {
    // No reset here, so the origin stays part of the bounds and the result spans from 0 to just
    // past 5, not only the point.
    auto r = rt::make<Rectangle2D>();
    r->addPoint(5, 5);
    expectRect(*r, 0, 0, 5 + 0.00001, 5 + 0.00001);
    EXPECT_TRUE(r->containsXY(0, 0));
    // A negative-sized operand still pulls the edges towards its corner values.
    auto s = rect(0, 0, 10, 10);
    // The operand's right edge is 20 - 30 = -10 and its bottom is -5 + 1 = -4, neither beyond 10.
    // Only the top moves, from 0 to -5, and the height grows to 15.
    s->addRectangle(20, -5, -30, 1);
    expectRect(*s, 0, -5, 10, 15);
}

TEST(Rectangle2D, InflateAreaCloneCopy) {
    auto r = rect(0, 0, 10, 10);
    // The amounts apply to both sides: x drops by 1 and the width grows by 2, y drops by 2 and the
    // height grows by 4, hence 12 * 14 = 168.
    r->inflate(1, 2);
    expectRect(*r, -1, -2, 12, 14);
    EXPECT_EQ(r->area(), 168);
    auto s = rect(0, 0, 10, 10);
    // Shrinking by more than half the width is not stopped at zero: 10 - 12 = -2.
    s->inflate(-6, 0);
    expectRect(*s, 6, 0, -2, 10);
    EXPECT_TRUE(s->empty());
    EXPECT_EQ(rect(0, 0, -2, -3)->area(), 6);

    auto c = r->clone();
    EXPECT_NE(c.get(), r.get());
    EXPECT_TRUE(c->equals(r.get()));
    s->copy(r.get());
    EXPECT_TRUE(s->equals(r.get()));
}

TEST(Rectangle2D, StaticsCreatePointAndMult) {
    auto p = Rectangle2D::createPoint(2, 3);
    expectRect(*p, 2, 3, 0.00001, 0.00001);
    EXPECT_TRUE(p->containsXY(2, 3));

    auto r = rect(0, 0, 10, 10);
    auto id = rt::make<Matrix2D>();
    // Even the identity matrix does not give back an equal rectangle: the mapped corners carry the
    // same margin as added points.
    expectRect(*Rectangle2D::mult(r.get(), id.get()), 0, 0, 10 + 0.00001, 10 + 0.00001);
    auto moved = rt::make<Matrix2D>(1, 0, 0, 1, 5, 7);
    auto m = Rectangle2D::mult(r.get(), moved.get());
    expectRect(*m, 5, 7, (15 + 0.00001) - 5, (17 + 0.00001) - 7);
    // A flip: the left and top edges land exactly on the smallest mapped corner.
    auto flip = rt::make<Matrix2D>(-1, 0, 0, -2);
    // The x range 0..10 maps to -10..0 and the y range 0..10 to -20..0, so the margin lands on the
    // edges at 0.
    expectRect(*Rectangle2D::mult(r.get(), flip.get()), -10, -20, (0 + 0.00001) + 10, (0 + 0.00001) + 20);
    expectRect(*r, 0, 0, 10, 10);
}

TEST(Rectangle2D, NonNumbersStoredByScripts) {
    auto r = rect(0, 0, 10, 10);
    // A null width fails every ordering test, so the rectangle holds no point and overlaps
    // nothing, yet is not empty either. A false empty() is no proof of area once scripts have
    // written to the fields.
    r->width = rt::Dynamic();
    EXPECT_FALSE(r->containsXY(1, 1));
    EXPECT_FALSE(r->empty());  // null is not zero or less
    EXPECT_FALSE(r->intersects(rect(0, 0, 5, 5).get()));
    EXPECT_FALSE(rect(0, 0, 5, 5)->intersects(r.get()));
    expectRect(*r->clone(), 0, 0, 0, 10);
    r->height = rt::Dynamic("tall");
    EXPECT_FALSE(r->empty());
    EXPECT_FALSE(r->containsPoint(rt::make<Point2D>(1, 1).get()));
}

TEST(Rectangle2D, NullOperandsAreNullObjectErrors) {
    auto r = rect(0, 0, 10, 10);
    auto expectNull = [](auto&& f) { expectScriptError(f, "Null Object Reference"); };
    expectNull([&] { r->contains(nullptr); });
    expectNull([&] { r->intersects(nullptr); });
    expectNull([&] { r->intersection(nullptr); });
    expectNull([&] { r->addRect(nullptr); });
    expectNull([&] { r->addPoint2D(nullptr); });
    expectNull([&] { r->containsPoint(nullptr); });
    expectNull([&] { r->copy(nullptr); });
    expectNull([&] { Rectangle2D::mult(r.get(), nullptr); });
    expectNull([&] { Rectangle2D::mult(nullptr, rt::make<Matrix2D>().get()); });
    // None of the failed calls changed the rectangle, including the adds and the copy.
    expectRect(*r, 0, 0, 10, 10);
}

// Bounds are accumulated every frame: the add operations and the other in-place forms
// store numbers and allocate nothing; intersection, clone, createPoint and mult allocate.
TEST(Rectangle2D, InPlaceFormsAllocateNothing) {
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto r = rect(0, 0, 10, 10);
    auto other = rect(5, 5, 10, 10);
    auto p = rt::make<Point2D>(-3, 4);
    int answers = 0;
    EXPECT_EQ(allocationsOnRepeat([&] {
                  r->reset();
                  r->addPoint(1, 2);
                  r->addPoint2D(p.get());
                  r->addRectangle(0, 0, 5, 5);
                  r->addRect(other.get());
                  r->inflate(1, 1);
                  answers += r->empty() + r->containsXY(1, 1) + r->containsPoint(p.get()) + r->contains(other.get()) +
                             r->intersects(other.get()) + r->equals(other.get());
                  // The bounds at this point are -4..16 by -1..16, so the area is 20 * 17 = 340
                  // and fits an int. Straight after reset it would be 40000000000, which does not
                  // fit a 32-bit int.
                  answers += static_cast<int>(r->area());
                  r->copy(other.get());
                  r->set(rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3), rt::Dynamic(4));
                  r->setPos(rt::Dynamic(0.5), rt::Dynamic(1.5));
                  r->setSize(rt::Dynamic(6), rt::Dynamic(7));
              }),
              0);
    // The position and size written last replace the 1, 2, 3, 4 from set.
    expectRect(*r, 0.5, 1.5, 6, 7);
    // Shows that the counter does register allocations, so the zero above means something.
    EXPECT_GT(allocationsDuring([&] { r->intersection(other.get()); }), 0);
}
