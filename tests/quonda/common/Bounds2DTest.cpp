/*
 * Runs one set of tests over the float and the integer bounding box, then checks what differs
 * between them: fractions and NaN in the first, 32-bit wrapping in the second. A box is given as
 * corner and size but stored as minimum and maximum edges. Overlaps are written into a box
 * supplied by the caller without being clamped, so a miss shows up as an inverted box that isEmpty
 * recognises. The edge rules differ by method: contains leaves out the far edge, while the overlap
 * tests count touching edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "quonda/common/Bounds2D.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::common::Bounds2D_Float;
using quonda::common::Bounds2D_Int;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::scriptErrorOf;

namespace {

template <class B>
class Bounds2DBoth : public ::testing::Test {};
using Kinds = ::testing::Types<Bounds2D_Float, Bounds2D_Int>;
// Each TYPED_TEST body runs once for each kind. The boxes in them have whole-number edges, so both
// kinds must give the same results and print the same text.
TYPED_TEST_SUITE(Bounds2DBoth, Kinds);

template <class B>
std::string text(const B& b) {
    // Comparing the printed form checks all four edges at once.
    return b.toString().str();
}

}  // namespace

TYPED_TEST(Bounds2DBoth, ConstructorTakesCornerAndSize) {
    // The maxima are corner plus size: 2 + 4 = 6 and 3 + 5 = 8.
    auto b = rt::make<TypeParam>(2, 3, 4, 5);
    EXPECT_EQ(b->min_x, 2);
    EXPECT_EQ(b->min_y, 3);
    EXPECT_EQ(b->max_x, 6);
    EXPECT_EQ(b->max_y, 8);
    EXPECT_EQ(b->getWidth(), 4);
    EXPECT_EQ(b->getHeight(), 5);
    EXPECT_EQ(b->getArea(), 20);
    EXPECT_EQ(text(*b), "[2,3]-[6,8]");
}

TYPED_TEST(Bounds2DBoth, ResetIsTheEmptyAccumulationState) {
    auto b = rt::make<TypeParam>(0, 0, 10, 10);
    b->reset();
    EXPECT_TRUE(b->isEmpty());
    EXPECT_EQ(text(*b), "[100000,100000]-[-100000,-100000]");
    // The lower clamp comes first, so every x lands one below the inverted maximum.
    EXPECT_EQ(b->boundX(5), -100001);
    EXPECT_EQ(b->boundY(-7), -100001);
    // Because the reset edges are inverted, the first box added replaces all four of them, as long
    // as it lies within the 100000 limits. No special case is needed for the first one.
    b->add(1, 2, 3, 4);
    EXPECT_EQ(text(*b), "[1,2]-[4,6]");
    EXPECT_FALSE(b->isEmpty());
}

TYPED_TEST(Bounds2DBoth, AddOnlyMovesEdgesThatAreStrictlyBeyond) {
    auto b = rt::make<TypeParam>(0, 0, 10, 10);
    b->add(0, 0, 10, 10);
    EXPECT_EQ(text(*b), "[0,0]-[10,10]");
    b->add(-1, 5, 0, 0);  // a point: max_x stays, min_x grows
    EXPECT_EQ(text(*b), "[-1,0]-[10,10]");
    // The far x edge is 3 + 20 = 23 and grows the box; the y range 3 to 4 is already inside.
    b->add(3, 3, 20, 1);
    EXPECT_EQ(text(*b), "[-1,0]-[23,10]");
}

TYPED_TEST(Bounds2DBoth, ContainsIsHalfOpenAndWidenedByEps) {
    auto b = rt::make<TypeParam>(0, 0, 10, 10);
    // A point is inside from min - eps up to but not including max + eps. With eps 0.5, x = 10
    // passes because it is below 10.5, -0.5 sits exactly on the lower limit, and -0.6 falls
    // outside. A negative eps shrinks the box, so its own corner drops out.
    struct Case {
        double x, y, eps;
        bool in;
    } cases[] = {
        {0, 0, 0, true},    {9.999, 9.999, 0, true}, {10, 5, 0, false},     {5, 10, 0, false},
        {10, 5, 0.5, true}, {-0.5, 0, 0.5, true},    {-0.6, 0, 0.5, false}, {0, 0, -0.5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(b->contains(c.x, c.y, c.eps), c.in) << c.x << "," << c.y << " eps " << c.eps;
}

TYPED_TEST(Bounds2DBoth, IsEmptyComparesExtentsWithEps) {
    auto flat = rt::make<TypeParam>(0, 0, 10, 0);
    // One extent at or below eps is enough to make the box empty, here the height of 0. With eps
    // -1 the same height lies above the limit.
    EXPECT_TRUE(flat->isEmpty());
    EXPECT_FALSE(flat->isEmpty(-1));
    auto b = rt::make<TypeParam>(0, 0, 10, 3);
    EXPECT_FALSE(b->isEmpty());
    EXPECT_TRUE(b->isEmpty(3));
    EXPECT_FALSE(b->isEmpty(2.5));
}

TYPED_TEST(Bounds2DBoth, OverlapTestsAreClosed) {
    auto a = rt::make<TypeParam>(0, 0, 10, 10);
    EXPECT_TRUE(a->intersects(rt::make<TypeParam>(10, 0, 10, 10).get()));  // shared edge
    EXPECT_TRUE(a->intersects(rt::make<TypeParam>(10, 10, 5, 5).get()));   // shared corner
    EXPECT_FALSE(a->intersects(rt::make<TypeParam>(11, 0, 5, 5).get()));
    EXPECT_FALSE(a->intersects(rt::make<TypeParam>(0, -6, 5, 5).get()));
    // intersects2 takes a corner and a size, so this is a single point on the far corner, which
    // counts as touching.
    EXPECT_TRUE(a->intersects2(10, 10, 0, 0));
    EXPECT_TRUE(a->intersects2(-5, -5, 5, 5));
    // The y ranges overlap, but x ends at -5 + 4 = -1, short of the edge at 0.
    EXPECT_FALSE(a->intersects2(-5, -5, 4, 20));
}

TYPED_TEST(Bounds2DBoth, IntersectionWritesTheUnclampedOverlap) {
    auto a = rt::make<TypeParam>(0, 0, 10, 10);
    auto out = rt::make<TypeParam>(0, 0, 0, 0);
    // The x edges become max(0, 20) = 20 and min(10, 25) = 10, and stay inverted. Callers must ask
    // isEmpty before using the result as an area.
    a->intersectBounds(out.get(), rt::make<TypeParam>(20, 0, 5, 5).get());
    EXPECT_EQ(text(*out), "[20,0]-[10,5]");
    EXPECT_TRUE(out->isEmpty());
    EXPECT_EQ(text(*a), "[0,0]-[10,10]");

    // The receiver as out clips itself in place.
    a->intersection(a.get(), 5, -5, 10, 10);
    EXPECT_EQ(text(*a), "[5,0]-[10,5]");
    // And out may be the box the arguments were read from.
    auto b = rt::make<TypeParam>(2, 2, 2, 2);
    rt::make<TypeParam>(0, 0, 3, 3)->intersectBounds(b.get(), b.get());
    EXPECT_EQ(text(*b), "[2,2]-[3,3]");
}

TYPED_TEST(Bounds2DBoth, CellViewClampsAndIndexesRowMajor) {
    auto b = rt::make<TypeParam>(0, 0, 10, 10);
    // Seen as cells, the box covers 0 to 9, because the maximum is exclusive; larger values end at
    // max - 1.
    EXPECT_EQ(b->boundX(-5), 0);
    EXPECT_EQ(b->boundX(15), 9);
    EXPECT_EQ(b->boundX(10), 9);
    EXPECT_EQ(b->boundX(9), 9);
    EXPECT_EQ(b->boundY(4), 4);
    auto cells = rt::make<TypeParam>(1, 1, 4, 4);
    // Indices count from the box's own corner: (2 - 1) * 4 + (3 - 1) = 6.
    EXPECT_EQ(cells->getIdx(3, 2), 6);
    EXPECT_EQ(cells->getIdx(1, 1), 0);
    EXPECT_EQ(cells->getIdx(4, 4), 15);
}

TYPED_TEST(Bounds2DBoth, ScaleMoveCopyCloneAndEquality) {
    auto b = rt::make<TypeParam>(1, 2, 3, 4);
    // Scaling multiplies the edges themselves, so the corner moves too: the box from 1 to 4 in x
    // becomes 2 to 8.
    b->scaleBy(2);
    EXPECT_EQ(text(*b), "[2,4]-[8,12]");
    b->move(-1, 1);
    EXPECT_EQ(text(*b), "[1,5]-[7,13]");
    auto c = b->clone();
    EXPECT_NE(c.get(), b.get());
    EXPECT_TRUE(c->equalsBounds(b.get()));
    c->move(0, 1);
    EXPECT_FALSE(c->equalsBounds(b.get()));
    c->copy(b.get());
    EXPECT_TRUE(c->equalsBounds(b.get()));
    b->set(0, 0, 1, 1);
    EXPECT_EQ(text(*b), "[0,0]-[1,1]");
}

TYPED_TEST(Bounds2DBoth, NullBoxArgumentsAreNullObjectErrors) {
    auto b = rt::make<TypeParam>(0, 0, 1, 1);
    const std::string nor = "Null Object Reference";
    EXPECT_EQ(scriptErrorOf([&] { b->copy(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersects(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->equalsBounds(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersectBounds(nullptr, b.get()); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersectBounds(b.get(), nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersection(nullptr, 0, 0, 1, 1); }), nor);
    // b was also the output of a failed call above, and it must come through unchanged.
    EXPECT_EQ(text(*b), "[0,0]-[1,1]");
}

// Hit areas are tested and clipped every frame: only the constructor and clone may
// allocate; the overlap goes into the caller's box.
TYPED_TEST(Bounds2DBoth, OnlyConstructorAndCloneAllocate) {
    // Without the allocation hooks there is no count to compare, so the test is skipped.
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto a = rt::make<TypeParam>(0, 0, 10, 10);
    auto b = rt::make<TypeParam>(5, 5, 10, 10);
    auto out = rt::make<TypeParam>(0, 0, 0, 0);
    int answers = 0;
    EXPECT_EQ(allocationsOnRepeat([&] {
                  a->set(0, 0, 10, 10);
                  a->intersection(out.get(), 1, 1, 3, 3);
                  a->intersectBounds(out.get(), b.get());
                  // Passing a as its own output clips it in place, again without an allocation.
                  a->intersection(a.get(), -1, -1, 20, 20);
                  answers += a->intersects(b.get()) + a->intersects2(1, 1, 1, 1) + a->contains(1, 1, 0.5) +
                             a->isEmpty(0) + a->equalsBounds(b.get());
                  answers += static_cast<int>(a->boundX(3) + a->boundY(30) + a->getIdx(2, 2) + a->getArea());
                  a->add(-1, -1, 2, 2);
                  a->move(1, 1);
                  a->scaleBy(2);
                  a->copy(b.get());
                  a->set(0, 0, 4, 4);
                  a->reset();
              }),
              0);
    // The last write to out was the overlap of 0 to 10 with 5 to 15.
    EXPECT_EQ(out->toString().str(), "[5,5]-[10,10]");
    EXPECT_GT(allocationsDuring([&] { a->clone(); }), 0);
}

TEST(Bounds2DFloat, FractionsClampAndPrintAsFloats) {
    auto b = rt::make<Bounds2D_Float>(0, 0, 10, 10);
    // The value is compared with the maximum 10 and not with 9, so 9.5 is kept, while 12.5 falls
    // back to 10 - 1.
    EXPECT_EQ(b->boundX(9.5), 9.5);
    EXPECT_EQ(b->boundX(12.5), 9.0);
    auto f = rt::make<Bounds2D_Float>(0.5, 0, 2, 3);
    EXPECT_EQ(f->toString().str(), "[0.5,0]-[2.5,3]");
    // Cell indices of fractional points are fractional.
    EXPECT_DOUBLE_EQ(b->getIdx(0.5, 1), 10.5);
}

// The upper clamp keeps a value only when it is below the maximum, so a NaN edge sends
// it to max - 1 (itself NaN when the maximum is NaN).
TEST(Bounds2DFloat, CellClampWithNaNEdges) {
    const double nan = std::nan("");
    auto b = rt::make<Bounds2D_Float>(0, 0, 10, 10);
    // A NaN value is replaced by the minimum in the lower clamp.
    EXPECT_EQ(b->boundX(nan), 0);
    b->min_x = nan;
    // A NaN minimum passes through the lower clamp and then fails the test against the maximum,
    // which gives 10 - 1 = 9.
    EXPECT_EQ(b->boundX(5), 9);
    b->min_x = 0;
    b->max_y = nan;
    EXPECT_TRUE(std::isnan(b->boundY(5)));
}

TEST(Bounds2DFloat, NaNFieldIsNeverEqual) {
    auto b = rt::make<Bounds2D_Float>(0, 0, 1, 1);
    b->min_y = std::nan("");
    // NaN compares unequal to itself, so the box does not even equal itself.
    EXPECT_FALSE(b->equalsBounds(b.get()));
}

TEST(Bounds2DInt, ArithmeticWrapsAt32Bits) {
    auto b = rt::make<Bounds2D_Int>(INT32_MAX, 0, 1, 0);
    EXPECT_EQ(b->max_x, INT32_MIN);
    EXPECT_EQ(b->getWidth(), 1);  // max - min wraps back
    b->set(0, 0, 65536, 65536);
    EXPECT_EQ(b->getArea(), 0);  // 2^32 wraps to 0
    // The far edges are 65536, and 65536 * 65536 wraps to 0, so the whole box collapses to the
    // origin.
    b->scaleBy(65536);
    EXPECT_EQ(b->max_x, 0);
    // 5 is not below the maximum 0, so the result is 0 - 1, which lies under the minimum.
    EXPECT_EQ(b->boundX(5), -1);  // the clamp of an inverted box
}
