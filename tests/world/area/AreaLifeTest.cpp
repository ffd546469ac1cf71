#include <cmath>

#include "world/AreaDefinitionFixture.h"
#include "physics/Vec3.h"
#include "physics/World.h"
#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Bytes.h"
#include "quonda/voxels/world/ChunkEvent.h"
#include "render/Atmosphere.h"
#include "world/objects/BaseObject.h"
#include "world/lights/Billboards.h"
#include "world/state/GameState.h"
#include "world/ground/GroundRenderer.h"
#include "world/state/Timer.h"

namespace world::testing {
namespace {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::ChunkEvent;
using AreaLifeTest = AreaDefinitionTest;

TEST_F(AreaLifeTest, ConstructionReadsTheDefinition) {
    rt::Ref<Area> a = area("a", 2, 3, 1,
                           R"(<timer id="t" seconds="2">log('t')</timer><timer id="u" seconds="1">log('u1')</timer>
                              <timer id="u" seconds="3">log('u2')</timer><timer id="empty" seconds="5"/>)");
    EXPECT_EQ(a->getWidth(), 32);
    EXPECT_EQ(a->getHeight(), 48);
    EXPECT_EQ(a->getDepth(), 16);
    EXPECT_NEAR(a->fog, 0.0073212, 1e-7);
    EXPECT_DOUBLE_EQ(a->world->getGravity()->z, -150);  // the definition's gravity is -1 by default
    auto* t = a->timers->get("t").as<Timer>();
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->total, 120);
    EXPECT_DOUBLE_EQ(t->remaining, 120);
    EXPECT_DOUBLE_EQ(a->timers->get("u").as<Timer>()->total, 180);  // the later one stays
    EXPECT_FALSE(a->timers->exists("empty"));                       // no script, no timer
    EXPECT_EQ(a->vars->get("this").as<Area>(), a.get());
    EXPECT_FALSE(a->isInit);
    EXPECT_DOUBLE_EQ(a->flood_time, 20);
    EXPECT_EQ(a->body->getNumShapes(), 1);
}

TEST_F(AreaLifeTest, GravityAndWaterLookAreCopies) {
    rt::Ref<AreaInfo> info = areaInfo("g", 1, 1, 1, "", "gravity=\"-0.1\"");
    auto a = rt::make<Area>(info, nullptr);
    EXPECT_NEAR(a->world->getGravity()->z, -15, 1e-9);
    a->waveScale->x = 99;
    EXPECT_NE(info->waveScale->x, 99);
}

TEST_F(AreaLifeTest, TheSkyTakesTheGameClockElseTheTimeGiven) {
    rt::Ref<AreaInfo> info = areaInfo("sky", 1, 1, 1, "<atmosphere/>");
    auto alone = rt::make<Area>(info, nullptr, 0.3);
    auto* sky = alone->atmosphere.as<render::Atmosphere>();
    ASSERT_NE(sky, nullptr);
    EXPECT_DOUBLE_EQ(sky->time, 0.3);
    auto state = rt::make<GameState>();
    state->time = 5000;
    auto played = rt::make<Area>(info, state, 0.3);
    EXPECT_DOUBLE_EQ(played->atmosphere.as<render::Atmosphere>()->time, 5000);
    EXPECT_TRUE(rt::make<Area>(areaInfo("plain"), nullptr, 0.3)->atmosphere.isNull());
}

TEST_F(AreaLifeTest, AGridBeyond32ChunksIsCutWithALine) {
    rt::Ref<AreaInfo> info = areaInfo("wide", 1, 1, 1);
    info->width = 40;
    traces.clear();
    auto a = rt::make<Area>(info, nullptr);
    EXPECT_EQ(a->getWidth(), 512);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("wide"), std::string::npos);
}

