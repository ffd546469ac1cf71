// The ground word's field helpers and the neighbour tests over an area's cells.

#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Material.h"
#include "runtime/IntMap.h"
#include "world/GroundFixture.h"
#include "world/ground/GroundWord.h"
#include "world/power/PowerGroup.h"
#include "world/power/PowerNetwork.h"

namespace world::testing {
namespace {

using G = GroundRenderer;
using quonda::voxels::world::Material;

// These tests pin down the bit layout of the ground word, the mapping between directions and
// vectors, and the height of a ramp at a point, all from plain values. The neighbour tests then
// place words in an area and ask which adjoining cells connect. Results of getNeighbors are bit
// masks in which 1 stands for -x. Its last argument adds the power rules, which also read ladders
// and the area's power groups.
TEST(GroundWordTest, FieldHelpersKeepEveryOtherBit) {
    // The direction sits in bits 0x18: direction 1 is 0x08, so of the full word only 0x10 is
    // cleared.
    EXPECT_EQ(GroundWord::withDir(0xFFFF, 1), 0xFFEF);
    EXPECT_EQ(GroundWord::withWaterLevel(0xFFFF, 0), 0x1FFF);
    // The level has three bits, 0xE000, and a larger value wraps inside them: 9 & 7 = 1.
    EXPECT_EQ(GroundWord::waterLevel(GroundWord::withWaterLevel(0, 9)), 1);
    EXPECT_EQ(GroundWord::withWaterLevel(GroundWord::BELT, 7), GroundWord::BELT | 0xE000);
    EXPECT_EQ(GroundWord::beltDir(0x18), -1);  // direction bits without a belt
    EXPECT_EQ(GroundWord::beltDir(GroundWord::BELT | 0x10), 2);
    // A splitter matches all four directions and also -1, the value for no direction.
    for (int32_t d = -1; d < 4; ++d) EXPECT_TRUE(GroundWord::isBeltDir(GroundWord::SPLITTER, d)) << d;
    EXPECT_EQ(GroundWord::oppositeDir(0), 2);
    EXPECT_EQ(GroundWord::oppositeDir(3), 1);
    EXPECT_EQ(GroundWord::ladderFlag(2), GroundWord::LADDER_L);
    const int32_t sides[4] = {3, 5, 2, 4};
    for (int32_t d = 0; d < 4; ++d) EXPECT_EQ(G::dirToSide(d), sides[d]) << d;
}

TEST(GroundWordTest, DirectionsFromVectorsAndBack) {
    // The x axis wins only when its size is strictly greater, as 3 against 2.9. On a tie y
    // decides, and a y of 0 counts as DOWN.
    struct Case {
        double x, y;
        int32_t dir;
    } cases[] = {{0, 0, GroundWord::DOWN},
                 {1, 1, GroundWord::UP},
                 {-2, 1, GroundWord::LEFT},
                 {3, -2.9, GroundWord::RIGHT},
                 {0.5, -0.5, GroundWord::DOWN}};
    for (const Case& c : cases) EXPECT_EQ(G::getDirFromXY(c.x, c.y), c.dir) << c.x << "," << c.y;

    // The point starts with 7 everywhere, so a component left unwritten for the unknown direction
    // 5 would show.
    auto p = rt::make<quonda::renderer::Point>(7, 7, 7, 7);
    G::getFacingFromDir(5, p.get());
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    EXPECT_EQ(p->z, 0);
    EXPECT_EQ(p->w, 1);
    for (int32_t d = 0; d < 4; ++d) {
        G::getFacingFromDir(d, p.get());
        EXPECT_EQ(G::getDirFromFacing(p.get()), d);
    }
}

TEST(GroundWordTest, RampHeightFollowsOnlyTheFloorsFirstSlope) {
    // At x 0.25 and z 2, a LEFT floor slope gives 2 - 0.25 = 1.75 and a RIGHT one 2 - 0.75 = 1.25.
    // With LEFT and BACK together LEFT decides. A code without RAMP_BOTTOM, or with RAMP_TOP as
    // well, keeps z at 2.
    struct Case {
        int32_t ramp;
        double z;
    } cases[] = {
        {Material::RAMP_BOTTOM | Material::RAMP_LEFT, 1.75},
        {Material::RAMP_TOP | Material::RAMP_BOTTOM | Material::RAMP_LEFT, 2},
        {Material::RAMP_LEFT, 2},
        {Material::RAMP_BOTTOM | Material::RAMP_LEFT | Material::RAMP_BACK, 1.75},
        {Material::RAMP_BOTTOM | Material::RAMP_RIGHT, 1.25},
        {Material::RAMP_BOTTOM | Material::RAMP_BACK, 1.5},
        {Material::RAMP_BOTTOM | Material::RAMP_FRONT, 1.5},
        {Material::RAMP_BOTTOM, 2},
    };
    for (const Case& c : cases) {
        auto m = rt::make<Material>(nullptr, 0, c.ramp);
        EXPECT_DOUBLE_EQ(G::getRampZ(m.get(), 0.25, 0.5, 2), c.z) << c.ramp;
    }
}

using GroundNeighborTest = GroundTest;

TEST_F(GroundNeighborTest, LaddersAboveAndBelowNeverCount) {
    auto a = makeArea();
    a->setGround(3, 3, 1, GroundWord::LADDER_R);
    a->setGround(3, 3, 2, GroundWord::CABLE | GroundWord::LADDER_L);
    EXPECT_TRUE(G::isNeighbor(a.get(), false, 3, 3, 1, GroundWord::LADDER));     // its own ladder
    // The second argument asks for the layer below too. The cell's own word and the layer above
    // are read either way, but a ladder counts only in the cell itself.
    EXPECT_FALSE(G::isNeighbor(a.get(), false, 3, 3, 1, GroundWord::LADDER_L));  // the ladder above
    EXPECT_TRUE(G::isNeighbor(a.get(), false, 3, 3, 1, GroundWord::CABLE));      // the cable above
    EXPECT_FALSE(G::isNeighbor(a.get(), false, 3, 3, 3, GroundWord::CABLE));     // below, not asked
    EXPECT_TRUE(G::isNeighbor(a.get(), true, 3, 3, 3, GroundWord::CABLE));
    EXPECT_FALSE(G::isNeighbor(a.get(), true, 3, 3, 3, GroundWord::LADDER));
    // The floor of the area, and the top layer that has nothing above it.
    a->setGround(5, 5, 0, GroundWord::BELT);
    // Asking for the layer below on layer 0 must not reach outside the area.
    EXPECT_TRUE(G::isNeighbor(a.get(), true, 5, 5, 0, GroundWord::BELT));
    EXPECT_FALSE(G::isNeighbor(a.get(), true, 6, 5, 0, GroundWord::BELT));
    a->setGround(5, 5, 31, GroundWord::BELT);
    EXPECT_FALSE(G::isNeighbor(a.get(), false, 6, 5, 31, GroundWord::BELT));
}

TEST_F(GroundNeighborTest, ConnectionsStopAtTheAreaEdge) {
    auto a = makeArea();
    a->setGround(0, 0, 0, GroundWord::CABLE);
    a->setGround(1, 0, 0, GroundWord::CABLE);
    a->setGround(0, 1, 1, GroundWord::CABLE);  // one level up still joins
    // The sides -x and -y lie outside the area here, so only the bits for +x and +y are set.
    EXPECT_EQ(G::getNeighbors(a.get(), 0, 0, 0, GroundWord::CABLE, false), 2 | 8);
    a->setGround(31, 31, 0, GroundWord::CABLE);
    a->setGround(30, 31, 0, GroundWord::CABLE);
    EXPECT_EQ(G::getNeighbors(a.get(), 31, 31, 0, GroundWord::CABLE, false), 1);
}

TEST_F(GroundNeighborTest, PowerJoinsLaddersBelowAndTheCellsOwnGroup) {
    auto a = makeArea();
    a->setGround(5, 5, 0, GroundWord::LADDER_L);
    a->setGround(8, 5, 1, GroundWord::POWSTRUC);
    auto net = rt::make<PowerNetwork>();
    net->tile_groups = rt::make<rt::IntMap>();
    auto g = rt::make<PowerGroup>();
    // Each coordinate is shifted by 512 and takes ten bits, so cells next to each other in x have
    // keys one apart. Cell (7, 5, 1) becomes 519 + 517 * 1024 + 513 * 1048576.
    const auto key = [](int32_t x, int32_t y, int32_t z) { return (x + 512) + (y + 512) * 1024 + (z + 512) * 1048576; };
    net->tile_groups->set(key(7, 5, 1), rt::Dynamic(g));
    net->tile_groups->set(key(6, 5, 1), rt::Dynamic(g));
    a->power = net;

    EXPECT_EQ(G::getNeighbors(a.get(), 5, 5, 1, GroundWord::CABLE_SWITCH, false), 0);
    // The ladder one layer down joins only under the power rules, and LADDER_L sets the -x bit.
    EXPECT_EQ(G::getNeighbors(a.get(), 5, 5, 1, GroundWord::CABLE_SWITCH, true), 1);
    // A structure beyond +x and the cell behind in the same group: the line runs through.
    EXPECT_EQ(G::getNeighbors(a.get(), 7, 5, 1, GroundWord::CABLE, false), 0);
    EXPECT_EQ(G::getNeighbors(a.get(), 7, 5, 1, GroundWord::CABLE, true), 1);
    // A different group object behind the cell breaks the line, although both cells still have a
    // group.
    net->tile_groups->set(key(6, 5, 1), rt::Dynamic(rt::make<PowerGroup>()));
    EXPECT_EQ(G::getNeighbors(a.get(), 7, 5, 1, GroundWord::CABLE, true), 0);
}

}  // namespace
}  // namespace world::testing
