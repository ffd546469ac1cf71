#include <algorithm>
#include <cmath>
#include <limits>

#include "quonda/event/FloatEvent.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "render/BreakBrick.h"
#include "runtime/AnonObj.h"
#include "runtime/IntMap.h"
#include "world/AreaDefinitionFixture.h"

namespace world::testing {
namespace {

using render::BreakBrick;

class AreaBreakTest : public AreaDefinitionTest {
protected:
    void SetUp() override {
        AreaDefinitionTest::SetUp();
        quonda::tile::Tile::tiles = rt::Dynamic();
        quonda::tile::TileAnimation::anims = rt::Dynamic();
        quonda::tile::Tile::setTile(rt::String("break"), rt::String(),
                                    platform::Xml::parse(rt::String("<tile sheet=\"break.png\"/>"))->firstElement());
        quonda::tile::TileAnimation::setAnimation(rt::String("break"), view("<animation/>"));
    }
    void TearDown() override {
        quonda::tile::Tile::tiles = rt::Dynamic();
        quonda::tile::TileAnimation::anims = rt::Dynamic();
        AreaDefinitionTest::TearDown();
    }
    static BreakBrick* brick(const rt::Dynamic& v) { return v.as<BreakBrick>(); }
    static rt::Dynamic tick(double amount) {
        return rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), amount));
    }
    // How many "break" puffs were asked for (no such particles are defined here).
    int puffs() const { return int(std::count(traces.begin(), traces.end(), "No Particles found: break")); }
};

// One overlay per cell, listed once; progress grows by the amounts and the break ends with a
// puff once it reaches the overlay's length (the "break" animation's one frame of length 1
// lasts 6 ticks at 10 frames per second).
TEST_F(AreaBreakTest, ProgressGrowsOnOneOverlayUntilTheBreakEnds) {
    rt::Ref<Area> a = area();
    const rt::Dynamic first = a->getBrickBreak(2, 3, 4);
    ASSERT_NE(brick(first), nullptr);
    EXPECT_EQ(a->getBrickBreak(2, 3, 4).asObject(), first.asObject());
    EXPECT_EQ(a->overlays->length(), 1);
    EXPECT_EQ(a->break_map->get(Area::getIdx(2, 3, 4)).asObject(), first.asObject());

    EXPECT_TRUE(a->incBrickBreak(2, 3, 4, 0.25, 0x200));
    EXPECT_DOUBLE_EQ(brick(first)->frame, 0.25);
    EXPECT_EQ(brick(first)->flags, 0x200);
    EXPECT_TRUE(brick(first)->advanced);
    EXPECT_EQ(puffs(), 0);

    EXPECT_TRUE(a->incBrickBreak(2, 3, 4, 5.5, 0x200));
    EXPECT_FALSE(a->incBrickBreak(2, 3, 4, 0.25, 4));
    EXPECT_EQ(brick(first)->flags, 0x200);  // a refused step writes no flags
    EXPECT_EQ(a->overlays->length(), 0);
    EXPECT_TRUE(a->break_map->get(Area::getIdx(2, 3, 4)).isNull());
    EXPECT_EQ(puffs(), 1);

    // A new break on a fresh cell starts from 0.
    EXPECT_TRUE(a->incBrickBreak(-1, 0, 0, 0.5));
    EXPECT_DOUBLE_EQ(brick(a->getBrickBreak(-1, 0, 0))->frame, 0.5);
}

