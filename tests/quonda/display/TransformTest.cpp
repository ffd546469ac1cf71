/*
 * Checks the numbers that place a display object, the matrix built from them, and when the change
 * callback runs. A setter compares, stores, then calls back, so the callback sees the new value;
 * operations on several numbers call once for each number that really changed. Building the matrix
 * only reads and never calls back. The pivot enters the matrix through its translation but plays
 * no part in isIdentity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "quonda/display/Transform.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::display::Transform;
using quonda::renderer::Matrix2D;
using quonda::renderer::Point2D;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::expectScriptError;

namespace {

// A transform whose callback counts its calls and records x as the callback saw it.
struct WatchedTransform {
    rt::Ref<Transform> t = rt::make<Transform>();
    int calls = 0;
    std::vector<double> seenX;

    WatchedTransform() {
        // The callback holds the address of this struct, so a WatchedTransform must stay where it
        // was constructed: a copy or a move would go on counting in the old object.
        t->invalidate = rt::Dynamic(rt::makeFunction([this](std::span<const rt::Dynamic>) {
            ++calls;
            seenX.push_back(t->x);
            return rt::Dynamic();
        }));
    }
    // Another reference may keep the transform alive longer than this struct. Dropping the
    // callback here keeps a later setter from writing into destroyed counters.
    ~WatchedTransform() { t->invalidate = rt::Dynamic(); }
};

}  // namespace

TEST(Transform, NewTransformIsTheIdentity) {
    auto t = rt::make<Transform>();
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 0);
    EXPECT_EQ(t->scaleX, 1);
    EXPECT_EQ(t->scaleY, 1);
    EXPECT_EQ(t->rotation, 0);
    EXPECT_EQ(t->center_x, 0);
    EXPECT_EQ(t->center_y, 0);
    EXPECT_EQ(t->skew, 0);
    EXPECT_TRUE(t->invalidate.isNull());
    EXPECT_TRUE(t->isIdentity());
    EXPECT_TRUE(t->buildMatrix()->isIdentity());
}

TEST(Transform, ChangeRuleCallsOnlyOnRealChanges) {
    WatchedTransform w;
    EXPECT_EQ(w.t->set_x(0), 0);
    EXPECT_EQ(w.calls, 0);
    EXPECT_EQ(w.t->set_x(5), 5);
    EXPECT_EQ(w.calls, 1);
    EXPECT_EQ(w.seenX, std::vector<double>{5});  // called after the store
    w.t->set_x(5);
    EXPECT_EQ(w.calls, 1);

    // -0 over +0 is equal: nothing stored, nothing called.
    EXPECT_EQ(w.t->set_y(-0.0), -0.0);
    // The sign bit tells the two zeros apart, which EXPECT_EQ cannot: the stored value is still
    // the +0 from construction.
    EXPECT_FALSE(std::signbit(w.t->y));
    EXPECT_EQ(w.calls, 1);

    // NaN never equals anything, itself included.
    w.t->set_rotation(std::nan(""));
    // The same NaN again still counts as a change, so the count goes from 1 to 3. A caller that
    // keeps writing NaN triggers the callback every time.
    w.t->set_rotation(std::nan(""));
    EXPECT_EQ(w.calls, 3);
}

TEST(Transform, MultiValueOperationsCallOncePerChangedNumber) {
    WatchedTransform w;
    w.t->set_scaleX(2);
    w.calls = 0;
    // The x scale is already 2, so only the y scale changes from 1 to 2 and a single call results.
    w.t->setScale(2);
    EXPECT_EQ(w.calls, 1);

    w.t->identity();
    w.calls = 0;
    w.t->identity();
    EXPECT_EQ(w.calls, 0);

    w.t->set_x(1);
    w.t->set_y(2);
    w.t->set_scaleX(3);
    w.t->set_scaleY(4);
    w.t->set_rotation(5);
    w.t->set_center_x(6);
    w.t->set_center_y(7);
    w.t->set_skew(8);
    w.calls = 0;
    // All eight numbers differ from their defaults, so one identity() gives eight calls. A
    // callback has to be cheap or merely set a flag, and may run while the other fields still hold
    // old values.
    w.t->identity();
    EXPECT_EQ(w.calls, 8);
}

TEST(Transform, CopyAndClone) {
    WatchedTransform w;
    w.t->set_x(3);
    w.t->set_skew(0.5);
    w.calls = 0;
    w.t->copy(w.t.get());
    EXPECT_EQ(w.calls, 0);

    auto c = w.t->clone();
    EXPECT_TRUE(c->invalidate.isNull());
    EXPECT_EQ(c->x, 3);
    EXPECT_EQ(c->skew, 0.5);
    EXPECT_EQ(w.calls, 0);

    WatchedTransform other;
    rt::Dynamic kept = other.t->invalidate;
    other.t->copy(w.t.get());
    // Only x (0 to 3) and skew (0 to 0.5) differ from the fresh target; the six equal numbers
    // cause no call.
    EXPECT_EQ(other.calls, 2);
    EXPECT_TRUE(rt::dynamicEquals(other.t->invalidate, kept));  // the callback is never copied

    expectScriptError([&] { other.t->copy(nullptr); }, "Null Object Reference");
}

TEST(Transform, PivotIsIgnoredByIsIdentityButNotByTheMatrix) {
    auto t = rt::make<Transform>();
    t->set_center_x(10);
    // A true isIdentity() does not mean that the matrix can be left out: here the pivot alone
    // shifts it by -10.
    EXPECT_TRUE(t->isIdentity());
    auto m = t->buildMatrix();
    EXPECT_EQ(m->tx, -10);
    EXPECT_EQ(m->ty, 0);
}

TEST(Transform, BuildMatrixWorkedExample) {
    auto t = rt::make<Transform>();
    t->set_x(100);
    t->set_y(50);
    t->set_scaleX(2);
    t->set_scaleY(3);
    t->set_skew(0.5);
    t->set_center_x(10);
    t->set_center_y(20);
    auto m = t->buildMatrix();
    // The skew term is 0.5 * 3 = 1.5. The translation is (x, y) minus the mapped pivot: 100 - (10
    // * 2 + 20 * 1.5) = 50 and 50 - 20 * 3 = -10.
    EXPECT_EQ(m->toString().str(), "Matrix2D [2,0,1.5,3,50,-10]");
    // The pivot lands exactly on (x, y).
    auto p = m->transform(rt::make<Point2D>(10, 20).get());
    EXPECT_EQ(p->toString().str(), "[100,50]");
}

TEST(Transform, RotationQuarterTurn) {
    auto t = rt::make<Transform>();
    t->set_rotation(std::numbers::pi / 2);
    auto m = t->buildMatrix();
    // The sine of the nearest double to pi/2 rounds to exactly 1, so b and c can be compared
    // exactly, unlike the cosine in a and d.
    EXPECT_EQ(m->b, 1);
    EXPECT_EQ(m->c, -1);
    EXPECT_NE(m->a, 0);  // the cosine of pi/2 is not exactly 0
    EXPECT_NEAR(m->a, 6.1e-17, 1e-18);
    EXPECT_EQ(m->a, m->d);
}

TEST(Transform, BuildMatrixReusesAGivenMatrixWithoutCallingBack) {
    WatchedTransform w;
    w.t->set_x(4);
    w.calls = 0;
    // Filled with nines so that any element the build failed to overwrite would show in the text.
    auto target = rt::make<Matrix2D>(9, 9, 9, 9, 9, 9);
    EXPECT_EQ(w.t->buildMatrix(target.get()).get(), target.get());
    EXPECT_EQ(target->toString().str(), "Matrix2D [1,0,0,1,4,0]");
    auto a = w.t->buildMatrix();
    auto b = w.t->buildMatrix();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(w.calls, 0);
}

// Display objects rebuild their matrix into the one they keep, and write the same values
// every frame: neither may allocate.
TEST(Transform, RebuildingIntoAKeptMatrixAndSettingAllocateNothing) {
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto t = rt::make<Transform>();
    auto other = rt::make<Transform>();
    other->set_rotation(0.25);
    auto kept = rt::make<Matrix2D>();
    // The closing identity() makes every pass start from the same state, so the setters store real
    // changes each time instead of returning early.
    EXPECT_EQ(allocationsOnRepeat([&] {
                  t->set_x(10);
                  t->set_skew(0.5);
                  t->setScale(2);
                  t->buildMatrix(kept.get());
                  t->copy(other.get());
                  t->identity();
              }),
              0);
    // The matrix was built before the copy, so the rotation of 0.25 is absent; the skew term is
    // 0.5 * 2 = 1.
    EXPECT_TRUE(kept->equals(rt::make<Matrix2D>(2, 0, 1, 2, 10, 0).get()));
    EXPECT_GT(allocationsDuring([&] { t->buildMatrix(); }), 0);
}
