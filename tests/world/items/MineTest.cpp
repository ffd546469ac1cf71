/*
 * Checks how a tool breaks blocks and the parts attached to them. Action::mineSelection turns the
 * aimed cell and the last ray hit into a target: it answers a negative part flag, the block's
 * mine_power, or 9999 when mining is refused, and fills the selection's flags, bounds and warning.
 * mineHold and mineTile spend held time on a target, and the progress lives in a BreakBrick
 * overlay filed in area->break_map under the cell's index. The tests therefore set up cell, hit
 * and aim before asking, and file an overlay before they measure progress.
 */
#include "ItemsFixture.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "world/area/AreaItems.h"
#include "world/items/ItemParticle.h"

namespace world::testing {
namespace {

// Bits of a cell's ground word. A ladder bit sits in the word of the block that carries the
// ladder, while CABLE is written to the cell above the block it lies on, so a test with both
// touches two cells.
constexpr int32_t LADDER_R = 0x200, LADDER_U = 0x400, LADDER_L = 0x800, CABLE = 0x2;

class MineTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        soft = define<MaterialInfo>(R"(<material id="soft" texture="s" mine_power="3"/>)");
        hard = define<MaterialInfo>(R"(<material id="hard" texture="s" mine_power="1000"/>)");
        harder = define<MaterialInfo>(R"(<material id="harder" texture="s" mine_power="1001"/>)");
        for (const auto& m : {soft, hard, harder}) BaseInfo::loadInfo(m);
        // Logs the hook's second and fifth arguments as "bits@number", so a test can see both that
        // the hook ran and that it stayed silent.
        area->vars->set("mineGround", rt::makeFunction([this](rt::Args a) {
                            hooks.push_back(std::to_string(rt::toInt(rt::argOr(a, 1))) + "@" +
                                            std::to_string(rt::toInt(rt::argOr(a, 4))));
                            return rt::Dynamic();
                        }));
    }
    // A crack overlay of its own for the cell, as the area keeps one (one unit long).
    rt::Dynamic overlay(int32_t x, int32_t y, int32_t z) {
        const rt::ClassInfo* c = rt::ClassRegistry::find("BreakBrick");
        EXPECT_NE(c, nullptr);
        const rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z), rt::Dynamic(area)};
        rt::Dynamic o = rt::createInstance(c, rt::Args(args, 4));
        area->break_map->set(Area::getIdx(x, y, z), o);
        return o;
    }
    // The frame is a running total over calls; the break comes once it reaches 1, the overlay's
    // length.
    static double progress(const rt::Dynamic& o) { return rt::toNumber(rt::readMember(o, "frame", true)); }
    static std::string text(const rt::Dynamic& warning) { return quonda::common::Lang::getId(warning).str(); }

    rt::Ref<MaterialInfo> soft, hard, harder;
    std::vector<std::string> hooks;
};

TEST_F(MineTest, LadderOnTheHitSideElseTheFirstInOrder) {
    put(2, 2, 2, stone);
    area->setGround(2, 2, 2, LADDER_L | LADDER_R);
    aim(2, 2, 2);
    hitCell(2, 2, 2, 3.0, 2.5, 2.5);  // the right face
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 10000), -LADDER_R);
    EXPECT_EQ(selection->flags, LADDER_R);
    EXPECT_EQ(box(*selection->bounds), "3 2 2 - 3.125 3 3");
    // No ladder hangs on the top face, so the choice falls back to a fixed order in which left
    // comes before right. The panel is 0.125 thick and lies outside the block, x from 1.875 to 2.
    hitCell(2, 2, 2, 2.5, 2.5, 3.0);  // the top face
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 10000), -LADDER_L);
    EXPECT_EQ(box(*selection->bounds), "1.875 2 2 - 2 3 3");
    area->setGround(2, 2, 2, LADDER_U);
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 10000), -LADDER_U);
    EXPECT_EQ(box(*selection->bounds), "2 3 2 - 3 3.125 3");
}

