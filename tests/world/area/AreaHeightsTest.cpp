/*
 * Checks the heights an area derives from its cells and water, the images that hold them as one
 * byte a column, and the lookups that read those bytes. Column scans are tested directly first,
 * then through the images, which must follow later cell changes. Bytes are laid out row by row, so
 * column (x, y) of a one-chunk area is at y * 16 + x.
 */
#include "world/GroundFixture.h"
#include "platform/Image.h"
#include "quonda/common/Bytes.h"

namespace world::testing {
namespace {

class AreaHeightsTest : public GroundTest {};

TEST_F(AreaHeightsTest, ColumnHeightsFromOpaqueFacesAndDeepWater) {
    auto a = makeArea(1, 1, 2);
    auto bottomOnly = define<MaterialInfo>(R"(<material id="lid" texture="s" opaque="bottom"/>)");
    BaseInfo::loadInfo(bottomOnly);
    a->set(1, 1, 10, rt::String("stone"), rt::String());
    a->set(2, 1, 10, rt::String("lid"), rt::String());
    // An opaque top face counts as z + 1, so stone at 10 gives 11; the lid is opaque just at its
    // bottom and gives 10. An empty column gives 0.
    EXPECT_EQ(a->computeHeight(1, 1, 33), 11);
    EXPECT_EQ(a->computeHeight(2, 1, 33), 10);
    EXPECT_EQ(a->computeHeight(3, 1, 33), 0);
    a->setWaterLevel(4, 4, 20, 5);
    a->setWaterLevel(4, 4, 19, 7);
    // Level 5 at z 20 is too shallow to count, so the scan falls to level 7 at 19; raising the
    // upper cell to 6 is enough. Water reports the cell's own z, without the + 1 of land.
    EXPECT_EQ(a->computeWaterHeight(4, 4, 33), 19);
    a->setWaterLevel(4, 4, 20, 6);
    EXPECT_EQ(a->computeWaterHeight(4, 4, 33), 20);
}

TEST_F(AreaHeightsTest, ImagesHoldTheBytesAndFollowChanges) {
    auto a = makeArea(1, 1, 2);
    a->set(3, 2, 4, rt::String("stone"), rt::String());
    a->setWaterLevel(5, 5, 12, 7);
    a->setWaterLevel(5, 5, 30, 2);
    // The water bytes are made on the first image request only.
    EXPECT_EQ(a->getWaterHeight(5.0, 5.0), 0);
    platform::Image* water = a->getWaterHeightmap();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->lock()[5 * 16 + 5], 12);
    water->unlock();
    EXPECT_FALSE(a->water_heightmap_dirty);
    a->setWaterLevel(5, 5, 30, 6);
    EXPECT_TRUE(a->water_heightmap_dirty);
    EXPECT_EQ(a->getWaterHeight(5.0, 5.0), 30);
    // Lowering the top cell below the needed depth makes the column fall back to the water at 12.
    a->setWaterLevel(5, 5, 30, 3);
    EXPECT_EQ(a->getWaterHeight(5.0, 5.0), 12);
    platform::Image* land = a->getHeightmap();
    EXPECT_EQ(land->lock()[2 * 16 + 3], 5);
    land->unlock();
}

TEST_F(AreaHeightsTest, PointHeightsInterpolateInsideAndClampAtTheBorder) {
    auto a = makeArea(1, 1, 1);
    std::vector<uint8_t> bytes(16 * 16);
    bytes[3 * 16 + 2] = 10, bytes[3 * 16 + 3] = 20, bytes[15 * 16 + 15] = 40;
    const rt::Dynamic map(rt::make<quonda::common::Bytes>(bytes));
    // Halfway between the bytes 10 and 20 gives 15.
    EXPECT_DOUBLE_EQ(a->getHeightmap_(map, 2.5, 3.0), 15);
    EXPECT_DOUBLE_EQ(a->getHeightmap_(map, 15.7, 99), 40);  // last column and row: no blending
    EXPECT_DOUBLE_EQ(a->getHeightmap_(map, -4, -4), 0);
    EXPECT_DOUBLE_EQ(a->getHeightmap_(rt::Dynamic(), 2.5, 3.0), 0);
}

TEST_F(AreaHeightsTest, AColumnOfTheFullDepthKeepsTheTopByte) {
    auto a = makeArea(1, 1, 16);
    // The top face would be at 256, which does not fit a byte; it is held at 255 instead of
    // wrapping to 0.
    a->set(0, 0, 255, rt::String("stone"), rt::String());
    EXPECT_DOUBLE_EQ(a->getLandHeight(0, 0), 255);
}

}  // namespace
}  // namespace world::testing
