#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "world/GroundFixture.h"
#include "world/ground/GroundWord.h"

namespace world::testing {
namespace {

class AreaWaterTest : public GroundTest {
protected:
    // A 32 x 32 x 32 area with a stone floor at z = 0 over x, y < 8 and the level hook.
    rt::Ref<Area> basin() {
        auto a = makeArea(2, 2, 2);
        stoneFloor(*a);
        hookLevels(*a);
        return a;
    }
    void stoneFloor(Area& a) {
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) a.set(x, y, 0, rt::String("stone"), rt::String());
    }
    // Levels of a row of cells along x.
    static std::vector<int32_t> row(Area& a, int32_t x0, int32_t x1, int32_t y, int32_t z) {
        std::vector<int32_t> out;
        for (int32_t x = x0; x <= x1; ++x) out.push_back(a.getWaterLevel(x, y, z));
        return out;
    }
    // A static, water-tight body of one shape of this geometry centred at (3.5, 3.5, 1.5),
    // whose user object is a logging stand-in of the name; added to the area's world.
    rt::Ref<physics::RigidBody> waterTight(Area& a, rt::Ref<physics::Geometry> geometry, const char* name,
                                           std::vector<std::string>* log) {
        auto shape = rt::make<physics::ShapeConfig>();
        shape->geometry = std::move(geometry);
        shape->collisionGroup = 0x400;
        shape->collisionMask = -1;
        auto config = rt::make<physics::RigidBodyConfig>();
        config->type = physics::RigidBodyConfig::STATIC;
        config->position->set(3.5, 3.5, 1.5);
        auto body = rt::make<physics::RigidBody>(config);
        body->addShape(rt::make<physics::Shape>(shape));
        body->userData = rt::Dynamic(rt::Ref<BaseObject>(rt::make<LogObject>(name, log)));
        a.world->addRigidBody(body);
        return body;
    }
};

TEST_F(AreaWaterTest, LevelChangesCallTheHookOnlyWhenStored) {
    auto a = basin();
    a->setWaterLevel(1, 1, 1, 6);
    EXPECT_EQ(a->addWaterLevel(1, 1, 1, 3), 1);
    EXPECT_EQ(a->getWaterLevel(1, 1, 1), 7);
    EXPECT_EQ(a->addWaterLevel(1, 1, 1, -10), -7);
    EXPECT_EQ(a->addWaterLevel(1, 1, 1, 0), 0);
    a->setWaterLevel(1, 1, 1, 0);
    // Outside the grid nothing is stored, so nothing is announced.
    a->setWaterLevel(-3, 1, 1, 3);
    EXPECT_EQ(a->addWaterLevel(1, 1, 40, 2), 0);
    EXPECT_EQ(hooks, (std::vector<std::string>{"1,1,1:0>6", "1,1,1:6>7", "1,1,1:7>0"}));
}

TEST_F(AreaWaterTest, ExtendedLevelsAndDropValues) {
    auto a = basin();
    a->setWaterLevel(1, 1, 1, 7);
    a->setWaterLevel(1, 1, 2, 2);
    EXPECT_EQ(a->getWaterLevel_(1, 1, 1), 9);
    EXPECT_EQ(a->getWaterLevel_(1, 1, 2), 2);
    EXPECT_EQ(a->getWaterLevel_(1, 1, 3), 0);
    a->setWaterLevel(2, 1, 1, 6);
    EXPECT_EQ(a->getWaterLevelDrop(2, 1, 2), -1);  // could fall into the level-6 cell
    EXPECT_EQ(a->getWaterLevelDrop(1, 1, 3), -1);  // the level-2 cell below is not full
    EXPECT_EQ(a->getWaterLevelDrop(3, 1, 1), 0);   // above the stone floor
    a->setWaterLevel(4, 1, 1, 7);
    EXPECT_EQ(a->getWaterLevelDrop(4, 1, 2), 0);  // above a full cell
    a->setGround(6, 1, 1, GroundWord::DRAIN);
    EXPECT_EQ(a->getWaterLevelDrop(6, 1, 3), 0);  // the cell below is within the drain's reach
}

TEST_F(AreaWaterTest, CanEnterFromFollowsFacesAndDrains) {
    auto a = makeArea(1, 1, 1);
    a->set(4, 5, 5, rt::String("slope"), rt::String(), 0x8 | 0x1);  // closed to +x and below
    a->set(4, 6, 5, rt::String("slope"), rt::String(), 0x4 | 0x1);
    a->set(4, 7, 5, rt::String("stone"), rt::String());
    struct Case {
        int32_t shape, x, y, z, dir;
        bool open;
    };
    const Case cases[] = {
        {-1, 5, 5, 5, 3, false},   // enters through the ramp's closed +x face
        {-1, 5, 6, 5, 3, true},    // that ramp is open on +x
        {-1, 5, 7, 5, 3, false},   // a water-blocking cube
        {0x4, 2, 2, 2, 3, false},  // the source is closed towards -x
        {0x4, 2, 2, 2, 2, true},  {-1, 2, 2, 2, 6, false},
        {-1, 2, 2, 2, -1, false}, {0, 2, 2, 2, 1, true},  // a full source stops nothing of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->canEnterFrom(c.shape, c.x, c.y, c.z, c.dir), c.open) << c.x << c.y << c.z << " dir " << c.dir;
}

TEST_F(AreaWaterTest, InWaterUsesTheLevelThenTheCornerSurface) {
    auto a = basin();
    a->setWaterLevel(3, 3, 1, 4);
    EXPECT_TRUE(a->inWater(3.5, 3.5, 1.5));   // 3.5 below 4
    EXPECT_FALSE(a->inWater(3.5, 3.5, 1.6));  // 4.2, and the neighbours are dry
    EXPECT_FALSE(a->inWater(3.5, 3.5, 2.2));
    // Full cells all round: a point just above reads 8.4 against corner heights of 7.
    for (int32_t y = 2; y <= 4; ++y)
        for (int32_t x = 2; x <= 4; ++x) a->setWaterLevel(x, y, 1, 7);
    EXPECT_FALSE(a->inWater(3.5, 3.5, 2.2));
    // Water in the neighbour's own layer lifts its extended level above the point.
    a->setWaterLevel(4, 4, 2, 3);
    EXPECT_TRUE(a->inWater(3.9, 3.9, 2.2));
    EXPECT_FALSE(a->inWater(3.1, 3.1, 2.2));
    EXPECT_EQ(a->getWaterHeight_(1, 1), 10);
}

TEST_F(AreaWaterTest, WaterTightShapesKeepTheirPointsDry) {
    auto a = basin();
    a->setWaterLevel(3, 3, 1, 7);
    a->setWaterLevel(3, 3, 2, 7);
    std::vector<std::string> log;
    auto body = waterTight(*a, rt::make<physics::BoxGeometry>(0.4, 0.4, 0.4), "boat", &log);
    EXPECT_EQ(a->getWaterBlock(3.5, 3.5, 1.5)->length(), 1);
    EXPECT_FALSE(a->inWater(3.5, 3.5, 1.5));
    EXPECT_TRUE(a->inWater(3.5, 3.5, 1.5, false));
    EXPECT_TRUE(a->inWater(3.5, 3.5, 2.5));
    a->world->removeRigidBody(body.get());
}

// Only what the shape holds is dry: a ball keeps the corners of its box wet.
TEST_F(AreaWaterTest, AWaterTightBallKeepsOnlyItsVolumeDry) {
    auto a = basin();
    a->setWaterLevel(3, 3, 1, 7);
    a->setWaterLevel(3, 3, 2, 7);
    std::vector<std::string> log;
    auto body = waterTight(*a, rt::make<physics::SphereGeometry>(0.5), "buoy", &log);
    EXPECT_EQ(a->getWaterBlock(3.6, 3.6, 1.6)->length(), 1);
    EXPECT_FALSE(a->inWater(3.6, 3.6, 1.6));
    EXPECT_EQ(a->getWaterBlock(3.9, 3.9, 1.9)->length(), 0);
    EXPECT_TRUE(a->inWater(3.9, 3.9, 1.9));
    a->world->removeRigidBody(body.get());
}

TEST_F(AreaWaterTest, FlowSpreadsFallsDrainsAndLeaves) {
    auto a = basin();
    // Level 7 on a flat floor passes one level to the first lowest neighbour.
    a->setWaterLevel(3, 3, 1, 7);
    a->stepWater();
    EXPECT_EQ(row(*a, 2, 4, 3, 1), (std::vector<int32_t>{1, 6, 0}));
    EXPECT_EQ(a->waterFlowCount, Area::WATER_FLOW_COUNT);
    ASSERT_TRUE(a->waterFlowTiles);
    EXPECT_TRUE(a->waterFlowTiles->exists(Area::getIdx(2, 3, 1)));
    EXPECT_TRUE(a->waterFlowTiles->exists(Area::getIdx(3, 3, 1)));

    // Level 1 stays on a flat floor but goes over an edge into the cell below it.
    auto b = basin();
    b->setWaterLevel(3, 3, 1, 1);
    b->stepWater();
    EXPECT_EQ(b->getWaterLevel(3, 3, 1), 1);
    b->setWaterLevel(7, 3, 1, 1);
    b->stepWater();
    EXPECT_EQ(b->getWaterLevel(7, 3, 1), 0);
    EXPECT_EQ(b->getWaterLevel(8, 3, 0), 1);

    // Water above a level-6 cell falls; a drain below takes a level per step; at z = 0 it leaves.
    auto c = basin();
    c->setWaterLevel(2, 2, 1, 6);
    c->setWaterLevel(2, 2, 2, 3);
    c->setGround(5, 5, 1, GroundWord::DRAIN);
    c->setWaterLevel(5, 5, 2, 2);
    c->setWaterLevel(20, 20, 0, 2);
    c->waterFlowTiles = nullptr;
    for (auto [x, y, z] : {std::array{2, 2, 2}, std::array{5, 5, 2}, std::array{20, 20, 0}})
        c->addWaterFlowTile(x, y, z, c->getWaterLevel(x, y, z));
    hooks.clear();
    c->stepWater();
    EXPECT_EQ(c->getWaterLevel(2, 2, 1), 7);
    EXPECT_EQ(c->getWaterLevel(2, 2, 2), 2);
    EXPECT_EQ(c->getWaterLevel(5, 5, 2), 1);
    EXPECT_EQ(c->getWaterLevel(20, 20, 0), 1);
    // The unit falling out of the bottom is not announced.
    for (const std::string& h : hooks) EXPECT_EQ(h.find("20,20,-1"), std::string::npos) << h;
}

TEST_F(AreaWaterTest, TheBudgetDecidesSmallDifferences) {
    for (int32_t budget : {0, 5}) {
        auto a = basin();
        // A channel closed on every side but between the two cells.
        for (int32_t x = 0; x < 4; ++x) {
            a->set(x, 2, 1, rt::String("stone"), rt::String());
            a->set(x, 4, 1, rt::String("stone"), rt::String());
        }
        a->set(0, 3, 1, rt::String("stone"), rt::String());
        a->set(3, 3, 1, rt::String("stone"), rt::String());
        a->setWaterLevel(1, 3, 1, 3);
        a->setWaterLevel(2, 3, 1, 2);
        a->waterFlowTiles = nullptr;
        a->addWaterFlowTile(1, 3, 1, 3);
        a->waterFlowCount = budget + 1;  // the step spends one first
        a->stepWater();
        EXPECT_EQ(row(*a, 1, 2, 3, 1), budget ? (std::vector<int32_t>{2, 3}) : (std::vector<int32_t>{3, 2}));
        EXPECT_EQ(a->waterFlowCount, budget);
    }
}

TEST_F(AreaWaterTest, ASpringFeedsWithoutLosing) {
    auto a = basin();
    a->set(3, 3, 2, rt::String("stone"), rt::String());
    a->setGround(3, 3, 2, GroundWord::withWaterLevel(0, 7));
    for (int32_t i = 0; i < 3; ++i) a->stepWater();
    EXPECT_EQ(a->getWaterLevel(3, 3, 2), 7);
    int32_t fed = 0;
    for (int32_t y = 2; y <= 4; ++y)
        for (int32_t x = 2; x <= 4; ++x) fed += a->getWaterLevel(x, y, 3) + a->getWaterLevel(x, y, 1);
    EXPECT_EQ(fed, 3);
}

TEST_F(AreaWaterTest, LoweringAFullCellRequeuesItsSurroundings) {
    auto a = basin();
    a->setWaterLevel(3, 3, 1, 7);
    a->setWaterLevel(3, 3, 2, 1);
    a->setWaterLevel(2, 3, 1, 6);
    a->setWaterLevel(4, 3, 1, 4);
    a->setWaterLevel(3, 4, 2, 1);
    a->waterFlowTiles = nullptr;
    a->setWaterLevel(3, 3, 1, 5);
    std::vector<int32_t> keys = a->waterFlowTiles->keys();
    std::sort(keys.begin(), keys.end());
    std::vector<int32_t> expected{Area::getIdx(3, 3, 1), Area::getIdx(3, 3, 2), Area::getIdx(2, 3, 1),
                                  Area::getIdx(3, 4, 2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
}

TEST_F(AreaWaterTest, FlowCrossesChunkBorders) {
    auto a = makeArea(2, 2, 2);
    // Level 7 at (15, 3, 16), the corner of its chunk: walled at -x, floored below, but for
    // the cell across the x border, whose chunk does not exist yet and which has no floor.
    a->set(14, 3, 16, rt::String("stone"), rt::String());
    for (auto [x, y] : {std::array{15, 3}, std::array{15, 2}, std::array{15, 4}})
        a->set(x, y, 15, rt::String("stone"), rt::String());
    a->setWaterLevel(15, 3, 16, 7);
    ASSERT_EQ(a->getChunk(1, 0, 1), nullptr);
    a->stepWater();
    // Poured over the edge: it lands one lower, in the chunk diagonal to the source's.
    EXPECT_EQ(a->getWaterLevel(15, 3, 16), 6);
    EXPECT_EQ(a->getWaterLevel(16, 3, 15), 1);
    EXPECT_EQ(a->getWaterLevel(16, 3, 16), 0);
}

TEST_F(AreaWaterTest, QueuedValuesFromScriptsAreAnyNumber) {
    // The queue is script-writable: extreme or non-integral values must step safely.
    for (const rt::Dynamic& value : {rt::Dynamic(INT32_MIN), rt::Dynamic(std::nan("")), rt::Dynamic(1e300)}) {
        auto a = basin();
        a->setWaterLevel(3, 3, 1, 2);
        a->waterFlowTiles = rt::make<rt::IntMap>();
        a->waterFlowTiles->set(Area::getIdx(3, 3, 1), value);
        a->stepWater();
        int32_t total = 0;
        for (int32_t y = 2; y <= 4; ++y)
            for (int32_t x = 2; x <= 4; ++x) total += a->getWaterLevel(x, y, 1);
        EXPECT_EQ(total, 2);  // water moves or stays, never appears or vanishes
    }
}

}  // namespace
}  // namespace world::testing