TEST_F(MineTest, PartsOnTopComeBeforeALadderWhenTheTopIsHit) {
    put(2, 2, 2, stone);
    area->setGround(2, 2, 2, LADDER_R);
    area->setGround(2, 2, 3, CABLE);
    aim(2, 2, 2);
    hitCell(2, 2, 2, 2.5, 2.5, 3.0);
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 10000), -CABLE);
    // Element 14 is the z translation: a slab 0.125 thick lying on the block's top at 3 has its
    // centre at 3.0625.
    EXPECT_DOUBLE_EQ(selection->boundsTransform->_get(14), 3 + 0.125 / 2);
    hitCell(2, 2, 2, 3.0, 2.5, 2.5);
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 10000), -LADDER_R);
    // Part bits under a blocking cell are no parts on top.
    area->setGround(2, 2, 2, 0);
    put(2, 2, 3, stone);
    selection->reset();
    aim(2, 2, 2);
    hitCell(2, 2, 2, 2.5, 2.5, 3.0);
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 10000), 9999);
    EXPECT_EQ(selection->flags, 0);
}

TEST_F(MineTest, PowerAgainstMinePower) {
    struct Case {
        rt::Ref<MaterialInfo> material;
        int32_t power;
        int32_t result;
        const char* warning;
    };
    // The tool's power is compared with the material's mine_power, and equality is enough. A need
    // of 1000 against 999 is "too hard", but a need of 1001 is reported as unmineable, so the
    // border between the two warnings lies just above 1000.
    const Case cases[] = {{hard, 999, 9999, "warning>too_hard"},
                          {hard, 1000, 1000, ""},
                          {harder, 1000, 9999, "warning>unmineable"},
                          {soft, 3, 3, ""}};
    for (const Case& c : cases) {
        put(1, 1, 1, c.material);
        selection->reset();
        aim(1, 1, 1);
        EXPECT_EQ(Action::mineSelection(area.get(), sel(), c.power), c.result) << c.power;
        EXPECT_EQ(text(rt::Dynamic(selection->warning)), c.warning) << c.power;
        EXPECT_EQ(box(*selection->bounds), "1 1 1 - 2 2 2");
    }
    // A material without definition cannot be mined.
    const int32_t bare = quonda::voxels::world::Materials::get_materials()->addMaterial(
        quonda::voxels::world::Material::createSolid(1).get());
    area->setIndex(1, 1, 1, bare);
    selection->reset();
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 5000), 9999);
    EXPECT_EQ(text(rt::Dynamic(selection->warning)), "warning>unmineable");
}

TEST_F(MineTest, StructureOnTopCannotBeMinedUnder) {
    put(1, 1, 1, soft);
    // With a half height of 0.5 the box reaches down to 2.5 - 0.5 = 2, exactly the top of cell z
    // 1. The power used below is far beyond soft's 3, so the refusal can come from the structure
    // alone.
    objectAt(1.5, 1.5, 2.5, 0.4, 0.4, 0.5, 0x10, 0, 0x10, physics::RigidBodyConfig::STATIC);
    aim(1, 1, 1);
    EXPECT_EQ(Action::mineSelection(area.get(), sel(), 100000), 9999);
    EXPECT_EQ(text(rt::Dynamic(selection->warning)), "warning>structure_top");
    EXPECT_EQ(Action::mineHold(area.get(), rt::Dynamic(), sel(), 100000, 1), 0);
    EXPECT_EQ(area->getIndex(1, 1, 1), soft->getIndex(0, rt::String()));
}

TEST_F(MineTest, GroundAndLadderRemoval) {
    // The powered bit is kept by mining; the area's power network then sets it as the cell's
    // network says.
    rawGround(1, 1, 1, 0xE0A7);
    // 0xE0A7 splits into 0xE0A0, which stays, the part bits 0x6, which go, and the powered bit
    // 0x1. The hook is told 6, without the powered bit.
    Action::mineGround(area.get(), 1, 1, 1);
    EXPECT_EQ(area->getGround(1, 1, 1) & ~1, 0xE0A0);
    EXPECT_EQ(hooks, (std::vector<std::string>{"6@1"}));
    rawGround(1, 1, 1, 0xE001);
    Action::mineGround(area.get(), 1, 1, 1);
    EXPECT_EQ(area->getGround(1, 1, 1), 0xE001);
    area->setGround(2, 1, 1, LADDER_R);
    Action::mineLadder(area.get(), 2, 1, 1, LADDER_L);
    EXPECT_EQ(area->getGround(2, 1, 1), LADDER_R);
    // One shared bit is enough to remove the ladder, where the call before shared none and did
    // nothing. The hook receives the mask as asked, 0x200 | 0x800 = 2560, not just the 0x200 that
    // was set.
    Action::mineLadder(area.get(), 2, 1, 1, LADDER_R | LADDER_L);
    EXPECT_EQ(area->getGround(2, 1, 1), 0);
    EXPECT_EQ(hooks, (std::vector<std::string>{"6@1", std::to_string(LADDER_R | LADDER_L) + "@1"}));
}

