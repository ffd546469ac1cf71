#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "world/AreaDefinitionFixture.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/Collector.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "world/state/Campaign.h"
#include "world/ground/GroundEvent.h"
#include "world/state/Timer.h"

namespace world::testing {
namespace {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::voxels::world::Chunk;

class AreaRecordTest : public AreaDefinitionTest {
protected:
    rt::Ref<rt::IntMap> identity() {
        auto m = rt::make<rt::IntMap>();
        for (int32_t i = 0; i <= floorOnly; ++i) m->set(i, rt::Dynamic(i));
        return m;
    }
    static std::vector<uint8_t> bodyOf(Area& a) {
        auto out = rt::make<BytesOutput>();
        a.write(out.get());
        return out->getBytes();
    }
    static void end(BytesOutput& o, int n = 1) {
        for (int i = 0; i < n; ++i) o.writeUInt16(0xFFFF);
    }
    // A chunk entry before ground words were stored: position and material block.
    static void oldChunk(BytesOutput& o, int32_t x, int32_t y, int32_t z, int32_t cellIndex, int32_t material) {
        o.writeUInt16(x), o.writeUInt16(y), o.writeUInt16(z);
        for (int32_t i = 0; i < Chunk::CELLS; ++i) o.writeUInt16(i == cellIndex ? material : 0);
    }
    rt::Ref<Area> readBody(const std::string& id, const std::vector<uint8_t>& bytes, int32_t version,
                           const std::string& children = "") {
        auto a = rt::make<Area>(areaInfo(id, 1, 1, 1, children), nullptr);
        BytesInput in(bytes);
        a->read(&in, version, identity());
        EXPECT_EQ(in.remaining(), 0u);
        return a;
    }
};

TEST_F(AreaRecordTest, AnEmptyAreaWritesFourEndMarks) {
    rt::Ref<Area> a = area();
    EXPECT_EQ(bodyOf(*a), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    auto out = rt::make<BytesOutput>();
    Area::save(a.get(), out.get());
    EXPECT_EQ(out->getBytes(),
              (std::vector<uint8_t>{0x08, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(AreaRecordTest, ChunksInSlotOrderAndARoundTripGivesEqualBytes) {
    rt::Ref<Area> a = area("r", 2, 2, 1, R"(<timer id="b" seconds="1">1</timer><timer id="a" seconds="2">1</timer>)");
    a->setIndex(3, 17, 2, cube);  // slot (0, 1, 0)
    a->setIndex(20, 1, 5, ramp);  // slot (1, 0, 0)
    a->setGround(20, 1, 6, 0x2001);
    a->timers->get("a").as<Timer>()->remaining = 7.5;
    const std::vector<uint8_t> body = bodyOf(*a);
    ASSERT_EQ(body.size(), 2u * 16390 + 2 + 2 + 2 + (2 + 1 + 4) * 2 + 2);
    EXPECT_EQ(body[0], 1);          // x of the first entry: slot (1, 0, 0) before (0, 1, 0)
    EXPECT_EQ(body[16390 + 2], 1);  // y of the second

    rt::Ref<Area> b = rt::make<Area>(a->info, nullptr);
    std::vector<std::string> events;
    b->addEventListener("update_ground", rt::makeFunction(
                                             [&events](rt::Args args) {
                                                 auto* e = rt::argOr(args, 0).as<GroundEvent>();
                                                 events.push_back(std::to_string(e->x) + "," + std::to_string(e->y) +
                                                                  "," + std::to_string(e->z) + ":" +
                                                                  std::to_string(e->current));
                                                 return rt::Dynamic();
                                             },
                                             1));
    BytesInput in(body);
    b->read(&in, 14, identity());
    EXPECT_EQ(events, std::vector<std::string>{"20,1,6:8193"});
    EXPECT_EQ(b->getIndex(3, 17, 2), cube);
    EXPECT_DOUBLE_EQ(b->timers->get("a").as<Timer>()->remaining, 7.5);
    EXPECT_TRUE(b->waterFlowTiles != nullptr);  // the water bits queued the cell
    EXPECT_EQ(bodyOf(*b), body);
}

TEST_F(AreaRecordTest, AChunkOutsideTheGridIsReadAndDropped) {
    auto out = rt::make<BytesOutput>();
    out->writeUInt16(5), out->writeUInt16(0), out->writeUInt16(0);
    for (int32_t i = 0; i < Chunk::CELLS; ++i) out->writeUInt16(0);
    for (int32_t i = 0; i < Chunk::CELLS; ++i) out->writeUInt16(0x2000);  // water words
    end(*out, 4);
    auto a = rt::make<Area>(areaInfo("o"), nullptr);
    int events = 0;
    a->addEventListener("update_ground", rt::makeFunction(
                                             [&events](rt::Args) {
                                                 ++events;
                                                 return rt::Dynamic();
                                             },
                                             1));
    BytesInput in(out->getBytes());
    a->read(&in, 14, identity());
    EXPECT_EQ(events, 0);
    EXPECT_EQ(a->waterFlowTiles, nullptr);
    EXPECT_EQ(a->getChunk(5, 0, 0), nullptr);
}

// A listener that gives the chunk a fresh word array while its words are being told does not
// cut the telling short: every stored word is still told as it was stored.
TEST_F(AreaRecordTest, AListenerReplacingTheChunksWordsHearsEveryStoredWord) {
    auto out = rt::make<BytesOutput>();
    out->writeUInt16(0), out->writeUInt16(0), out->writeUInt16(0);
    for (int32_t i = 0; i < Chunk::CELLS; ++i) out->writeUInt16(0);
    for (int32_t i = 0; i < Chunk::CELLS; ++i) out->writeUInt16(i == 1 ? 0x10 : i == 4095 ? 0x20 : 0);
    end(*out, 4);
    auto a = rt::make<Area>(areaInfo("swap"), nullptr);
    std::vector<int32_t> heard;
    a->addEventListener("update_ground", rt::makeFunction(
                                             [&](rt::Args args) {
                                                 heard.push_back(rt::argOr(args, 0).as<GroundEvent>()->current);
                                                 a->getChunk(0, 0, 0)->setFlags(
                                                     rt::Dynamic(rt::make<rt::Uint16Array>(Chunk::CELLS)));
                                                 return rt::Dynamic();
                                             },
                                             1));
    BytesInput in(out->getBytes());
    a->read(&in, 14, identity());
    EXPECT_EQ(heard, (std::vector<int32_t>{0x10, 0x20}));
}

// The record of an area holding every material of the fixture and ground words of every bit
// group, as the writer wrote it before it wrote in blocks: the bytes may not change, and
// reading them back and writing again gives them again.
TEST_F(AreaRecordTest, TheRecordOfEveryCellKindKeepsItsBytes) {
    rt::Ref<Area> a = area("kinds", 1, 1, 1, R"(<timer id="t" seconds="3">1</timer>)");
    const int32_t materials[] = {0, cube, ramp, dark, floorOnly};
    for (int32_t i = 0; i < Chunk::CELLS; ++i) {
        const int32_t material = materials[(i * 7 + i / 16) % 5];
        a->setIndex(Chunk::getX(i), Chunk::getY(i), Chunk::getZ(i), material);
        // Every bit of the word somewhere; water only where a cell can hold it.
        const uint32_t word = i % 3 == 0 ? (uint32_t(i) * 2654435761u) >> 16 : 0;
        a->getChunk(0, 0, 0)->flags()->data[size_t(i)] = uint16_t(material == 0 ? word : word & 0x1FFF);
    }
    // Loading settles words the ground's rules would not keep (a powered bit without power);
    // the fixture holds the settled area.
    auto saveOf = [](Area& area) {
        auto out = rt::make<BytesOutput>();
        Area::save(&area, out.get());
        return out->getBytes();
    };
    auto loadOf = [&](const std::vector<uint8_t>& record) {
        BytesInput in(record);
        const size_t length = size_t(in.readUInt24());
        EXPECT_EQ(length, in.remaining());
        rt::Ref<Area> b = rt::make<Area>(a->info, nullptr);
        b->read(&in, 14, identity());
        return b;
    };
    const std::vector<uint8_t> settled = saveOf(*loadOf(saveOf(*a)));
    const std::string path = std::string(WORLD_FIXTURES_DIR) + "/area-record.bin";
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> fixture((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (fixture.empty()) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(settled.data()), std::streamsize(settled.size()));
        FAIL() << "no fixture; written from this run: " << path;
    }
    EXPECT_EQ(settled, fixture);
    EXPECT_EQ(saveOf(*loadOf(fixture)), fixture);
}

// Versions 4 and 5 keep the ground in one grid after the chunks; version 7 has no timers.
TEST_F(AreaRecordTest, OldVersions) {
    {  // version 4: no depth; the word lands at 2 over a blocking cell at z 1, else at 1
        auto o = rt::make<BytesOutput>();
        oldChunk(*o, 0, 0, 0, Chunk::getIdx(0, 0, 1), cube);
        end(*o);
        o->writeUInt16(2), o->writeUInt16(1);
        o->writeUInt16(0x10), o->writeUInt16(0x20);
        end(*o, 2);
        rt::Ref<Area> a = readBody("v4", o->getBytes(), 4);
        EXPECT_EQ(a->getGround(0, 0, 2), 0x10);
        EXPECT_EQ(a->getGround(1, 0, 1), 0x20);
        EXPECT_EQ(a->getIndex(0, 0, 1), cube);
    }
    {  // version 5 with depth 0: no words, the objects follow at once
        auto o = rt::make<BytesOutput>();
        end(*o);
        o->writeUInt16(300), o->writeUInt16(300), o->writeUInt16(0);
        end(*o, 2);
        readBody("v5", o->getBytes(), 5);
    }
    {  // version 7: no timer list; the timers keep their start
        auto o = rt::make<BytesOutput>();
        end(*o, 3);
        rt::Ref<Area> a = readBody("v7", o->getBytes(), 7, R"(<timer id="t" seconds="1">1</timer>)");
        EXPECT_DOUBLE_EQ(a->timers->get("t").as<Timer>()->remaining, 60);
    }
    {  // an unknown timer name is skipped with its value
        auto o = rt::make<BytesOutput>();
        end(*o, 3);
        o->writeUInt16(4), o->writeString("gone"), o->writeFloat(1);
        o->writeUInt16(1), o->writeString("t"), o->writeFloat(2);
        end(*o);
        rt::Ref<Area> a = readBody("v14", o->getBytes(), 14, R"(<timer id="t" seconds="1">1</timer>)");
        EXPECT_DOUBLE_EQ(a->timers->get("t").as<Timer>()->remaining, 2);
    }
}

// A saved timer count that is NaN, an infinity or past the clock's bound never fired (or
// fired every update) and was written back by the next save: it is refused with one line
// naming the area, and the timer keeps its start.
TEST_F(AreaRecordTest, ASavedTimerCountThatIsNoNumberWithinTheBoundKeepsTheTimersStart) {
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 3.4e38f, -2e12f};
    int n = 0;
    for (const float value : cases) {
        SCOPED_TRACE(value);
        const std::string id = "saved" + std::to_string(n++);
        auto o = rt::make<BytesOutput>();
        end(*o, 3);
        o->writeUInt16(1), o->writeString("t"), o->writeFloat(value);
        end(*o);
        traces.clear();
        rt::Ref<Area> a = readBody(id, o->getBytes(), 14, R"(<timer id="t" seconds="1">1</timer>)");
        EXPECT_DOUBLE_EQ(a->timers->get("t").as<Timer>()->remaining, 60);
        ASSERT_EQ(traces.size(), 1u) << ::testing::PrintToString(traces);
        EXPECT_EQ(traces[0].rfind("WARNING: timer remaining ", 0), 0u) << traces[0];
        EXPECT_NE(traces[0].find("from the save of area " + id + " refused"), std::string::npos) << traces[0];
    }
}

TEST_F(AreaRecordTest, LoadDeliversAreasAndSkipsUnknownOnes) {
    areaInfo("default");
    auto state = rt::make<GameState>();
    auto out = rt::make<BytesOutput>();
    out->writeFloat(12.5);  // version 13: the clock in front
    out->writeUInt24(8);
    end(*out, 4);
    out->writeFloat(99);
    out->writeUInt24(8);
    end(*out, 4);
    std::vector<rt::Ref<Area>> loaded;
    rt::Dynamic onLoaded = rt::makeFunction(
        [&loaded](rt::Args a) {
            loaded.emplace_back(rt::argOr(a, 0).as<Area>());
            return rt::Dynamic();
        },
        1);
    BytesInput in(out->getBytes());
    Area::load(state, "default", &in, 13, identity(), onLoaded);
    EXPECT_DOUBLE_EQ(state->time, 12.5);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->state, state);
    traces.clear();
    Area::load(state, "nowhere", &in, 13, identity(), onLoaded);
    EXPECT_EQ(traces, std::vector<std::string>{"No area found: nowhere"});
    EXPECT_TRUE(GameFlags::error);
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_DOUBLE_EQ(state->time, 12.5);
}

TEST_F(AreaRecordTest, ABrokenBodyIsReportedAndTheOuterInputGoesOn) {
    areaInfo("b");
    auto out = rt::make<BytesOutput>();
    out->writeUInt24(3);
    out->writeByte(1), out->writeByte(2), out->writeByte(3);  // ends inside a chunk entry
    out->writeUInt16(0xBEEF);
    BytesInput in(out->getBytes());
    int calls = 0;
    traces.clear();
    Area::load(nullptr, "b", &in, 14, identity(),
               rt::makeFunction(
                   [&calls](rt::Args) {
                       ++calls;
                       return rt::Dynamic();
                   },
                   1));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(GameFlags::error);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces[0].rfind("Failed to load area: b, ", 0), 0u);
    EXPECT_EQ(in.readUInt16(), 0xBEEF);
}

// 1024 filled chunks do not fit the UInt24 length: refused before anything is written.
TEST_F(AreaRecordTest, AnAreaTooLargeToSaveIsRefused) {
    rt::Ref<Area> a = area("huge", 32, 32, 1);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) a->setIndex(x * 16, y * 16, 0, cube);
    auto out = rt::make<BytesOutput>();
    try {
        Area::save(a.get(), out.get());
        FAIL() << "saved";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Area too large to save: huge (16783368 bytes)");
    }
    EXPECT_TRUE(out->getBytes().empty());
}

// A record that fails while its body is written leaves the output as it found it, so the
// records before it stay whole: here a timer name too long for its length field.
// Chunk cells live in blocks that a freed area's chunks hand on to the next area's: an area
// read or grown into them holds only its own cells and words, and an array that a script kept
// from the freed area keeps its cells and its block.
TEST_F(AreaRecordTest, AnAreaReadIntoAFreedAreasBlocksHoldsOnlyItsOwnCells) {
    const auto blocksOf = [](Area& a) {
        std::set<const uint16_t*> out;
        if (Chunk* c = a.getChunk(0, 0, 0)) out.insert({c->data()->data.data(), c->flags()->data.data()});
        return out;
    };
    // Two chunks of every cell set and every word set, freed; their blocks, less the one of
    // the array kept.
    rt::Dynamic kept;
    const auto freedBlocks = [&] {
        rt::Collector::collect();
        std::set<const uint16_t*> blocks;
        {
            rt::Ref<Area> a = area("f", 2, 1, 1);
            for (int32_t x : {0, 16}) {
                a->setIndex(x, 0, 0, cube);
                Chunk* c = a->getChunk(x / 16, 0, 0);
                c->data()->data.fill(uint16_t(cube));
                c->flags()->data.fill(0x2001);
                blocks.insert({c->data()->data.data(), c->flags()->data.data()});
            }
            if (kept.isNull()) kept = rt::readMember(rt::Dynamic(a->getChunk(1, 0, 0)), "data", true);
        }
        rt::Collector::collect();
        blocks.erase(kept.as<rt::Uint16Array>()->data.data());
        return blocks;
    };
    const auto takesFrom = [&](Area& a, const std::set<const uint16_t*>& freed) {
        const std::set<const uint16_t*> mine = blocksOf(a);
        return std::all_of(mine.begin(), mine.end(), [&](const uint16_t* b) { return freed.count(b) == 1; });
    };
    const auto zeroBut = [](const rt::Uint16Cells& cells, int32_t index) {
        for (int32_t i = 0; i < Chunk::CELLS; ++i)
            if (i != index && cells[size_t(i)] != 0) return false;
        return true;
    };

    // A record of this version: materials and words both read over what the blocks held.
    const std::vector<uint8_t> body = [&] {
        rt::Ref<Area> source = area("s");
        source->setIndex(1, 2, 3, ramp);
        source->setGround(4, 5, 6, 0x0040);
        return bodyOf(*source);
    }();
    auto freed = freedBlocks();
    rt::Ref<Area> read = readBody("s", body, 14);
    ASSERT_TRUE(takesFrom(*read, freed));
    EXPECT_EQ(bodyOf(*read), body);

    // One from before ground words were stored: the words start at 0.
    auto old = rt::make<BytesOutput>();
    oldChunk(*old, 0, 0, 0, Chunk::getIdx(1, 1, 1), cube);
    end(*old);
    old->writeUInt16(0), old->writeUInt16(0), old->writeUInt16(0);  // no grid of words
    end(*old, 2);
    freed = freedBlocks();
    rt::Ref<Area> early = readBody("e", old->getBytes(), 5);
    ASSERT_TRUE(takesFrom(*early, freed));
    EXPECT_TRUE(zeroBut(early->getChunk(0, 0, 0)->data()->data, Chunk::getIdx(1, 1, 1)));
    EXPECT_TRUE(zeroBut(early->getChunk(0, 0, 0)->flags()->data, -1));

    // A chunk made by a cell change.
    freed = freedBlocks();
    rt::Ref<Area> grown = area("g");
    grown->setIndex(2, 2, 2, cube);
    ASSERT_TRUE(takesFrom(*grown, freed));
    EXPECT_TRUE(zeroBut(grown->getChunk(0, 0, 0)->data()->data, Chunk::getIdx(2, 2, 2)));
    EXPECT_TRUE(zeroBut(grown->getChunk(0, 0, 0)->flags()->data, -1));

    auto* held = kept.as<rt::Uint16Array>();
    ASSERT_EQ(held->length(), Chunk::CELLS);
    for (Area* a : {read.get(), early.get(), grown.get()}) EXPECT_EQ(blocksOf(*a).count(held->data.data()), 0u);
    for (int32_t i = 0; i < Chunk::CELLS; ++i) ASSERT_EQ(rt::toInt(held->get(i)), cube) << i;
}

TEST_F(AreaRecordTest, ARecordThatFailsHalfWayLeavesNothingBehind) {
    rt::Ref<Area> a = area("long", 1, 1, 1, "<timer id=\"" + std::string(70000, 't') + "\" seconds=\"3\">1</timer>");
    a->setIndex(0, 0, 0, cube);
    auto out = rt::make<BytesOutput>();
    out->writeUInt16(0xBEEF);
    EXPECT_THROW(Area::save(a.get(), out.get()), rt::ScriptException);
    EXPECT_EQ(out->getBytes(), (std::vector<uint8_t>{0xEF, 0xBE}));
}

}  // namespace
}  // namespace world::testing
