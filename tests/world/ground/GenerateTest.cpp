/*
 * Runs the terrain generation calls on small areas, mostly one chunk of 16 cells a side, and reads
 * the cells back through the area itself. Box calls take their size first and their origin second,
 * so 3, 1, 1, 0, 0, 0 is a row of three cells from the origin. Besides cell contents, the tests
 * read two logs kept by the base fixture: hooks, with water level changes once hookLevels has been
 * called, and traces, with reported messages. Both logs grow across calls, so a test clears them
 * before counting afresh. The list of ramp codes is shared by all tests, and the fixture puts it
 * back after each one.
 */
#include <algorithm>
#include <set>

#include "world/GroundFixture.h"
#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "quonda/common/Bounds3D.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/state/GameState.h"
#include "world/ground/Generate.h"
#include "world/ground/GroundWord.h"
#include "world/ground/VCoord.h"

namespace world::testing {
namespace {

class GenerateTest : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        // Keeps a reference to the list, not a copy of it: TearDown undoes a replacement of the
        // list, but not a change made to its elements.
        ramps = Generate::RAMPS();
    }
    void TearDown() override {
        Generate::RAMPS() = ramps;  // scripts may replace the list
        GroundTest::TearDown();
    }
    rt::Ref<rt::ArrayObj> ramps;
    void put(Area& a, int32_t x, int32_t y, int32_t z, const char* id = "stone", int32_t ramp = 0) {
        a.set(x, y, z, rt::String(id), rt::String(), ramp);
    }
    // Holds a reference to each point, so the result stays usable when the list passed in is a
    // temporary, as in the noise comparisons below.
    static std::vector<rt::Ref<VCoord>> points(const rt::Ref<rt::ArrayObj>& list) {
        std::vector<rt::Ref<VCoord>> out;
        for (const auto& v : list->items) out.emplace_back(v.as<VCoord>());
        return out;
    }
    const rt::String none = rt::String();
};

TEST_F(GenerateTest, BoxesSetTestAndMine) {
    auto a = makeArea(1, 1, 1);
    put(*a, 1, 0, 0, "glass");
    // False as the last argument keeps occupied cells, so the glass at x = 1 stays. The calls that
    // pass null there replace whatever the box holds.
    Generate::setCube(a.get(), rt::String("stone"), 3, 1, 1, 0, 0, 0, none, 0, rt::Dynamic(false));
    EXPECT_EQ(a->getId(0, 0, 0).str(), "stone");
    EXPECT_EQ(a->getId(1, 0, 0).str(), "glass");  // occupied cells are kept
    EXPECT_TRUE(Generate::isFilled(a.get(), 3, 1, 1, 0, 0, 0));
    // A box with a size of zero or less has no cell that could fail the test, so it counts as
    // filled here and as empty on the next line, although (0, 0, 0) holds stone.
    EXPECT_TRUE(Generate::isFilled(a.get(), 0, 5, 5, 0, 0, 0));
    EXPECT_TRUE(Generate::isEmpty(a.get(), 3, 1, -1, 0, 0, 0));
    // A ramp is neither full nor empty: the row stops being filled, yet its last cell does not
    // pass as empty either.
    put(*a, 2, 0, 0, "slope", 73);
    EXPECT_FALSE(Generate::isFilled(a.get(), 3, 1, 1, 0, 0, 0));
    EXPECT_FALSE(Generate::isEmpty(a.get(), 1, 1, 1, 2, 0, 0));
    EXPECT_TRUE(Generate::isId(a.get(), rt::String("stone"), 0, 0, 0));
    EXPECT_FALSE(Generate::isId(a.get(), rt::String("stone"), 5, 5, 5));
    // The id test wants a bare cell: with an overlay on it, the stone no longer matches.
    a->setOverlay(0, 0, 0, rt::String("gem"));
    EXPECT_FALSE(Generate::isId(a.get(), rt::String("stone"), 0, 0, 0));
    Generate::setCube(a.get(), none, 3, 1, 1, 0, 0, 0, none, 0, rt::Dynamic());
    EXPECT_TRUE(Generate::isEmpty(a.get(), 3, 1, 1, 0, 0, 0));
}