TEST_F(MineTest, BlockProgressRatesAndBreaking) {
    struct Case {
        int32_t power;
        double frames;
        double perCall;
    };
    // Against soft's mine_power of 3, power 3 advances the frame by 0.1 / 0.1 = 1 per unit of held
    // time and power 7 by 0.25 / 0.05 = 5. After two calls the rows stand at 0.2 and 0.5, below
    // the length of 1, so neither breaks the block.
    const Case cases[] = {{3, 0.1, 0.1}, {7, 0.05, 0.25}};
    for (const Case& c : cases) {
        put(1, 1, 1, soft);
        rt::Dynamic o = overlay(1, 1, 1);
        EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 1, 1, 1, c.power, c.frames), Action::MINE_IN_PROGRESS);
        EXPECT_NEAR(progress(o), c.perCall, 1e-9) << c.power;
        EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 1, 1, 1, c.power, c.frames), Action::MINE_IN_PROGRESS);
        EXPECT_NEAR(progress(o), 2 * c.perCall, 1e-9) << c.power;
        area->break_map->remove(Area::getIdx(1, 1, 1));
    }
    EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 1, 1, 1, 2, 1), Action::MINE_TOO_HARD);
    EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 5, 5, 5, 100, 1), Action::MINE_NOTHING);
    EXPECT_TRUE(area->break_map->get(Area::getIdx(5, 5, 5)).isNull());

    // The call that reaches the overlay's length breaks the block, the cable on it with it.
    rt::Dynamic o = overlay(1, 1, 1);
    area->setGround(1, 1, 2, CABLE);
    auto miner = rt::make<quonda::event::EventDispatcher>();
    std::vector<rt::Dynamic> mined;
    miner->addEventListener(rt::String("mine"), rt::makeFunction([&mined](rt::Args a) {
                                mined.push_back(rt::argOr(a, 0).as<quonda::event::ObjectEvent>()->object);
                                return rt::Dynamic();
                            }));
    // Power 3 takes the frame to 0.6 and then to 1.2, past the length, so the second call breaks
    // the block and answers its mine_power instead of a status. The miner hears of it once, not
    // once per call.
    EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(miner), 1, 1, 1, 3, 0.6), Action::MINE_IN_PROGRESS);
    EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(miner), 1, 1, 1, 3, 0.6), 3);
    EXPECT_EQ(area->getIndex(1, 1, 1), 0);
    EXPECT_EQ(area->getGround(1, 1, 2), 0);
    ASSERT_EQ(mined.size(), 1u);
    EXPECT_EQ(mined[0].as<quonda::voxels::world::Material>()->info.as<MaterialInfo>(), soft.get());
    EXPECT_TRUE(area->break_map->get(Area::getIdx(1, 1, 1)).isNull());

    // Under a blocking cell the cable stays.
    put(1, 1, 1, soft);
    put(1, 1, 2, stone);
    area->setGround(1, 1, 2, CABLE);
    overlay(1, 1, 1);
    EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 1, 1, 1, 100, 1), 3);
    EXPECT_EQ(area->getGround(1, 1, 2), CABLE);
}

