/*
 * Checks the float and the integer 3D box with one shared set of typed cases, then tests
 * separately what differs: fractions and NaN for the float box, 32-bit wrapping for the integer
 * one. Boxes are built from a corner and a size but store and print a minimum and a maximum
 * corner, so the expected texts show corner plus size. Segment tests hand back a range kept in the
 * static SBounds3D::range slot, which the next segment test of either kind overwrites; a result
 * must be read before that call. Cases that depend on the slot being empty clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "quonda/common/Bounds3D.h"
#include "quonda/common/Range.h"
#include "quonda/common/SBounds3D.h"
#include "quonda/renderer/Point.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::common::Bounds3D_Float;
using quonda::common::Bounds3D_Int;
using quonda::common::Range;
using quonda::common::SBounds3D;
using quonda::renderer::Point;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::scriptErrorOf;

namespace {

rt::Ref<Point> pt(double x, double y, double z) {
    return rt::make<Point>(x, y, z);
}

// The bodies written against this fixture run once for each box kind, with TypeParam as the class,
// so their literals must hold for both. A result that differs between the kinds belongs in one of
// the single-kind tests further down.
template <class B>
class Bounds3DBoth : public ::testing::Test {};
using Kinds3D = ::testing::Types<Bounds3D_Float, Bounds3D_Int>;
TYPED_TEST_SUITE(Bounds3DBoth, Kinds3D);

template <class B>
std::string text(const rt::Ref<B>& b) {
    return b->toString().str();
}

}  // namespace

TYPED_TEST(Bounds3DBoth, ConstructorCloneAndText) {
    auto b = rt::make<TypeParam>(0, 0, 0, 16, 16, 16);
    EXPECT_EQ(b->max_x, 16);
    EXPECT_EQ(b->max_y, 16);
    EXPECT_EQ(b->max_z, 16);
    EXPECT_EQ(text(b), "[0,0,0]-[16,16,16]");
    auto c = b->clone();
    EXPECT_NE(c.get(), b.get());
    EXPECT_TRUE(c->equalsBounds(b.get()));
    // Six different numbers make a swapped argument visible: corner 1,2,3 plus size 4,5,6 gives
    // the maximum 5,7,9 expected after the copy.
    auto d = rt::make<TypeParam>(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(d->getWidth(), 4);
    EXPECT_EQ(d->getHeight(), 5);
    EXPECT_EQ(d->getDepth(), 6);
    c->copy(d.get());
    EXPECT_EQ(text(c), "[1,2,3]-[5,7,9]");
}

TYPED_TEST(Bounds3DBoth, EmptyAccumulationState) {
    auto b = rt::make<TypeParam>(0, 0, 0, 16, 16, 16);
    b->reset();
    EXPECT_EQ(text(b), "[100000,100000,100000]-[-100000,-100000,-100000]");
    EXPECT_TRUE(b->isEmpty());
    // After a reset the minimum lies far above the maximum, so the first box added replaces both
    // ends: on x, 1 is below 100000 and 1 + 0 is above -100000.
    b->add(1, 2, 3, 0, 0, 0);
    EXPECT_EQ(text(b), "[1,2,3]-[1,2,3]");
    EXPECT_TRUE(b->isEmpty());
    // The argument is the size up to which a box counts as empty, equality included. This box has
    // size 0, which is empty at the default limit but exceeds -1.
    EXPECT_FALSE(b->isEmpty(-1));
    b->add(0, 2, 3, 5, 0, 1);
    EXPECT_EQ(text(b), "[0,2,3]-[5,2,4]");
    b->add(0, 2, 3, 5, 0, 1);  // equal values change nothing
    EXPECT_EQ(text(b), "[0,2,3]-[5,2,4]");
}

TYPED_TEST(Bounds3DBoth, ContainsIsHalfOpen) {
    auto b = rt::make<TypeParam>(0, 0, 0, 16, 16, 16);
    EXPECT_TRUE(b->contains(0, 0, 0));
    EXPECT_FALSE(b->contains(16, 0, 0));
    EXPECT_FALSE(b->contains(0, 0, 16));
    EXPECT_TRUE(b->contains(15.999, 15.999, 15.999));
    // For the integer box this also shows that the argument is not cut to an integer first: -0.001
    // would become 0, which is inside.
    EXPECT_FALSE(b->contains(-0.001, 1, 1));
}

TYPED_TEST(Bounds3DBoth, OverlapTestsAreClosed) {
    auto b = rt::make<TypeParam>(0, 0, 0, 16, 16, 16);
    EXPECT_TRUE(b->intersects(rt::make<TypeParam>(16, 0, 0, 4, 4, 4).get()));  // shared face
    EXPECT_FALSE(b->intersects(rt::make<TypeParam>(0, 0, 17, 4, 4, 4).get()));
    EXPECT_TRUE(b->intersects2(16, 16, 16, 0, 0, 0));  // zero box on a corner
    EXPECT_TRUE(b->intersects2(-4, -4, -4, 4, 4, 4));
    // The last three arguments are a size, so z runs from -5 to -1 and misses the box at 0. Taken
    // as a maximum of 4 they would overlap it.
    EXPECT_FALSE(b->intersects2(-4, -4, -5, 4, 4, 4));
}

TYPED_TEST(Bounds3DBoth, IntersectionIsUnclampedAndMayWriteInPlace) {
    auto b = rt::make<TypeParam>(0, 0, 0, 10, 10, 10);
    auto out = rt::make<TypeParam>(0, 0, 0, 0, 0, 0);
    // The larger minimum and the smaller maximum are taken per axis with no check that they are in
    // order: on x, max(0, 20) = 20 and min(10, 25) = 10. The crossed edges are what isEmpty
    // recognises as no overlap.
    b->intersectBounds(out.get(), rt::make<TypeParam>(20, 0, 5, 5, 5, 5).get());
    EXPECT_EQ(text(out), "[20,0,5]-[10,5,10]");
    EXPECT_TRUE(out->isEmpty());
    // Source and destination are the same box, so an edge must not be read again after it has been
    // replaced. On y the result is max(0, -5) = 0 to min(10, -5 + 10) = 5.
    b->intersection(b.get(), 5, -5, 2, 10, 10, 3);
    EXPECT_EQ(text(b), "[5,0,2]-[10,5,5]");
}

TYPED_TEST(Bounds3DBoth, CellClampAndIndex) {
    auto b = rt::make<TypeParam>(0, 0, 0, 4, 3, 2);
    EXPECT_EQ(b->boundX(-3), 0);
    // Cells run from the minimum to one below the maximum, so with a width of 4 the last x cell is
    // 3.
    EXPECT_EQ(b->boundX(4), 3);
    EXPECT_EQ(b->boundY(7), 2);
    EXPECT_EQ(b->boundZ(1), 1);
    // With the minimum at 0, x varies fastest, then y, then z: cell 3,2,1 in a box of 4 by 3 by 2
    // is 3 + 4 * (2 + 3 * 1) = 23, the last of 24 cells.
    struct Case {
        int x, y, z, idx;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 4}, {0, 0, 1, 12}, {3, 2, 1, 23}};
    for (const Case& c : cases) EXPECT_EQ(b->getIdx(c.x, c.y, c.z), c.idx) << c.x << c.y << c.z;
}

TYPED_TEST(Bounds3DBoth, ScaleMoveInflate) {
    auto b = rt::make<TypeParam>(1, 2, 3, 1, 1, 1);
    // Scaling multiplies both corners, so it moves the box away from the origin as well as
    // enlarging it. Inflating further down lowers the minimum and raises the maximum, so y grows
    // by twice the argument.
    b->scaleBy(2);
    EXPECT_EQ(text(b), "[2,4,6]-[4,6,8]");
    b->move(-2, 0, 1);
    EXPECT_EQ(text(b), "[0,4,7]-[2,6,9]");
    b->inflate(1, 2, 3);
    EXPECT_EQ(text(b), "[-1,2,4]-[3,8,12]");
    b->set(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(text(b), "[0,0,0]-[1,1,1]");
}

TYPED_TEST(Bounds3DBoth, SphereTestIsStrict) {
    // The sphere is centred on the origin and only its radius is passed. The nearest point of this
    // box is 1 away, and a radius of exactly 1 does not count as a hit.
    auto touching = rt::make<TypeParam>(1, -1, -1, 1, 2, 2);
    EXPECT_FALSE(touching->issectSphere(1));
    EXPECT_TRUE(touching->issectSphere(1.5));
    auto around = rt::make<TypeParam>(-1, -1, -1, 2, 2, 2);
    EXPECT_TRUE(around->issectSphere(0.001));
    EXPECT_FALSE(around->issectSphere(0));
    // The nearest corner is at a squared distance of 3 * 4 = 12. A radius of 3.4 gives 11.56 and
    // misses, 3.5 gives 12.25 and hits.
    auto below = rt::make<TypeParam>(-3, -3, -3, 1, 1, 1);  // max corner at -2 on every axis
    EXPECT_FALSE(below->issectSphere(3.4));
    EXPECT_TRUE(below->issectSphere(3.5));
}

TYPED_TEST(Bounds3DBoth, SegmentClipping) {
    auto unit = rt::make<TypeParam>(0, 0, 0, 1, 1, 1);
    // Limits are fractions of the way from start to end. The divisor on an axis is end - start +
    // DELTA, which is why the first case expects 1 / 3.00001 = 0.333332 rather than an exact
    // third.
    struct Case {
        double sx, sy, sz, ex, ey, ez, tmin, tmax;
        bool hit;
    } cases[] = {
        // Through the box along x: about a third to two thirds.
        {-1, 0.5, 0.5, 2, 0.5, 0.5, 0.333332, 0.666664, true},
        // Wholly before the box: an empty range of about 3 to 1.
        {-3, 0.5, 0.5, -2, 0.5, 0.5, 2.99997, 1, false},
        // Wholly inside: the whole segment.
        {0.2, 0.3, 0.4, 0.8, 0.7, 0.6, 0, 1, true},
        // Backwards along the diagonal: the limits are exchanged per axis.
        {2, 2, 2, -1, -1, -1, 0.333334, 0.666668, true},
    };
    for (const Case& c : cases) {
        auto r = unit->issect(pt(c.sx, c.sy, c.sz).get(), pt(c.ex, c.ey, c.ez).get());
        EXPECT_NEAR(r->tmin, c.tmin, 1e-5) << c.sx << "," << c.sy << "," << c.sz;
        EXPECT_NEAR(r->tmax, c.tmax, 1e-5) << c.sx << "," << c.sy << "," << c.sz;
        EXPECT_EQ(!r->isEmpty(), c.hit) << c.sx << "," << c.sy << "," << c.sz;
    }
}

TYPED_TEST(Bounds3DBoth, SegmentOfOnePointActsAsATinyPositiveStep) {
    // Start and end coincide, so the divisor is DELTA alone. On the maximum face x leaves the
    // range 0 to 0, which still counts as a hit; from -0.00002 the box starts at 0.00002 / 0.00001
    // = 2, beyond the upper limit of 1.
    auto unit = rt::make<TypeParam>(0, 0, 0, 1, 1, 1);
    auto onMaxFace = pt(1, 0.5, 0.5);
    EXPECT_FALSE(unit->issect(onMaxFace.get(), onMaxFace.get())->isEmpty());
    auto justBelowMin = pt(-0.00002, 0.5, 0.5);
    EXPECT_TRUE(unit->issect(justBelowMin.get(), justBelowMin.get())->isEmpty());
}

TYPED_TEST(Bounds3DBoth, SegmentLimitsCanBeWidenedForRays) {
    // With the default limits of 0 and 1 this same segment ends before the box and gives an empty
    // range.
    auto unit = rt::make<TypeParam>(0, 0, 0, 1, 1, 1);
    // A ray from x = -3 in direction +1: the box lies at t = 3 to 4.
    auto r = unit->issect(pt(-3, 0.5, 0.5).get(), pt(-2, 0.5, 0.5).get(), 0, 1e9);
    EXPECT_FALSE(r->isEmpty());
    EXPECT_NEAR(r->tmin, 3, 1e-4);
    EXPECT_NEAR(r->tmax, 4, 1e-4);
}

TYPED_TEST(Bounds3DBoth, ZeroDivisorFollowsFloatRules) {
    auto unit = rt::make<TypeParam>(0, 0, 0, 1, 1, 1);
    // end - start is exactly -DELTA on x, so the divisor is 0: infinities leave the range
    // open on that axis, and a 0/0 quotient changes nothing.
    auto r = unit->issect(pt(0.00001, 0.5, 0.5).get(), pt(0, 0.5, 0.5).get());
    // Compared exactly, unlike the other segment results: both limits must be the untouched
    // defaults, not quotients that happen to lie close to them.
    EXPECT_EQ(r->tmin, 0);
    EXPECT_EQ(r->tmax, 1);
    r = unit->issect(pt(0, 0.5, 0.5).get(), pt(-0.00001, 0.5, 0.5).get());
    EXPECT_EQ(r->tmin, 0);
    EXPECT_EQ(r->tmax, 1);
}

TYPED_TEST(Bounds3DBoth, NullArgumentsAreNullObjectErrors) {
    auto b = rt::make<TypeParam>(0, 0, 0, 1, 1, 1);
    auto p = pt(0, 0, 0);
    const std::string nor = "Null Object Reference";
    // One pointer at a time is null while the others are valid, so the error can be put down to
    // that argument.
    EXPECT_EQ(scriptErrorOf([&] { b->issect(nullptr, p.get()); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->issect(p.get(), nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->copy(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersects(nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersectBounds(nullptr, b.get()); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersectBounds(b.get(), nullptr); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->intersection(nullptr, 0, 0, 0, 1, 1, 1); }), nor);
    EXPECT_EQ(scriptErrorOf([&] { b->equalsBounds(nullptr); }), nor);
}

// World boxes are tested per object and per frame: apart from the constructor and clone
// only the first segment test allocates (the shared range); results go into the caller's
// box or into that range.
TYPED_TEST(Bounds3DBoth, OnlyConstructorCloneAndTheFirstSegmentTestAllocate) {
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto a = rt::make<TypeParam>(0, 0, 0, 10, 10, 10);
    auto b = rt::make<TypeParam>(5, 5, 5, 10, 10, 10);
    auto out = rt::make<TypeParam>(0, 0, 0, 0, 0, 0);
    auto s = pt(-1, 0.5, 0.5);
    auto e = pt(2, 0.5, 0.5);
    // An existing range from an earlier test would be reused, and the first call would then
    // allocate nothing.
    SBounds3D::range = nullptr;
    EXPECT_GT(allocationsDuring([&] { a->issect(s.get(), e.get()); }), 0);
    int answers = 0;
    EXPECT_EQ(allocationsOnRepeat([&] {
                  // Restores the starting box for each repeat, because the calls below change it
                  // and finish with a reset.
                  a->set(0, 0, 0, 10, 10, 10);
                  answers += a->issect(s.get(), e.get(), 0, 100)->isEmpty();
                  a->intersection(out.get(), 1, 1, 1, 3, 3, 3);
                  a->intersectBounds(out.get(), b.get());
                  a->intersection(a.get(), -1, -1, -1, 20, 20, 20);
                  answers += a->intersects(b.get()) + a->intersects2(1, 1, 1, 1, 1, 1) + a->contains(1, 1, 1) +
                             a->isEmpty(0) + a->equalsBounds(b.get()) + a->issectSphere(2);
                  answers += static_cast<int>(a->boundX(3) + a->boundY(30) + a->boundZ(-3) + a->getIdx(2, 2, 2) +
                                              a->getWidth() + a->getHeight() + a->getDepth());
                  a->add(-1, -1, -1, 2, 2, 2);
                  a->move(1, 1, 1);
                  a->inflate(1, 1, 1);
                  a->scaleBy(2);
                  a->copy(b.get());
                  a->set(0, 0, 0, 4, 4, 4);
                  a->reset();
              }),
              0);
    // The second write to out is the one that remains: 0 to 10 cut with 5 to 15.
    EXPECT_EQ(text(out), "[5,5,5]-[10,10,10]");
    EXPECT_GT(allocationsDuring([&] { a->clone(); }), 0);
}

TEST(Bounds3DShared, EveryTestFillsTheOneSharedRange) {
    SBounds3D::range = nullptr;
    auto f = rt::make<Bounds3D_Float>(0, 0, 0, 1, 1, 1);
    auto i = rt::make<Bounds3D_Int>(0, 0, 0, 1, 1, 1);
    // Held here so that its address cannot be reused once the shared slot lets go of it.
    rt::Ref<Range> first(f->issect(pt(-1, 0.5, 0.5).get(), pt(2, 0.5, 0.5).get()));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), SBounds3D::range.get());
    // This segment misses, so the shared limits change from about 0.33 and 0.67 to about 3 and 1.
    // Another hit would leave the first result non-empty and hide the overwrite.
    Range* second = i->issect(pt(-3, 0.5, 0.5).get(), pt(-2, 0.5, 0.5).get());
    EXPECT_EQ(second, first.get());
    EXPECT_TRUE(first->isEmpty());  // the second call's values replaced the first's

    // A replaced (or cleared) shared range is what the next test creates or fills.
    SBounds3D::range = nullptr;
    Range* third = f->issect(pt(0.5, 0.5, 0.5).get(), pt(0.6, 0.5, 0.5).get());
    EXPECT_NE(third, first.get());
    EXPECT_EQ(third, SBounds3D::range.get());
}

TEST(Bounds3DFloat, FloatSpecifics) {
    auto b = rt::make<Bounds3D_Float>(0, 0, 0, 10, 10, 10);
    EXPECT_EQ(b->boundX(9.5), 9.5);
    // The clamp only acts from the maximum on and then yields maximum - 1, so 9.5 passes unchanged
    // while 10 drops to 9.
    EXPECT_EQ(b->boundX(10), 9);
    EXPECT_EQ(rt::make<Bounds3D_Float>(0.5, 0, 0, 2, 1, 1)->toString().str(), "[0.5,0,0]-[2.5,1,1]");
    b->max_z = std::nan("");
    EXPECT_FALSE(b->equalsBounds(b.get()));
}

// The upper clamp replaces a value only when it is at or beyond the maximum, so a NaN
// edge keeps the value (NaN itself when the minimum is NaN).
TEST(Bounds3DFloat, CellClampWithNaNEdges) {
    const double nan = std::nan("");
    auto b = rt::make<Bounds3D_Float>(0, 0, 0, 10, 10, 10);
    // The lower clamp works the other way round: a value stays only if it compares above the
    // minimum. NaN fails that comparison and becomes 0.
    EXPECT_EQ(b->boundX(nan), 0);
    b->max_y = nan;
    EXPECT_EQ(b->boundY(5), 5);
    EXPECT_EQ(b->boundY(12), 12);
    b->min_z = nan;
    EXPECT_TRUE(std::isnan(b->boundZ(5)));
}

TEST(Bounds3DInt, ArithmeticWrapsAt32Bits) {
    // Signed overflow is undefined in plain C++, so these results rely on the class wrapping
    // explicitly or on a build that defines it.
    auto b = rt::make<Bounds3D_Int>(INT32_MAX, 0, 0, 1, 1, 1);
    EXPECT_EQ(b->max_x, INT32_MIN);
    b->set(0, 0, 0, 65536, 65536, 65536);
    EXPECT_EQ(b->getIdx(0, 0, 1), 0);  // 65536 * 65536 wraps to 0
    // Squares of the sphere test are 32-bit products: 65536² wraps to 0 and removes nothing.
    b->set(65536, 65536, 65536, 1, 1, 1);
    EXPECT_TRUE(b->issectSphere(1));
}

TEST(RangeValue, EmptyOnlyWhenMinExceedsMax) {
    auto r = rt::make<Range>(0, 1);
    EXPECT_FALSE(r->isEmpty());
    // Equal limits are a range of one point, as when a segment just touches a face, and must not
    // count as empty.
    r->set(1, 1);
    EXPECT_FALSE(r->isEmpty());
    r->set(1, 0.999);
    EXPECT_TRUE(r->isEmpty());
    EXPECT_EQ(r->tmin, 1);
    EXPECT_EQ(r->tmax, 0.999);
}