TEST_F(GenerateTest, WaterBoxesSkipDrainedCellsUnlessClearing) {
    auto a = makeArea(1, 1, 1);
    hookLevels(*a);
    a->setGround(1, 0, 0, GroundWord::DRAIN);
    // Level 3 for a column 1 x 1 x 4 from (1, 0, 0). The drain at z = 0 keeps its own cell and the
    // two above it dry, so z = 3 is the only one to take water.
    Generate::setWaterLevel(a.get(), 3, 1, 1, 4, 1, 0, 0);
    EXPECT_EQ((std::vector<int32_t>{a->getWaterLevel(1, 0, 0), a->getWaterLevel(1, 0, 1), a->getWaterLevel(1, 0, 2),
                                    a->getWaterLevel(1, 0, 3)}),
              (std::vector<int32_t>{0, 0, 0, 3}));
    // Writing the ground word directly adds no entry to hooks. Level 0 then clears drained cells
    // too, and cells that were already dry report nothing, which leaves the three entries expected
    // below.
    a->setGround(1, 0, 1, GroundWord::withWaterLevel(0, 4));
    Generate::setWaterLevel(a.get(), 0, 1, 1, 4, 1, 0, 0);
    EXPECT_EQ(a->getWaterLevel(1, 0, 1), 0);
    EXPECT_EQ(hooks, (std::vector<std::string>{"1,0,3:0>3", "1,0,1:4>0", "1,0,3:3>0"}));
}

TEST_F(GenerateTest, RandomOverlayMarksTheLowestNoiseAndStripes) {
    auto a = makeArea(1, 1, 1);
    put(*a, 4, 0, 0, "glass");
    // The box has 11 cells and the glass takes one, so ten points are listed. The share of 0.5
    // gives the overlay to five of them, p[0] to p[4], as the list runs from the lowest noise up.
    auto list = Generate::setCubeRandomOverlay(a.get(), rt::String("stone"), rt::String("gem"), 0.5, 11, 1, 1, 0, 0, 0,
                                               rt::Dynamic(), rt::Dynamic(1.5), rt::Dynamic(), none);
    auto p = points(list);
    ASSERT_EQ(p.size(), 10u);  // the occupied cell is neither listed nor changed
    EXPECT_EQ(a->getId(4, 0, 0).str(), "glass");
    for (size_t i = 0; i < p.size(); ++i) {
        if (i) {
            EXPECT_LE(p[i - 1]->noise, p[i]->noise);
        }
        EXPECT_EQ(a->getOverlay(p[i]->x, 0, 0).str(), i < 5 ? "gem" : "") << i;
    }
    // The same seed picks the same cells.
    auto b = makeArea(1, 1, 1);
    auto again = points(Generate::setCubeRandomOverlay(b.get(), rt::String("stone"), none, 0, 11, 1, 1, 0, 0, 0,
                                                       rt::Dynamic(), rt::Dynamic(1.5), rt::Dynamic(), none));
    // The values are compared exactly: the noise must come out the same with an area and without
    // one, and whatever ids are passed.
    EXPECT_EQ(again[0]->noise,
              points(Generate::makeArray(11, 1, 1, 0, 0, 0, nullptr, none, rt::Dynamic(), rt::Dynamic(1.5)))[0]->noise);

    // A box w cells wide and some layers high, starting at (x, 3, z). The sets name the x columns
    // and z layers, in area coordinates, where the pattern id replaces the base id.
    struct Case {
        int32_t x, w, layers, z;
        std::set<int32_t> patternXs, patternZs;
    };
    // Stripes follow the area's x, not the offset in the box: moving the start from 0 to 1 still
    // marks 2, 3, 6 and 7. In the third case x = 0 has no stripe of its own, so the glass in
    // layers 0 and 1 comes from z alone.
    const Case cases[] = {
        {0, 8, 1, 5, {2, 3, 6, 7}, {}}, {1, 8, 1, 5, {2, 3, 6, 7}, {}}, {0, 1, 3, 0, {}, {0, 1}}, {0, 1, 1, 5, {}, {}}};
    for (const Case& c : cases) {
        auto area = makeArea(1, 1, 1);
        Generate::setCubeRandomOverlay(area.get(), rt::String("stone"), none, 0, c.w, 1, c.layers, c.x, 3, c.z,
                                       rt::Dynamic(), rt::Dynamic(1.0), rt::Dynamic(), rt::String("glass"));
        for (int32_t k = 0; k < c.layers; ++k)
            for (int32_t x = c.x; x < c.x + c.w; ++x) {
                const bool striped = c.patternXs.count(x) || c.patternZs.count(c.z + k);
                EXPECT_EQ(area->getId(x, 3, c.z + k).str(), striped ? "glass" : "stone") << x << " " << c.z + k;
            }
    }
}