TEST_F(MineTest, ABrokenBlockLeavesItsMaterialsItemLoose) {
    item(R"(<item id="nugget"/>)");
    auto ore = define<MaterialInfo>(R"(<material id="ore" texture="s" mine_power="1" item="nugget"/>)");
    BaseInfo::loadInfo(ore);
    struct Case {
        rt::Ref<MaterialInfo> material;
        bool drop;
        size_t loose;
    };
    // A loose item needs both a material that names one and the drop argument; taking either away
    // leaves none.
    const Case cases[] = {{ore, true, 1}, {ore, false, 0}, {soft, true, 0}};
    for (const Case& c : cases) {
        // The counts below are absolute, so the nugget of the first row has to go before the next
        // row.
        area->items->clear();
        put(1, 1, 1, c.material);
        overlay(1, 1, 1);
        EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 1, 1, 1, 100, 1, c.drop), c.material->mine_power);
        EXPECT_EQ(area->getIndex(1, 1, 1), 0);
        ASSERT_EQ(area->items->items->items.size(), c.loose) << c.material->id.str() << " " << c.drop;
        if (c.loose == 0) continue;
        auto* p = area->items->items->items[0].as<ItemParticle>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->item->get_info()->id.str(), "nugget");
    }
}

TEST_F(MineTest, NoTimeHeldMakesNoProgressAndRemovesNothing) {
    put(1, 1, 1, soft);
    area->setGround(1, 1, 1, LADDER_R);
    area->setGround(1, 1, 2, CABLE);
    for (double frames : {0.0, -1.0}) {
        // Without an overlay a refused step would read as a finished break.
        EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 1, 1, 1, 100, frames), Action::MINE_IN_PROGRESS);
        selection->reset();
        aim(1, 1, 1);
        // A ladder bit asks for the ladder, the second call with 0 asks without one; neither may
        // change the cell when no time has passed.
        selection->flags = LADDER_R;
        EXPECT_EQ(Action::mineHold(area.get(), rt::Dynamic(), sel(), 100, frames), 0);
        selection->flags = 0;
        EXPECT_EQ(Action::mineHold(area.get(), rt::Dynamic(), sel(), 100, frames), 0);
    }
    EXPECT_EQ(area->getIndex(1, 1, 1), soft->getIndex(0, rt::String()));
    EXPECT_EQ(area->getGround(1, 1, 1), LADDER_R);
    EXPECT_EQ(area->getGround(1, 1, 2), CABLE);
    EXPECT_TRUE(hooks.empty());
}

TEST_F(MineTest, HoldingMinesTheLadderInSteps) {
    put(1, 1, 1, soft);
    area->setGround(1, 1, 1, LADDER_R | LADDER_L);
    rt::Dynamic o = overlay(1, 1, 1);
    aim(1, 1, 1);
    // Set by hand in place of a mineSelection call. mineHold removes the ladder named here, which
    // is why the left one survives.
    selection->flags = LADDER_R;
    // Ladder work gains 0.5 for 0.1 of held time, so two calls fill the length of 1. The answer is
    // 0 even for the call that removes the ladder, so the ground word has to be read to see that
    // it is gone.
    EXPECT_EQ(Action::mineHold(area.get(), rt::Dynamic(), sel(), 100, 0.1), 0);
    EXPECT_NEAR(progress(o), 0.5, 1e-9);
    EXPECT_EQ(rt::toInt(rt::readMember(o, "flags", true)), LADDER_R);
    EXPECT_EQ(Action::mineHold(area.get(), rt::Dynamic(), sel(), 100, 0.1), 0);  // reaches 1.0
    EXPECT_EQ(area->getGround(1, 1, 1), LADDER_L);
    EXPECT_EQ(hooks, (std::vector<std::string>{std::to_string(LADDER_R) + "@1"}));
    EXPECT_EQ(area->getIndex(1, 1, 1), soft->getIndex(0, rt::String()));  // the block stays

    // Holding on a block without ladders mines the block and answers its power.
    area->setGround(1, 1, 1, 0);
    selection->flags = 0;
    // A new overlay starts at frame 0, so what the ladder gathered does not count towards the
    // block. Two calls of 0.5 reach exactly 1, which is enough to break it.
    overlay(1, 1, 1);
    EXPECT_EQ(Action::mineHold(area.get(), rt::Dynamic(), sel(), 3, 0.5), 0);
    EXPECT_EQ(Action::mineHold(area.get(), rt::Dynamic(), sel(), 3, 0.5), 3);
    EXPECT_EQ(area->getIndex(1, 1, 1), 0);
}

}  // namespace
}  // namespace world::testing
