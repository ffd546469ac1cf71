#include "world/AreaFixture.h"
#include "world/power/PowerGroup.h"
#include "world/power/PowerNetwork.h"

namespace world::testing {
namespace {

constexpr int32_t kCable = 0x2;
constexpr int32_t kBelt = 0x4;
constexpr int32_t kLadder = 0x200;

class PowerNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { registerAll(); }
    void TearDown() override {
        area = nullptr;
        rt::Collector::collect();
    }
    PowerNetwork& net() { return *area->power; }
    rt::Ref<PowerGroup> at(int32_t x, int32_t y, int32_t z) { return net().getGroup(x, y, z); }
    void lay(int32_t x, int32_t y, int32_t z, int32_t bits = kCable) { area->setGround(x, y, z, bits); }
    int32_t groupCount() { return net().groups->length(); }

    rt::Ref<Area> area = rt::make<Area>(2, 2, 2);
    std::vector<std::string> hooks;
};

TEST_F(PowerNetworkTest, ANewCableMergesNeighboursIntoTheFirstGroupMet) {
    struct Case {
        const char* what;
        int32_t first[3];
        int32_t second[3];
    };
    // The first group met survives, in the order: below, the sides below, the sides on the
    // level (x - 1, x + 1, y - 1, y + 1), above, the sides above.
    const Case cases[] = {{"sides below before the level", {4, 5, 0}, {6, 5, 1}},
                          {"x-1 before x+1", {4, 5, 1}, {6, 5, 1}},
                          {"the level before sides above", {5, 6, 1}, {6, 5, 2}},
                          {"below before above", {5, 5, 0}, {5, 5, 2}}};
    for (const Case& c : cases) {
        area = rt::make<Area>(2, 2, 2);
        lay(c.second[0], c.second[1], c.second[2]);
        lay(c.first[0], c.first[1], c.first[2]);
        rt::Ref<PowerGroup> survivor = at(c.first[0], c.first[1], c.first[2]);
        ASSERT_NE(survivor, at(c.second[0], c.second[1], c.second[2])) << c.what;
        lay(5, 5, 1);
        EXPECT_EQ(at(5, 5, 1), survivor) << c.what;
        EXPECT_EQ(at(c.second[0], c.second[1], c.second[2]), survivor) << c.what;
        EXPECT_EQ(groupCount(), 1) << c.what;
    }
}

TEST_F(PowerNetworkTest, CornersAndLadderOnlyCellsDoNotJoinAcrossLevels) {
    lay(1, 1, 0);
    lay(2, 2, 0);  // touches at a corner only
    EXPECT_NE(at(1, 1, 0), at(2, 2, 0));
    lay(5, 5, 0, kLadder);
    lay(6, 5, 1);  // a side neighbour one level up
    EXPECT_NE(at(5, 5, 0), at(6, 5, 1));
    lay(5, 6, 0, kLadder);  // ladders join on their own level
    EXPECT_EQ(at(5, 6, 0), at(5, 5, 0));
    lay(5, 5, 0, kCable);  // still a network cell: nothing changes
    EXPECT_NE(at(5, 5, 0), at(6, 5, 1));
    lay(8, 8, 0);
    lay(9, 8, 1);  // a cable diagonal across one level joins
    EXPECT_EQ(at(8, 8, 0), at(9, 8, 1));
    EXPECT_TRUE(net().hasCable(5, 6, 0, true));
    EXPECT_FALSE(net().hasCable(5, 6, 0, false));
}

TEST_F(PowerNetworkTest, RemovingCellsReplacesTheGroupWithSettledParts) {
    for (int32_t x = 0; x < 5; ++x) lay(x, 0, 0);
    rt::Ref<PowerGroup> whole = at(0, 0, 0);
    lay(2, 0, 0, 0);
    EXPECT_EQ(groupCount(), 2);
    EXPECT_NE(at(0, 0, 0), at(4, 0, 0));
    EXPECT_EQ(at(0, 0, 0), at(1, 0, 0));
    EXPECT_EQ(at(2, 0, 0), nullptr);
    for (int32_t x : {0, 4}) EXPECT_FALSE(at(x, 0, 0)->dirty);
    EXPECT_TRUE(whole->cables->size() == 0);
    rt::Ref<PowerGroup> left = at(0, 0, 0);
    lay(0, 0, 0, 0);  // an end cell: the rest in one new group
    EXPECT_NE(at(1, 0, 0), left);
    EXPECT_EQ(groupCount(), 2);
    // Only making or unmaking a network cell counts.
    rt::Ref<PowerGroup> right = at(4, 0, 0);
    lay(4, 0, 0, kCable | kBelt | 1);
    EXPECT_EQ(at(4, 0, 0), right);
    EXPECT_EQ(right->belts, 0);
}

TEST_F(PowerNetworkTest, BatteryBankRunsUntilItsWholeUnitsAreSpent) {
    lay(0, 0, 0);
    rt::Ref<PowerGroup> g = at(0, 0, 0);
    auto battery = rt::make<LogObject>("battery", &hooks);
    battery->max_power->set(rt::Dynamic(50));
    battery->power->set(rt::Dynamic(50));
    battery->power_use = 2;
    g->addObject(battery);
    net().advanceFrame(1);
    EXPECT_TRUE(g->hasPower);  // 50 stored > 10 x the deficit of 2
    EXPECT_EQ(area->getGround(0, 0, 0) & 1, 1);
    int steps = 1;
    while (g->hasPower && steps < 3000) {
        net().advanceFrame(1);
        ++steps;
    }
    EXPECT_FALSE(g->hasPower);
    EXPECT_EQ(battery->getPower(), 0);
    EXPECT_NEAR(steps, 50 * 30, 31);  // 2/60 a step
    EXPECT_EQ(area->getGround(0, 0, 0) & 1, 0);
    net().advanceFrame(1);
    EXPECT_FALSE(g->hasPower);
}

TEST_F(PowerNetworkTest, GenerationChargesBatteriesAndKeepsTheGroupOn) {
    lay(0, 0, 0);
    rt::Ref<PowerGroup> g = at(0, 0, 0);
    auto gen = rt::make<LogObject>("gen", &hooks);
    auto battery = rt::make<LogObject>("battery", &hooks);
    gen->power_gen = 5;
    battery->max_power->set(rt::Dynamic(10));
    g->addObject(gen);
    g->addObject(battery);
    for (int i = 0; i < 12; ++i) net().advanceFrame(1);
    EXPECT_TRUE(g->hasPower);
    EXPECT_EQ(battery->getPower(), 1);  // 12 x 5/60
    EXPECT_EQ(g->batteries->length(), 1);
}

TEST_F(PowerNetworkTest, SplittingAHugeSerpentineNeedsNoDeepStack) {
    // Two layers of 512 x 512 cells, every even row full and joined to the next at alternate
    // ends, the layers joined by one riser: a single path of about 262,000 cells.
    area = rt::make<Area>(32, 32, 1);
    const int32_t n = 512;
    // Laid along the path, so that each cell joins the one group (a merge moves the whole
    // absorbed group, and the path would otherwise merge once per row).
    std::vector<std::pair<int32_t, int32_t>> path;
    for (int32_t y = 0; y < n; y += 2) {
        const bool forward = y % 4 == 0;
        for (int32_t i = 0; i < n; ++i) path.emplace_back(forward ? i : n - 1 - i, y);
        if (y + 2 < n) path.emplace_back(forward ? n - 1 : 0, y + 1);
    }
    for (const auto& [x, y] : path) lay(x, y, 0);
    lay(path.back().first, path.back().second, 1);
    for (auto it = path.rbegin(); it != path.rend(); ++it) lay(it->first, it->second, 2);
    const size_t cells = path.size() * 2 + 1;
    EXPECT_EQ(groupCount(), 1);
    EXPECT_EQ(at(0, 0, 0), at(0, 0, 2));
    lay(n / 2, n / 2, 0, 0);  // the middle of the first layer's path
    EXPECT_EQ(groupCount(), 2);
    rt::Ref<PowerGroup> first = at(0, 0, 0), rest = at(0, 0, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_NE(first, rest);
    EXPECT_EQ(first->cables->size() + rest->cables->size(), cells - 1);
}

}  // namespace
}  // namespace world::testing