TEST_F(GenerateTest, PointListsAndScans) {
    auto list = Generate::makeArray(2, 2, 2, 1, 1, 1, nullptr, none, rt::Dynamic(), rt::Dynamic(2.0));
    EXPECT_EQ(list->length(), 8);
    Generate::addArray(list.get(), 9, 9, 9, rt::Dynamic(), rt::Dynamic());
    EXPECT_EQ(points(list).back()->x, 9);
    auto a = makeArea(1, 1, 1);
    put(*a, 2, 1, 1);
    put(*a, 4, 1, 1);
    auto out = rt::make<rt::ArrayObj>();
    Generate::scan(a.get(), a->getIndex(2, 1, 1), 0, 6, 1, 1, out.get());
    // Cell 5 is empty and would match index 0, but the end of the range is exclusive, so 5 to 5
    // visits nothing and adds nothing to the list.
    Generate::scan(a.get(), 0, 5, 5, 1, 1, out.get());
    std::vector<int32_t> got;
    for (const auto& v : out->items) got.push_back(v.asInt());
    EXPECT_EQ(got, (std::vector<int32_t>{2, 1, 1, 4, 1, 1}));
}

TEST_F(GenerateTest, FillStaysInItsRegion) {
    auto a = makeArea(1, 1, 1);
    // A stone shell round a 2 x 2 x 1 pocket at (3..4, 3..4, 3), with a diagonal cell beside it.
    Generate::setCube(a.get(), rt::String("stone"), 4, 4, 3, 2, 2, 2, none, 0, rt::Dynamic());
    Generate::mine(a.get(), 2, 2, 1, 3, 3, 3);
    Generate::fill(a.get(), rt::String("glass"), 3, 3, 3, none, 0);
    // Counts over the whole chunk, so a leak through the shell would show up wherever it went.
    int32_t glassCells = 0;
    for (int32_t z = 0; z < 16; ++z)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) glassCells += a->getId(x, y, z).view() == "glass";
    EXPECT_EQ(glassCells, 4);
    // Cells that touch only along an edge are not joined.
    auto b = makeArea(1, 1, 1);
    put(*b, 0, 0, 0);
    put(*b, 1, 1, 0);
    Generate::fill(b.get(), rt::String("glass"), 0, 0, 0, none, 0);
    EXPECT_EQ(b->getId(1, 1, 0).str(), "stone");
    // The region reaches x = 0 and the last row.
    Generate::fill(b.get(), rt::String("gem"), 5, 15, 0, none, 0);
    EXPECT_EQ(b->getId(0, 15, 0).str(), "gem");
    EXPECT_EQ(b->getId(15, 0, 15).str(), "gem");
    // Filling with what is already there, or from outside the grid, returns at once.
    Generate::fill(b.get(), rt::String("gem"), 5, 15, 0, none, 0);
    Generate::fill(b.get(), rt::String("stone"), 5, 15, 40, none, 0);
    EXPECT_EQ(b->getId(5, 15, 0).str(), "gem");
}

