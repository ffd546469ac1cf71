/*
 * Drives a BlockCollisionBounds cursor over boxes of cells and checks which cells it stops at, in
 * what order, and how often it asks the lookup. Each test wraps a rule as a three-argument
 * function with lookup(), runs it through walk(), then compares the returned cells, the calls
 * logged in asked, or the cursor's own fields. The cursor and the log last for a whole test, so a
 * second walk also checks that set() starts afresh. A last test reaches the same class by name
 * through reflection.
 */
#include "quonda/voxels/renderer/BlockCollisionBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "quonda/common/Bounds3D.h"
#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ByNameTest.h"

namespace quonda::voxels::renderer {
namespace {

using Cell = std::tuple<int, int, int>;
using common::Bounds3D_Float;

// A walker over a lookup that records every call and answers from a rule.
class WalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        common::registerClasses();
        event::registerClasses();
        registerClasses();
    }
    // PAD is static, so a value left by one test would widen the boxes of the next.
    void TearDown() override { BlockCollisionBounds::PAD = 0; }

    rt::Dynamic lookup(std::function<rt::Dynamic(int, int, int)> rule) {
        return rt::makeFunction(
            [this, rule](rt::Args a) {
                // Logged before the rule answers, so refused cells count as well.
                asked.emplace_back(a[0].asInt(), a[1].asInt(), a[2].asInt());
                return rule(a[0].asInt(), a[1].asInt(), a[2].asInt());
            },
            3);
    }
    // Code 0 is still a hit, because only negative answers are skipped.
    rt::Dynamic solid() {
        return lookup([](int, int, int) { return rt::Dynamic(0); });
    }

    // The cursor must already stand on the first hit after set(), since the loop reads x, y and z
    // before it calls next().
    std::vector<Cell> walk(const rt::Dynamic& f, double x0, double y0, double z0, double x1, double y1, double z1) {
        auto box = rt::make<Bounds3D_Float>();
        box->min_x = x0, box->min_y = y0, box->min_z = z0;
        box->max_x = x1, box->max_y = y1, box->max_z = z1;
        std::vector<Cell> out;
        for (w->set(f, box.get()); w->hasNext(); w->next()) {
            out.emplace_back(w->x, w->y, w->z);
            if (out.size() > 100) break;  // a runaway walk fails the test instead of hanging it
        }
        return out;
    }

    rt::Ref<BlockCollisionBounds> w = rt::make<BlockCollisionBounds>();
    std::vector<Cell> asked;
};