// Nothing to add is no end: amounts of 0, below 0 or NaN keep the progress and the overlay.
TEST_F(AreaBreakTest, AnAmountOfNothingKeepsTheBreak) {
    rt::Ref<Area> a = area();
    ASSERT_TRUE(a->incBrickBreak(1, 1, 1, 0.5));
    for (double amount : {0.0, -0.25, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(a->incBrickBreak(1, 1, 1, amount)) << amount;
        EXPECT_DOUBLE_EQ(brick(a->getBrickBreak(1, 1, 1))->frame, 0.5) << amount;
    }
    EXPECT_EQ(a->overlays->length(), 1);
    EXPECT_EQ(puffs(), 0);
    // On a cell without overlay, amount 0 starts one at progress 0.
    EXPECT_TRUE(a->incBrickBreak(5, 5, 5, 0));
    EXPECT_EQ(a->overlays->length(), 2);
}

// An idle crack heals by each tick's amount and leaves without a puff; a tick of 0 heals
// nothing; after removal the overlay no longer counts and the cell gets a fresh one.
TEST_F(AreaBreakTest, IdleCracksHealAndLeaveWithoutParticles) {
    rt::Ref<Area> a = area();
    ASSERT_TRUE(a->incBrickBreak(1, 1, 1, 0.75));
    const rt::Dynamic o = a->getBrickBreak(1, 1, 1);
    brick(o)->advanceFrame(tick(1));  // advanced this tick: kept
    EXPECT_DOUBLE_EQ(brick(o)->frame, 0.75);
    EXPECT_FALSE(brick(o)->advanced);
    brick(o)->advanceFrame(tick(0));  // a paused tick
    EXPECT_DOUBLE_EQ(brick(o)->frame, 0.75);
    EXPECT_EQ(a->overlays->length(), 1);
    brick(o)->advanceFrame(tick(0.5));
    EXPECT_DOUBLE_EQ(brick(o)->frame, 0.25);
    brick(o)->advanceFrame(tick(0.5));
    EXPECT_EQ(a->overlays->length(), 0);
    EXPECT_TRUE(a->break_map->get(Area::getIdx(1, 1, 1)).isNull());
    EXPECT_EQ(puffs(), 0);
    EXPECT_NE(a->getBrickBreak(1, 1, 1).asObject(), o.asObject());

    // Ending a cell without overlay does nothing; removing a stale overlay leaves the new one.
    a->endBrickBreak(7, 7, 7);
    EXPECT_EQ(puffs(), 0);
    a->removeBreak(o);
    EXPECT_EQ(a->overlays->length(), 1);
    EXPECT_FALSE(a->break_map->get(Area::getIdx(1, 1, 1)).isNull());
    a->endBrickBreak(1, 1, 1);
    EXPECT_EQ(puffs(), 1);
    EXPECT_EQ(a->overlays->length(), 0);
}

// The area's attributes name the crack tile and animation; a missing one is reported and no
// break can start.
TEST_F(AreaBreakTest, AMissingCrackTileOrAnimationStartsNoBreak) {
    rt::Ref<Area> plain = area("plain");
    EXPECT_EQ(plain->getBreakTile().str(), "break");
    EXPECT_EQ(plain->getBreakAnim().str(), "break");

    rt::Ref<Area> a =
        withLog(rt::make<Area>(areaInfo("named", 1, 1, 1, "", "break_tile=\"crack\" break_anim=\"flake\""), nullptr));
    EXPECT_EQ(a->getBreakTile().str(), "crack");
    EXPECT_TRUE(a->getBrickBreak(0, 0, 0).isNull());
    EXPECT_FALSE(a->incBrickBreak(0, 0, 0, 0.5));
    EXPECT_NE(std::find(traces.begin(), traces.end(), "No Tile found: crack"), traces.end());
    EXPECT_NE(std::find(traces.begin(), traces.end(), "No Animation found: flake"), traces.end());
    EXPECT_EQ(a->overlays->length(), 0);
    EXPECT_EQ(puffs(), 0);
}

// The crack draws the break tile's base layer and lasts as long as the break animation's frame
// times say; a break tile without a base layer starts no break.
TEST_F(AreaBreakTest, TheCrackUsesTheTilesBaseLayerAndTheAnimationsFrameTimes) {
    quonda::tile::TileAnimation::setAnimation(rt::String("slow"),
                                              view("<animation><frame count=\"3\" length=\"2\"/></animation>"));
    quonda::tile::Tile::setTile(rt::String("bare"), rt::String(),
                                platform::Xml::parse(rt::String("<tile/>"))->firstElement());
    rt::Ref<Area> a = withLog(rt::make<Area>(areaInfo("slow", 1, 1, 1, "", "break_anim=\"slow\""), nullptr));
    BreakBrick* o = brick(a->getBrickBreak(1, 1, 1));
    ASSERT_NE(o, nullptr);
    const rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::find(rt::String("break"));
    ASSERT_TRUE(tile && tile->base);
    EXPECT_EQ(o->tile.asObject(), tile->base.get());
    EXPECT_DOUBLE_EQ(o->getMaxFrame(), 36);  // frame times 2, 4, 6 at 1/6 per tick
    EXPECT_TRUE(a->incBrickBreak(1, 1, 1, 13));
    EXPECT_EQ(o->current, 1);
    EXPECT_FALSE(a->incBrickBreak(1, 1, 1, 23));
    EXPECT_EQ(puffs(), 1);

    rt::Ref<Area> bare = withLog(rt::make<Area>(areaInfo("bare", 1, 1, 1, "", "break_tile=\"bare\""), nullptr));
    EXPECT_TRUE(bare->getBrickBreak(0, 0, 0).isNull());
    EXPECT_FALSE(bare->incBrickBreak(0, 0, 0, 0.5));
    EXPECT_EQ(bare->overlays->length(), 0);
    EXPECT_EQ(puffs(), 1);
}

// The overlay's own progress rules, with frame times: the length is the last end time over
// the animation time per tick, and the frame shown is the first whose end is not below the
// animation time.
TEST_F(AreaBreakTest, TheOverlayPicksItsCrackFrameFromTheFrameTimes) {
    auto anim = rt::make<rt::AnonObj>();
    anim->set("cdf", rt::Dynamic(rt::makeArray({2, 4, 6})));
    auto o = rt::make<BreakBrick>(1, 2, 3, rt::Dynamic(), rt::Dynamic(1), rt::Dynamic(anim), 10.0);
    EXPECT_DOUBLE_EQ(o->getMaxFrame(), 36);
    EXPECT_EQ(o->getFramesPerSecond(), 10);
    EXPECT_TRUE(o->setFrame(13));
    EXPECT_EQ(o->current, 1);
    EXPECT_TRUE(o->setFrame(35.9));
    EXPECT_EQ(o->current, 2);
    o->advanced = false;
    EXPECT_FALSE(o->setFrame(35.9));  // unchanged
    EXPECT_FALSE(o->advanced);
    EXPECT_FALSE(o->setFrame(36));
    EXPECT_FALSE(o->setFrame(-0.5));
    EXPECT_DOUBLE_EQ(o->frame, -0.5);  // kept, though refused
    quonda::common::Bounds3D_Float* b = o->getBounds();
    EXPECT_EQ(rt::make<BreakBrick>(5, 5, 5)->getBounds(), b);
    EXPECT_DOUBLE_EQ(b->max_z, 6);
}

}  // namespace
}  // namespace world::testing