TEST_F(GenerateTest, AutoFloodFillsDownAndSidewaysNeverUp) {
    auto a = makeArea(1, 1, 1);
    hookLevels(*a);
    // A stone tub: floor at z = 0, walls round x, y in 1..4 up to z = 3, a hollow under (2, 2).
    Generate::setCube(a.get(), rt::String("stone"), 6, 6, 4, 0, 0, 0, none, 0, rt::Dynamic());
    // Opens x and y 1 to 4 from z = 2 up. Layer z = 1 stays solid except for the hollow cut next,
    // which water can reach only from above.
    Generate::mine(a.get(), 4, 4, 3, 1, 1, 2);
    Generate::mine(a.get(), 1, 1, 1, 2, 2, 1);
    Generate::autoFlood(a.get(), 2, 2, 3);
    EXPECT_EQ(a->getWaterLevel(2, 2, 1), 7);
    EXPECT_EQ(a->getWaterLevel(4, 4, 2), 7);
    EXPECT_EQ(a->getWaterLevel(4, 4, 3), 7);
    EXPECT_EQ(a->getWaterLevel(2, 2, 4), 0);
    EXPECT_EQ(a->getWaterLevel(0, 0, 4), 0);
    // Two layers of 16 cells plus the hollow make 33 changes, one for each flooded cell.
    EXPECT_EQ(hooks.size(), size_t(4 * 4 * 2 + 1));
    // A second flood finds each cell at level 7 already, and the starts at z = -1 and z = 99 lie
    // outside the grid, so none of the three calls may log a change.
    hooks.clear();
    Generate::autoFlood(a.get(), 2, 2, 3);
    Generate::autoFlood(a.get(), 2, 2, -1);
    Generate::autoFlood(a.get(), 2, 2, 99);
    EXPECT_TRUE(hooks.empty());
}

TEST_F(GenerateTest, SpreadTilesPlacesAConnectedPatchOnce) {
    std::vector<std::string> placed;
    int32_t tests = 0;
    auto place = rt::makeFunction([&](rt::Args v) {
        placed.push_back(std::to_string(v[0].asInt()) + "," + std::to_string(v[1].asInt()));
        return rt::Dynamic();
    });
    // A 3 x 1 strip is all that may join.
    auto test = rt::makeFunction([&](rt::Args v) {
        ++tests;
        return rt::Dynamic(v[0].asInt() >= 0 && v[0].asInt() < 3 && v[1].asInt() == 0 && v[2].asInt() == 0);
    });
    Generate::spreadTiles(0, 0, 0, 1, place, test);
    EXPECT_EQ(placed, std::vector<std::string>{"0,0"});
    // Six is the number of face neighbours of the one placed cell.
    EXPECT_EQ(tests, 6);
    placed.clear();
    // The count of 50 is an upper limit: spreading ends once no further cell passes the test. The
    // set leaves the order of placing open, while the size check below rules out a cell placed
    // twice.
    Generate::spreadTiles(0, 0, 0, 50, place, test);
    EXPECT_EQ(std::set<std::string>(placed.begin(), placed.end()), (std::set<std::string>{"0,0", "1,0", "2,0"}));
    EXPECT_EQ(placed.size(), 3u);
}