TEST_F(AreaLifeTest, InitAndDestroyRunOnceEach) {
    rt::Ref<Area> a = area();
    a->addEventListener("init", recorder(""));
    a->addEventListener("destroy", recorder(""));
    a->destroy();  // not running yet: nothing
    a->init();
    a->init();
    EXPECT_EQ(lines, std::vector<std::string>{"init"});
    const rt::Ref<Billboards> registry = a->billboards.asRef<Billboards>();
    ASSERT_TRUE(registry && registry->area && registry->chunks);
    a->destroy();
    a->destroy();
    EXPECT_EQ(lines, (std::vector<std::string>{"init", "destroy"}));
    EXPECT_FALSE(a->isInit);
    EXPECT_EQ(a->objects, nullptr);
    // The sprite registry forgets the area and its chunks.
    EXPECT_EQ(registry->area, nullptr);
    EXPECT_EQ(registry->chunks, nullptr);
}

TEST_F(AreaLifeTest, DestroyDropsObjectsWithoutEvents) {
    rt::Ref<Area> a = area();
    auto o = object();
    o->addEventListener("removed", recorder("object "));
    a->add(o, false);
    a->addEventListener("rem_object", recorder("area "));
    a->init();
    a->destroy();
    EXPECT_EQ(o->area, nullptr);
    EXPECT_TRUE(lines.empty());
}

TEST_F(AreaLifeTest, ClearRemovesObjectsAndCellsButKeepsGroundWords) {
    rt::Ref<Area> a = area();
    a->setIndex(1, 2, 3, cube);
    a->setGround(1, 2, 4, 0x40);
    auto o1 = object(), o2 = object();
    a->add(o1, false);
    a->add(o2, false);
    a->addEventListener("rem_object", recorder(""));
    a->clear();
    EXPECT_EQ(lines, (std::vector<std::string>{"rem_object", "rem_object"}));
    EXPECT_TRUE(a->objects->items.empty());
    EXPECT_EQ(a->getIndex(1, 2, 3), 0);
    EXPECT_EQ(a->getGround(1, 2, 4), 0x40);
}

TEST_F(AreaLifeTest, GenerateRunsQualifyingElementsInOrder) {
    rt::Ref<Area> a = area("gen", 1, 1, 1,
                           R"(<generate>log('one ' + data)</generate><generate if="false">log('skipped')</generate>
                              <generate if="1">log('number is no true')</generate>
                              <generate if="true">log('two')</generate>)");
    a->generate(rt::Dynamic(rt::String("x")));
    EXPECT_EQ(log, (std::vector<std::string>{"one x", "two"}));
}

TEST_F(AreaLifeTest, GenerateAsyncWithoutElementsCompletesAtOnceAndOnce) {
    rt::Ref<Area> a = area();
    int calls = 0;
    a->generateAsync(rt::makeFunction(
        [&calls](rt::Args) {
            ++calls;
            return rt::Dynamic();
        },
        0));
    EXPECT_EQ(calls, 1);
    a->generateAsync(rt::Dynamic());  // no completion: nothing to call
    EXPECT_EQ(calls, 1);
}

TEST_F(AreaLifeTest, RunEventWithoutSuchEventCompletesAtOnce) {
    rt::Ref<Area> a = area();
    int calls = 0;
    a->runEvent("nothing", rt::makeFunction(
                               [&calls](rt::Args) {
                                   ++calls;
                                   return rt::Dynamic();
                               },
                               0));
    EXPECT_EQ(calls, 1);
}

