/*
 * Exercises how an area stores and reports its cells and ground words: writes inside and outside
 * the grid, definitions and overlays, blocking, dirty marks and the water queue. Tests build a
 * small area, change it through the public calls, then compare the words read back with event
 * counts, traces or the dirty bits of chunk renderers. Order matters: counters and renderers are
 * attached before the change under test, and marks or traces left by the setup are cleared just
 * before it.
 */
#include <array>
#include <deque>

#include "world/GroundFixture.h"
#include "world/ground/GroundEvent.h"
#include "world/ground/GroundWord.h"

namespace world::testing {
namespace {

class AreaCellsTest : public GroundTest {
protected:
    // Counts the area's events of one type.
    int32_t* countEvents(Area& a, const char* type) {
        auto* n = &counts.emplace_back(0);
        a.addEventListener(rt::String(type), rt::makeFunction([n](rt::Args) {
                               ++*n;
                               return rt::Dynamic();
                           }));
        return n;
    }
    // The listeners hold raw pointers to these counters, so a second countEvents must not move the
    // first one. A deque keeps its elements in place on emplace_back; a vector could reallocate
    // and leave the pointers dangling.
    std::deque<int32_t> counts;
};

TEST_F(AreaCellsTest, OutsideTheGridCellsLiveInUnsavedChunksWithoutEvents) {
    auto a = makeArea(1, 1, 1);
    int32_t* updated = countEvents(*a, "updated");
    EXPECT_EQ(a->getIndex(-1, 0, 0), 0);
    EXPECT_TRUE(a->setIndex(-1, 0, 0, 5));
    EXPECT_EQ(a->getIndex(-1, 0, 0), 5);
    EXPECT_EQ(*updated, 0);
    const auto& b = *a->unsaved_bounds;
    // Bounds are in chunks with an exclusive maximum: cell x -1 lies in chunk -1, so min_x falls
    // to -1 while the maxima still enclose the single grid chunk 0.
    EXPECT_EQ((std::vector<int32_t>{b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z}),
              (std::vector<int32_t>{-1, 0, 0, 1, 1, 1}));
    // Ground words are kept only inside the grid.
    EXPECT_EQ(a->setGround(-1, 0, 0, 2), 0);
    EXPECT_EQ(a->getGround(-1, 0, 0), 0);
    // Chunk keys alias beyond -512..511: nothing is stored there.
    EXPECT_FALSE(a->setIndex(600 * 16, 0, 0, 5));
    EXPECT_EQ(a->getIndex(600 * 16, 0, 0), 0);
}

TEST_F(AreaCellsTest, SetAndOverlayGoThroughDefinitions) {
    auto a = makeArea(1, 1, 1);
    int32_t* updated = countEvents(*a, "updated");
    EXPECT_TRUE(a->set(1, 2, 3, rt::String("stone"), rt::String()));
    // Writing the material that is already there returns false and sends no event, so the count
    // stays at 1.
    EXPECT_FALSE(a->set(1, 2, 3, rt::String("stone"), rt::String()));
    EXPECT_EQ(*updated, 1);
    EXPECT_EQ(a->getId(1, 2, 3).str(), "stone");
    EXPECT_TRUE(a->getOverlay(1, 2, 3).isNull());
    EXPECT_TRUE(a->setOverlay(1, 2, 3, rt::String("gem")));
    EXPECT_EQ(a->getOverlay(1, 2, 3).str(), "gem");
    EXPECT_FALSE(a->setOverlay(1, 2, 3, rt::String("gem")));
    EXPECT_EQ(a->getInfo(1, 2, 3).get(), stone.get());
    EXPECT_FALSE(a->setOverlay(0, 0, 0, rt::String("gem")));  // the empty material has no definition
    // An unknown id empties the cell with a trace; an empty id does so silently.
    traces.clear();
    EXPECT_TRUE(a->set(1, 2, 3, rt::String("lava"), rt::String()));
    EXPECT_EQ(a->getIndex(1, 2, 3), 0);
    EXPECT_EQ(traces.size(), 1u);
    // The cell is filled again so that the empty id below has something to remove and set can
    // return true; the trace count must still be the 1 from "lava".
    a->set(1, 2, 3, rt::String("stone"), rt::String());
    EXPECT_TRUE(a->set(1, 2, 3, rt::String(""), rt::String()));
    EXPECT_EQ(traces.size(), 1u);
}

TEST_F(AreaCellsTest, RemovingABlockDropsTheSwitchAboveIt) {
    auto a = makeArea(1, 1, 1);
    a->set(4, 4, 4, rt::String("stone"), rt::String());
    a->setGround(4, 4, 5, GroundWord::CABLE_SWITCH);
    // Stone is swapped for glass in one call, so the switch keeps its support and its word.
    // Emptying the cell then clears the 0xA0 part and leaves 0x2.
    a->set(4, 4, 4, rt::String("glass"), rt::String());  // still a blocking cube
    EXPECT_EQ(a->getGround(4, 4, 5), 0xA2);
    a->set(4, 4, 4, rt::String(), rt::String());
    EXPECT_EQ(a->getGround(4, 4, 5), 0x2);
}

TEST_F(AreaCellsTest, WaterBlockingAndFlagTests) {
    auto a = makeArea(1, 1, 1);
    a->setGround(2, 2, 2, GroundWord::DRAIN);
    // A drain closes its cell and the two above it.
    EXPECT_EQ(a->isBlockingWater(2, 2, 2), 0);
    EXPECT_EQ(a->isBlockingWater(2, 2, 4), 0);
    EXPECT_EQ(a->isBlockingWater(2, 2, 5), -1);
    a->set(0, 0, 0, rt::String("glass"), rt::String());
    a->set(1, 0, 0, rt::String("slope"), rt::String(), 73);
    EXPECT_EQ(a->isBlockingWater(0, 0, 0), -1);  // blocks, but lets water in
    EXPECT_EQ(a->isBlockingWater(1, 0, 0), 73);
    EXPECT_EQ(a->isBlocking(1, 0, 0), 73);
    // A zero mask asks for no flag, so even an empty cell passes.
    EXPECT_TRUE(a->flagsSet(5, 5, 5, 0));
    EXPECT_FALSE(a->flagsSet(0, 0, 0, 0x401));
    EXPECT_TRUE(a->flagsSet(1, 0, 0, 0x401));
    EXPECT_TRUE(a->blocksLight(0, 0, 0));
    EXPECT_FALSE(a->blocksLight(1, 0, 0));
}

TEST_F(AreaCellsTest, GroundChangesMarkTheChunksThatDrawTheCell) {
    auto a = makeArea(2, 2, 2);
    giveRenderers(*a);
    struct Case {
        int32_t x, y, z, bits;
        std::vector<std::array<int32_t, 4>> marks;  // chunk and dirty bits
    };
    const int32_t G = GroundRenderer::GROUND_DIRTY, W = GroundRenderer::WATER_DIRTY;
    // Chunks are 16 cells wide, so x 16 is the first column of chunk 1 and touches chunk 0. At the
    // corner (16, 16) a cable marks the two side neighbours but not the diagonal chunk (0, 0),
    // while water marks that one too. At z 16 the chunk below is marked as well.
    const Case cases[] = {
        {16, 5, 3, GroundWord::CABLE, {{1, 0, 0, G}, {0, 0, 0, G}}},
        {16, 5, 3, GroundWord::WATER, {{1, 0, 0, W}, {0, 0, 0, W}}},
        {16, 16, 3, GroundWord::CABLE, {{1, 1, 0, G}, {0, 1, 0, G}, {1, 0, 0, G}}},
        {16, 16, 3, GroundWord::WATER, {{1, 1, 0, W}, {0, 1, 0, W}, {1, 0, 0, W}, {0, 0, 0, W}}},
        {5, 5, 16, GroundWord::CABLE, {{0, 0, 1, G}, {0, 0, 0, G}}},
    };
    for (const Case& c : cases) {
        // Cases reuse the same cell, so its word is emptied first. The marks are cleared after
        // that, which leaves just those made by addGround.
        a->setGround(c.x, c.y, c.z, 0);
        clearDirty(*a);
        a->addGround(c.x, c.y, c.z, c.bits);
        int32_t expected[2][2][2] = {};
        // Marks are listed x, y, z but the array is indexed z, y, x. Chunks not listed expect 0,
        // so a superfluous mark fails the test too.
        for (const auto& m : c.marks) expected[m[2]][m[1]][m[0]] = m[3];
        for (int32_t z = 0; z < 2; ++z)
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 2; ++x)
                    EXPECT_EQ(dirtyOf(*a, x, y, z), expected[z][y][x])
                        << c.x << "," << c.y << "," << c.z << " chunk " << x << y << z;
    }
}

TEST_F(AreaCellsTest, UnchangedWordsAnnounceNothing) {
    auto a = makeArea(1, 1, 1);
    giveRenderers(*a);
    int32_t* changes = countEvents(*a, Area::UPDATE_GROUND);
    a->setGround(3, 3, 3, GroundWord::CABLE);
    clearDirty(*a);
    // Three calls without effect follow: the same word again, removing bits that are not set, and
    // adding outside the grid. The one counted event comes from the first setGround.
    EXPECT_EQ(a->setGround(3, 3, 3, GroundWord::CABLE), GroundWord::CABLE);
    a->remGround(3, 3, 3, GroundWord::BELT);
    a->addGround(-5, 3, 3, GroundWord::BELT);
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(dirtyOf(*a, 0, 0, 0), 0);
    EXPECT_FALSE(a->waterFlowTiles && a->waterFlowTiles->size() > 0);
}

TEST_F(AreaCellsTest, ReplacingGroundMinesFirst) {
    auto a = makeArea(1, 1, 1);
    std::vector<int32_t> mined;
    a->vars = rt::make<rt::StringMap>();
    a->vars->set("mineGround", rt::makeFunction([&](rt::Args v) {
                     mined.push_back(v[1].asInt());
                     return rt::Dynamic();
                 }));
    const int32_t kept = GroundWord::withWaterLevel(0, 3);
    a->setGround(1, 1, 1, kept | GroundWord::CABLE);
    // The old bits other than water go to "mineGround" before the new ones replace them, and the
    // water level survives. Replacing with 0 mines too, which is why BELT ends up in the list
    // after CABLE.
    a->replaceGround(1, 1, 1, GroundWord::BELT);
    EXPECT_EQ(a->getGround(1, 1, 1), kept | GroundWord::BELT);
    a->replaceGround(1, 1, 1, 0);
    EXPECT_EQ(a->getGround(1, 1, 1), kept);
    EXPECT_EQ(mined, (std::vector<int32_t>{GroundWord::CABLE, GroundWord::BELT}));
}

TEST_F(AreaCellsTest, ADrainRequeuesTheWaterAboveAfterTheEvent) {
    auto a = makeArea(1, 1, 1);
    a->setWaterLevel(2, 2, 4, 3);
    a->setWaterLevel(3, 2, 5, 2);
    // Drops any queue the two water writes left, so that what is found later was queued by the
    // drain.
    a->waterFlowTiles = nullptr;
    std::vector<int32_t> queuedAtEvent;
    a->addEventListener(rt::String(Area::UPDATE_GROUND), rt::makeFunction([&](rt::Args) {
                            // Records the queue size at the moment of the event; 0 shows that
                            // listeners run before the water is queued again.
                            queuedAtEvent.push_back(a->waterFlowTiles ? int32_t(a->waterFlowTiles->size()) : 0);
                            return rt::Dynamic();
                        }));
    a->addGround(2, 2, 3, GroundWord::DRAIN);
    EXPECT_EQ(queuedAtEvent, std::vector<int32_t>{0});
    ASSERT_TRUE(a->waterFlowTiles);
    // The drain at z 3 requeues the water directly above it and also the cell one column aside and
    // two levels up.
    EXPECT_TRUE(a->waterFlowTiles->exists(Area::getIdx(2, 2, 4)));
    EXPECT_TRUE(a->waterFlowTiles->exists(Area::getIdx(3, 2, 5)));
}

}  // namespace
}  // namespace world::testing