TEST_F(GenerateTest, AutoRampCases) {
    // Neighbours are given as offsets from (5, 5, 5), which itself stays empty, so the code is
    // chosen from what surrounds it. The fallback flag decides between 69 and 0 when nothing fits,
    // as the first two cases show.
    struct Case {
        const char* name;
        std::vector<std::array<int32_t, 4>> cells;  // dx, dy, dz, ramp (-1 a full stone block)
        int32_t expected;
        bool fallback = true;
    };
    // The hull table in the ground contact test gives the shapes: 97 keeps its top corners on the
    // +y side, so a block below and one at +y yield a slope rising toward that block. 85 lacks
    // just the top corner away from -x and -y, while 21 has just the top corner nearest them. Full
    // blocks outweigh ramps: with a ramp at -x and a block at -y the answer is 81, high on the -y
    // side.
    const Case cases[] = {
        {"alone", {}, 69},
        {"alone, no fallback", {}, 0, false},
        {"-x", {{-1, 0, 0, -1}}, 69},
        {"below", {{0, 0, -1, -1}}, 69},
        {"above", {{0, 0, 1, -1}}, 70},
        {"below and +y", {{0, 0, -1, -1}, {0, 1, 0, -1}}, 97},
        {"-x and +y", {{-1, 0, 0, -1}, {0, 1, 0, -1}}, 100},
        {"below, -x, -y", {{0, 0, -1, -1}, {-1, 0, 0, -1}, {0, -1, 0, -1}}, 85},
        {"both x and below", {{-1, 0, 0, -1}, {1, 0, 0, -1}, {0, 0, -1, -1}}, 69},
        {"ramps -x, -y, below", {{-1, 0, 0, 73}, {0, -1, 0, 73}, {0, 0, -1, -1}}, 21},
        {"ramp -x, block -y, below", {{-1, 0, 0, 73}, {0, -1, 0, -1}, {0, 0, -1, -1}}, 81},
        {"blocks -x, -y, below, ramp +x", {{-1, 0, 0, -1}, {0, -1, 0, -1}, {0, 0, -1, -1}, {1, 0, 0, 73}}, 81},
    };
    for (const Case& c : cases) {
        auto a = makeArea(1, 1, 1);
        for (const auto& n : c.cells)
            put(*a, 5 + n[0], 5 + n[1], 5 + n[2], n[3] < 0 ? "stone" : "slope", n[3] < 0 ? 0 : n[3]);
        EXPECT_EQ(Generate::getAutoRamp(a.get(), 5, 5, 5, rt::Dynamic(c.fallback)), c.expected) << c.name;
    }
}

TEST_F(GenerateTest, AutoRampReshapesRampMaterialsOnly) {
    auto a = makeArea(1, 1, 1);
    put(*a, 5, 5, 4);
    put(*a, 5, 5, 5, "slope");
    put(*a, 6, 6, 6, "stone");
    a->setOverlay(5, 5, 5, rt::String("gem"));
    put(*a, 6, 5, 5);
    // Covers cells 4 to 6 on each axis, so the stones lie in the box as well as the slope.
    Generate::autoRamps(a.get(), 3, 3, 3, 4, 4, 4);
    EXPECT_EQ(a->get(5, 5, 5)->ramp, 73);  // bottom and +x
    EXPECT_EQ(a->getOverlay(5, 5, 5).str(), "gem");
    EXPECT_EQ(a->isBlocking(6, 6, 6), 0);
    // With no codes to choose from every ramp falls back to the default shape.
    Generate::RAMPS() = rt::makeArray();
    // A null fallback counts as false and gives 0, whereas autoRamp below asks for the default and
    // overwrites the stored 73 with 69.
    EXPECT_EQ(Generate::getAutoRamp(a.get(), 5, 5, 5, rt::Dynamic()), 0);
    Generate::autoRamp(a.get(), 5, 5, 5);
    EXPECT_EQ(a->get(5, 5, 5)->ramp, 69);
}