// The height map follows single cell changes: a top that rises, a top that goes (column
// rescanned), and a cell at the top of the world that stores 255. The same with another
// listener on the chunk, which sees every change as an event beside the area's.
TEST_F(AreaLifeTest, MakeDirtyKeepsTheHeightMapCurrent) {
    for (const bool otherListener : {false, true}) {
        SCOPED_TRACE(otherListener ? "with another listener" : "area alone");
        rt::Ref<Area> a = area("h", 1, 1, 16);
        auto hm = rt::make<quonda::common::Bytes>(std::vector<uint8_t>(256, 0));
        for (int32_t z = 0; z < 5; ++z) a->setIndex(3, 4, z, cube);
        a->setIndex(0, 0, 255, 0);  // the top chunk exists: adding a chunk drops the map
        std::vector<int32_t> seen;  // z and new material of each change of the lowest chunk
        auto record = [&seen](rt::Args e) {
            auto* ce = e[0].as<ChunkEvent>();
            seen.push_back(ce->z);
            seen.push_back(ce->newMaterial);
            return rt::Dynamic();
        };
        if (otherListener) a->getChunk(0, 0, 0)->addEventListener(rt::String("updated"), rt::makeFunction(record, 1));
        a->_heightmap = rt::Dynamic(hm);  // as the ground operations build it
        const size_t col = 3 + 4 * 16;
        hm->data[col] = 5;

        a->setIndex(3, 4, 10, cube);  // opaque top at 10: the column becomes 11
        EXPECT_EQ(hm->data[col], 11);
        a->setIndex(3, 4, 10, 0);  // the top cell goes: rescanned from 11
        EXPECT_EQ(hm->data[col], 5);
        a->setIndex(3, 4, 2, floorOnly);  // below the top: nothing changes
        EXPECT_EQ(hm->data[col], 5);
        a->setIndex(3, 4, 255, cube);  // 256 does not fit a byte
        EXPECT_EQ(hm->data[col], 255);
        if (otherListener) {
            EXPECT_EQ(seen, (std::vector<int32_t>{10, cube, 10, 0, 2, floorOnly}));
        }

        a->makeDirty(rt::Dynamic());
        EXPECT_TRUE(a->_heightmap.isNull());
        EXPECT_TRUE(a->heightmap_dirty);
    }
}

TEST_F(AreaLifeTest, TheLightMaskHasOneByteACell) {
    rt::Ref<Area> a = area("m", 2, 3, 1);
    platform::Image* m = a->getMask();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->get_width(), 32);
    EXPECT_EQ(m->get_height(), 48);
    EXPECT_EQ(m->get_depth(), 16);
    std::span<uint8_t> bytes = m->lock();
    ASSERT_EQ(bytes.size(), 32u * 48 * 16);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 255; }));

    a->setIndex(20, 33, 7, dark);
    a->setIndex(1, 1, 1, cube);  // solid but lets light through
    EXPECT_TRUE(a->mask_dirty);
    bytes = a->getMask()->lock();
    EXPECT_EQ(bytes[20 + 32 * (33 + 48 * 7)], 0);
    EXPECT_EQ(bytes[1 + 32 * (1 + 48 * 1)], 255);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), uint8_t(0)), 1);
    EXPECT_FALSE(a->mask_dirty);
}

// Chunks outside the grid live under packed keys; where a key would alias there is none.
TEST_F(AreaLifeTest, ChunksOutsideTheGridAndAliasingKeys) {
    rt::Ref<Area> a = area();
    EXPECT_TRUE(a->setIndex(-5, 3, 40, cube));
    EXPECT_EQ(a->getIndex(-5, 3, 40), cube);
    EXPECT_NE(a->getChunk(-1, 0, 2), nullptr);
    EXPECT_EQ(a->unsaved_bounds->min_x, -1);
    EXPECT_EQ(a->unsaved_bounds->max_z, 3);
    const int32_t far = 600 * 16;  // chunk 600: outside the keys' range
    EXPECT_FALSE(a->setIndex(far, 0, 0, cube));
    EXPECT_EQ(a->getChunk(600, 0, 0), nullptr);
    EXPECT_EQ(a->getChunk(600 - 1024, 0, 0), nullptr);  // the chunk its key would alias
    EXPECT_EQ(a->getIndex(far, 0, 0), 0);
}

TEST_F(AreaLifeTest, OnChunkAddedMakesTheChunkReportChanges) {
    rt::Ref<Area> a = area();
    a->mask_dirty = false;
    auto c = rt::make<Chunk>(rt::Dynamic(a), 0, 0, 0);
    a->setChunk(c.get());
    EXPECT_TRUE(a->mask_dirty);
    // Its belts, cables, ladders and water are drawn by a ground renderer of its own.
    auto* ground = c->renderable.as<GroundRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->chunk.get(), c.get());
    a->mask_dirty = false;
    c->set(1, 1, 1, cube);
    EXPECT_TRUE(a->mask_dirty);
}

}  // namespace
}  // namespace world::testing