TEST_F(WalkerTest, VisitsCellsXFastestThenYThenZ) {
    // On x, 0.5 to 1.5 floors to 0 and ceils to 2, an exclusive end, which leaves cells 0 and 1.
    // On z, 0.5 to 0.9 leaves cell 0 alone.
    EXPECT_EQ(walk(solid(), 0.5, 0.5, 0.5, 1.5, 1.5, 0.9),
              (std::vector<Cell>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    // Floor and ceiling on negative coordinates.
    EXPECT_EQ(walk(solid(), -0.5, 2, 3, 0.5, 3, 4), (std::vector<Cell>{{-1, 2, 3}, {0, 2, 3}}));
}

TEST_F(WalkerTest, SkipsNegativeAnswersAndTakesNoAnswerAsCodeZero) {
    auto f = lookup([](int x, int, int) { return x == 1 ? rt::Dynamic(-1) : x == 2 ? rt::Dynamic() : rt::Dynamic(5); });
    EXPECT_EQ(walk(f, 0, 0, 0, 3, 1, 1), (std::vector<Cell>{{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(asked.size(), 3u);  // one call per cell
    EXPECT_EQ(w->getRamp(), 0);   // the absent answer of the last stop

    // The log grows across walks, so it is emptied before the calls are counted again.
    asked.clear();
    auto none = lookup([](int, int, int) { return rt::Dynamic(-3); });
    EXPECT_TRUE(walk(none, 0, 0, 0, 2, 2, 2).empty());
    EXPECT_EQ(asked.size(), 8u);
    EXPECT_EQ(w->ramp, -3);  // the answer for the last cell looked up stays
}

TEST_F(WalkerTest, ZeroWidthAndInvertedBoxes) {
    // No width on z: nothing. No width on x or y: the cells at that coordinate.
    EXPECT_TRUE(walk(solid(), 0, 0, 4, 2, 2, 4).empty());
    EXPECT_EQ(walk(solid(), 3, 0, 0, 3, 2, 1), (std::vector<Cell>{{3, 0, 0}, {3, 1, 0}}));
    EXPECT_EQ(walk(solid(), 0, 5, 0, 2, 5, 1), (std::vector<Cell>{{0, 5, 0}, {1, 5, 0}}));
    // Inverted on z: nothing; inverted on x: one cell per row, never a runaway walk.
    EXPECT_TRUE(walk(solid(), 0, 0, 5, 1, 1, 2).empty());
    // The cell at the starting x is visited before the end is compared, so 5 appears although the
    // box ends at 2.
    EXPECT_EQ(walk(solid(), 5, 0, 0, 2, 1, 1), (std::vector<Cell>{{5, 0, 0}}));
}

TEST_F(WalkerTest, NonFiniteBoxesVisitNoCell) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [x0, x1] : {std::pair{nan, 1.0}, std::pair{0.0, inf}, std::pair{-inf, 1.0}}) {
        asked.clear();
        EXPECT_TRUE(walk(solid(), x0, 0, 0, x1, 1, 1).empty());
        // The lookup is not called even once, so such a box is turned down before any cell is
        // tried.
        EXPECT_TRUE(asked.empty());
    }
}

TEST_F(WalkerTest, CursorAtTheTopOfTheIntRangeEnds) {
    const double top = 2147483647.0;
    // The x span is inverted, which gives one cell at INT32_MAX. Stepping x past it would overflow
    // an int, so the walk has to end without relying on that step.
    EXPECT_EQ(walk(solid(), top, 0, 0, 5, 1, 1), (std::vector<Cell>{{INT32_MAX, 0, 0}}));
    EXPECT_EQ(walk(solid(), 0, 0, top - 1, 1, 1, top), (std::vector<Cell>{{0, 0, INT32_MAX - 1}}));
    EXPECT_FALSE(w->hasNext());
}

TEST_F(WalkerTest, BoundsWithPadAndSharedData) {
    BlockCollisionBounds::PAD = 0.01;
    walk(solid(), 2, 3, 4, 3, 4, 5);
    // The walk has moved the cursor, so it is put back by hand. With PAD 0.01, cell y = 3 then
    // reaches up to 3 + 1 + 0.01 = 4.01.
    w->x = 2, w->y = 3, w->z = 4;
    auto box = rt::make<Bounds3D_Float>();
    w->getBounds(box.get());
    EXPECT_DOUBLE_EQ(box->min_x, 1.99);
    EXPECT_DOUBLE_EQ(box->min_z, 3.99);
    EXPECT_DOUBLE_EQ(box->max_y, 4.01);
    EXPECT_DOUBLE_EQ(box->max_z, 5.01);

    auto f = solid();
    auto b = rt::make<Bounds3D_Float>(0, 0, 0, 2, 1, 1);
    w->set(f, b.get());
    auto first = w->getData();
    w->next();
    auto second = w->getData();
    // getData() hands out one shared array and refills it, so a caller that keeps the first result
    // sees it change to the second cell after next().
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(rt::toText(rt::Dynamic(second)).str(), "[1,0,0]");
}

constexpr char kPackage[] = "com.brellwick.quonda.voxels.renderer.";
using WalkerByName = testsupport::ByNameTest<kPackage>;

TEST_F(WalkerByName, FieldsAndStaticPad) {
    common::registerClasses();
    event::registerClasses();
    registerClasses();
    rt::Dynamic w = create("BlockCollisionBounds");
    EXPECT_EQ(names(w), (std::vector<std::string>{"cache", "sx", "sy", "sz", "ex", "ey", "ez", "x", "y", "z", "ramp"}));
    // Writing through the class value must reach the same static variable that C++ code reads.
    rt::writeMember(info("BlockCollisionBounds")->classValue(), "PAD", rt::Dynamic(0.5), true);
    EXPECT_EQ(BlockCollisionBounds::PAD, 0.5);
    // This fixture does not have WalkerTest's TearDown, so the test resets PAD itself.
    BlockCollisionBounds::PAD = 0;
}

}  // namespace
}  // namespace quonda::voxels::renderer