// Generation sets cells as Area.set does: a body in a cell that becomes a block is pushed out
// (whatever else is or is not in the world), and an unknown id is reported at every cell.
TEST_F(GenerateTest, GenerationPushesBodiesOutAndTracesUnknownIds) {
    auto info = rt::make<BaseObjectInfo>(rt::String("crate"), rt::String("object"), view("<object/>"));
    info->block = Area::GROUND_GROUP;
    info->aabb = rt::make<quonda::common::Bounds3D_Float>(-0.25, -0.25, -0.25, 0.5, 0.5, 0.5);
    auto bodyAt = [](double x, double y, double z, int32_t type) {
        auto c = rt::make<physics::RigidBodyConfig>();
        c->type = type;
        c->position->set(x, y, z);
        auto b = rt::make<physics::RigidBody>(c);
        auto s = rt::make<physics::ShapeConfig>();
        s->geometry = rt::make<physics::BoxGeometry>(0.25, 0.25, 0.25);
        b->addShape(rt::make<physics::Shape>(s));
        return b;
    };
    // The flags vary what else the world holds. The static body sits far from the new block, and
    // the crate must end up at the same height in all three cases.
    struct Case {
        const char* name;
        bool groundInWorld, staticBeside;
    };
    const Case cases[] = {{"beside the ground", true, false},
                          {"alone, the ground out of the world", false, false},
                          {"beside the ground and a static body", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = makeArea(1, 1, 1);
        if (!c.groundInWorld) a->world->removeRigidBody(a->body.get());
        auto o = rt::make<BaseObject>(info, nullptr);
        o->body = bodyAt(4.5, 4.5, 4.5, physics::RigidBodyConfig::DYNAMIC);
        o->body->userData = rt::Dynamic(rt::Ref<BaseObject>(o));
        a->add(o, false);
        if (c.staticBeside) a->world->addRigidBody(bodyAt(9.5, 9.5, 9.5, physics::RigidBodyConfig::STATIC));
        Generate::setCube(a.get(), rt::String("stone"), 1, 1, 1, 4, 4, 4, none, 0, rt::Dynamic());
        EXPECT_EQ(a->getId(4, 4, 4).str(), "stone");
        // The block spans z = 4 to 5 and the body's half height is 0.25, so resting against the
        // underside puts its centre at 4 - 0.25 = 3.75. The world is never stepped here: setCube
        // itself moves the body.
        EXPECT_NEAR(o->body->getPosition()->z, 3.75, 0.06);  // the shortest way out: down
    }

    auto a = makeArea(1, 1, 1);
    traces.clear();
    Generate::setCube(a.get(), rt::String("lava"), 3, 1, 1, 0, 0, 0, none, 0, rt::Dynamic());
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "No material found: lava"), 3);
    traces.clear();
    put(*a, 0, 0, 0);
    put(*a, 1, 0, 0);
    Generate::fill(a.get(), rt::String("lava"), 0, 0, 0, none, 0);  // once for the region, once per cell
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "No material found: lava"), 3);
    // An unknown id still replaces the region: the stone is gone and the cell reads as index 0.
    EXPECT_EQ(a->getIndex(1, 0, 0), 0);
}

TEST_F(GenerateTest, ScriptsCallGenerateByName) {
    auto a = makeArea(1, 1, 1);
    // Trailing arguments may be left out: the first call has no origin and builds at (0, 0, 0).
    // The glass then spreads over all four joined stones, (1, 1, 0) included.
    run(*a,
        "Generate.setCube(area, 'stone', 2, 2, 1);"
        "var p = Generate.makeArray(2, 1, 1, 0, 0, 0, area, 'stone');"
        "p[0].x = 7; Generate.fill(area, 'glass', 0, 0, 0);"
        "Generate.setWaterLevel(area, 2, 1, 1, 1, 3, 3, 3);"
        "Generate.RAMPS.length");
    EXPECT_EQ(a->getId(1, 1, 0).str(), "glass");
    EXPECT_EQ(a->getWaterLevel(3, 3, 3), 2);
    EXPECT_EQ(run(*a, "Generate.RAMPS.length").asInt(), 28);
    EXPECT_EQ(run(*a, "var v = new VCoord(1, null, 3, 0.5); v.noise + v.y").asNumber(), 0.5);
    // The level read first is 2. Adding 9 stops at the maximum of 7 and returns the 5 that fitted,
    // so the sum is 2 + 5 = 7.
    EXPECT_EQ(run(*a, "area.getWaterLevel(3, 3, 3) + area.addWaterLevel(3, 3, 3, 9)").asInt(), 7);
}

}  // namespace
}  // namespace world::testing
