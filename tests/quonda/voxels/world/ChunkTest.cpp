/*
 * Checks a single chunk: its 4096 cells of 16-bit material ids, the marks that ask for a new mesh,
 * and the events sent on a change. A call to set compares the material first; only a real change
 * writes the cell, marks the chunk, dispatches "updated" and then marks neighbours found through
 * the parent list. Other tests cover index arithmetic, the byte form written and read through an
 * id map, and access by script name. The fixture shares one grid, an event count and the last
 * event, which listen fills.
 */
#include "quonda/voxels/world/Chunk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "WorldFixture.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/world/ChunkEvent.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "support/ScriptError.h"

namespace quonda::voxels::world {
namespace {

using Pos = std::tuple<int, int, int>;

class ChunkTest : public testing::WorldTest {
protected:
    // A 5 x 5 x 5 grid full of chunks, all marked up to date.
    void fillGrid() {
        // Builds a new grid on each call, so a table of cases can call it again without marks left
        // over from the case before. New chunks start out dirty, hence the reset to 0.
        list = grid(5, 5, 5);
        for (int z = 0; z < 5; ++z)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x) chunkIn(list, x, y, z)->dirty = 0;
    }
    // Needs the full grid from fillGrid, since the lookup result is used without a null test.
    std::set<Pos> dirtyChunks() const {
        std::set<Pos> out;
        for (int z = 0; z < 5; ++z)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    if (list->getChunk(x, y, z)->vboDirty()) out.insert({x, y, z});
        return out;
    }
    // Counts the "updated" events of a chunk and keeps the last one.
    void listen(Chunk* c) {
        // The listener captures the fixture, and last holds a reference to the event, which in
        // turn refers to its chunk through source. Clear last before expecting either to be freed.
        c->addEventListener(rt::String("updated"), rt::makeFunction(
                                                       [this](rt::Args a) {
                                                           ++events;
                                                           last = a[0];
                                                           return rt::Dynamic();
                                                       },
                                                       1));
    }

    rt::Ref<GridChunkList> list;
    int events = 0;
    rt::Dynamic last;
};

TEST_F(ChunkTest, NewChunkState) {
    auto c = rt::make<Chunk>();
    EXPECT_EQ(c->dirty, Chunk::VBO_DIRTY);
    EXPECT_FALSE(c->vbo);
    EXPECT_EQ(c->last_render, -1);
    EXPECT_EQ(c->data()->length(), 4096);
    EXPECT_EQ(c->flags()->length(), 4096);
    // Three 16-bit masks, with all bits set in a new chunk.
    EXPECT_EQ(rt::toText(c->getHoles()).str(), "[65535,65535,65535]");
}

TEST_F(ChunkTest, SettingTheSameMaterialChangesNothing) {
    fillGrid();
    Chunk* c = list->getChunk(2, 2, 2);
    c->set(3, 4, 5, 9);
    c->dirty = 0;
    // Zeroed by hand so that a set which touches the masks would show.
    c->holes()->data.assign(3, 0);
    listen(c);
    // 9 + 65536 is cut to 9, which the cell already holds. The call returns the old material and
    // leaves the event count, the mark and the masks alone.
    EXPECT_EQ(c->set(3, 4, 5, 9 + 65536), 9);  // only the low 16 bits count
    EXPECT_EQ(events, 0);
    EXPECT_EQ(c->dirty, 0);
    EXPECT_EQ(c->holes()->data[0], 0);

    EXPECT_EQ(c->set(3, 4, 5, 2), 9);
    EXPECT_EQ(c->dirty, Chunk::VBO_DIRTY);
    // A real change fills the masks again, which the zeros written above make visible.
    EXPECT_EQ(c->holes()->data[1], 0xFFFF);
    auto* e = last.as<ChunkEvent>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::tuple(e->x, e->y, e->z, e->oldMaterial, e->newMaterial), std::tuple(3, 4, 5, 9, 2));
    EXPECT_EQ(e->source.as<Chunk>(), c);
    EXPECT_EQ(c->getMaterial(Chunk::getIdx(3, 4, 5)), 2);
}

TEST_F(ChunkTest, BorderCellsMarkOnlyFaceNeighbours) {
    struct Case {
        Pos chunk, cell;
        std::set<Pos> marked;
    };
    // A cell at 0 or 15 on an axis touches the next chunk on that side, so a corner cell marks up
    // to three neighbours and never a diagonal one. The changed chunk is in each expected set as
    // well. At the outer corner of the grid, (4, 4, 4), there is nothing beyond to mark.
    const std::vector<Case> cases = {
        {{3, 2, 2}, {0, 5, 5}, {{3, 2, 2}, {2, 2, 2}}},
        {{0, 2, 2}, {0, 5, 5}, {{0, 2, 2}}},  // the list ends there
        {{2, 2, 2}, {15, 15, 15}, {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, {2, 2, 3}}},
        {{2, 2, 2}, {0, 0, 0}, {{2, 2, 2}, {1, 2, 2}, {2, 1, 2}, {2, 2, 1}}},
        {{4, 4, 4}, {15, 15, 15}, {{4, 4, 4}}},
        {{2, 2, 2}, {7, 7, 7}, {{2, 2, 2}}},
    };
    for (const Case& k : cases) {
        fillGrid();
        auto [cx, cy, cz] = k.chunk;
        auto [x, y, z] = k.cell;
        list->getChunk(cx, cy, cz)->set(x, y, z, 1);
        EXPECT_EQ(dirtyChunks(), k.marked) << cx << "," << cy << "," << cz;
    }
}

TEST_F(ChunkTest, MissingNeighbourIsSkippedAndEventComesFirst) {
    list = grid(3, 3, 3);
    auto c = chunkIn(list, 1, 1, 1);
    auto right = chunkIn(list, 2, 1, 1);
    right->dirty = 0;
    // Starts as true so that the check below also fails if the listener is never called.
    bool neighbourDirtyDuringEvent = true;
    c->addEventListener(rt::String("updated"), rt::makeFunction(
                                                   [&](rt::Args) {
                                                       neighbourDirtyDuringEvent = right->vboDirty();
                                                       return rt::Dynamic();
                                                   },
                                                   1));
    c->set(15, 0, 0, 4);  // +x has a chunk; -y does not
    EXPECT_FALSE(neighbourDirtyDuringEvent);
    EXPECT_TRUE(right->vboDirty());
}

TEST_F(ChunkTest, FillDispatchesOneEventPerChangedCell) {
    auto c = rt::make<Chunk>(rt::Dynamic(grid(1, 1, 1)));
    listen(c.get());
    // Without an argument fill writes the material a new chunk already holds, so no cell changes
    // and no event is sent.
    c->fill();
    EXPECT_EQ(events, 0);
    c->fill(7);
    // 16 * 16 * 16 cells, each going from the default material to 7.
    EXPECT_EQ(events, 4096);
    auto* e = last.as<ChunkEvent>();
    EXPECT_EQ(std::tuple(e->x, e->y, e->z), std::tuple(15, 15, 15));  // z outermost, x innermost
}

TEST_F(ChunkTest, EveryChangeDispatchesItsOwnValues) {
    // The listener keeps every other event and retypes and cancels the rest: no later change
    // may show those edits or alter an event that was kept.
    list = grid(1, 1, 1);
    auto c = chunkIn(list, 0, 0, 0);
    using Seen = std::tuple<std::string, bool, int, int, int, bool>;
    std::vector<Seen> seen;
    std::vector<rt::Dynamic> kept;
    c->addEventListener(rt::String("updated"), rt::makeFunction(
                                                   [&](rt::Args a) {
                                                       auto* e = a[0].as<ChunkEvent>();
                                                       seen.emplace_back(std::string(e->type.view()), e->cancelled,
                                                                         e->x, e->oldMaterial, e->newMaterial,
                                                                         e->source.as<Chunk>() == c.get());
                                                       // The size is read after this event was added, so
                                                       // changes 1, 3 and 5 are kept while 2, 4 and 6 are
                                                       // edited.
                                                       if (seen.size() % 2) {
                                                           kept.push_back(a[0]);
                                                       } else {
                                                           e->type = rt::String("changed");
                                                           e->cancel();
                                                       }
                                                       return rt::Dynamic();
                                                   },
                                                   1));
    for (int i = 1; i <= 5; ++i) c->set(i, 0, 0, i * 10);
    // The sixth change goes back to the cell set to 20 by the second one, so the old material must
    // be 20 although that event was retyped and cancelled.
    c->set(2, 0, 0, 7);
    std::vector<Seen> expected;
    for (int i = 1; i <= 5; ++i) expected.emplace_back("updated", false, i, 0, i * 10, true);
    expected.emplace_back("updated", false, 2, 20, 7, true);
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(kept.size(), 3u);
    std::set<ChunkEvent*> distinct;
    for (size_t k = 0; k < kept.size(); ++k) {
        auto* e = kept[k].as<ChunkEvent>();
        distinct.insert(e);
        // Kept entries 0, 1 and 2 are changes 1, 3 and 5, with materials 10, 30 and 50.
        const int i = int(2 * k + 1);
        EXPECT_EQ(std::tuple(std::string(e->type.view()), e->x, e->newMaterial), std::tuple("updated", i, i * 10));
        EXPECT_EQ(e->source.as<Chunk>(), c.get());
    }
    // A chunk may use an event object again only when nobody else holds it; three kept events must
    // therefore be three objects.
    EXPECT_EQ(distinct.size(), 3u);
}

TEST_F(ChunkTest, ChunkWithListenersIsFreedAfterChanges) {
    list = grid(1, 1, 1);
    // Taken after the grid exists, so only the chunk and what it creates can alter the count.
    const int64_t before = rt::RefObj::liveCount();
    {
        // The chunk is never stored in the list, so this ref must be its last owner when the block
        // ends.
        auto c = rt::make<Chunk>(rt::Dynamic(list), 0, 0, 0);
        listen(c.get());
        c->set(1, 2, 3, 4);
        last = rt::Dynamic();
        c->set(1, 2, 3, 5);  // the event of the first change, dropped by the listener, serves again
        last = rt::Dynamic();
    }
    // An event kept by the chunk must not hold the chunk in return; such a cycle would leave both
    // alive here.
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

TEST_F(ChunkTest, CellIndexArithmetic) {
    struct Case {
        int32_t index, x, y, z;
    };
    // An index is x + y * 16 + z * 256, so 273 is 1 + 16 + 256. Negative indices keep their sign:
    // -17 gives x = -17 % 16 = -1, y = (-17 >> 4) % 16 = -2 and z = -17 >> 8 = -1.
    for (const Case& k :
         std::vector<Case>{{0, 0, 0, 0}, {4095, 15, 15, 15}, {273, 1, 1, 1}, {-1, -1, -1, -1}, {-17, -1, -2, -1}}) {
        EXPECT_EQ(Chunk::getX(k.index), k.x) << k.index;
        EXPECT_EQ(Chunk::getY(k.index), k.y) << k.index;
        EXPECT_EQ(Chunk::getZ(k.index), k.z) << k.index;
    }
    EXPECT_EQ(Chunk::getIdx(15, 15, 15), 4095);
    auto c = rt::make<Chunk>(rt::Dynamic(), 1, 2, 3);
    auto box = rt::make<common::Bounds3D_Float>();
    c->getBounds(box.get());
    // The box is in cells, 16 to a chunk: position (1, 2, 3) starts at (16, 32, 48) and ends 16
    // further on each axis. No parent is needed for this.
    EXPECT_EQ(std::tuple(box->min_x, box->min_y, box->min_z, box->max_x, box->max_y, box->max_z),
              std::tuple(16.0, 32.0, 48.0, 32.0, 48.0, 64.0));
    EXPECT_EQ(c->toString().str(), "Chunk [1,2,3]");
}

TEST_F(ChunkTest, MaterialBlockRoundTripsThroughTheIdMap) {
    auto c = rt::make<Chunk>(rt::Dynamic(grid(1, 1, 1)));
    c->set(0, 0, 0, 0x0102);
    c->set(1, 0, 0, 5);
    c->set(15, 15, 15, 6);
    auto out = rt::make<common::BytesOutput>();
    c->write(out.get());
    const std::vector<uint8_t>& bytes = out->getBytes();
    ASSERT_EQ(bytes.size(), 8192u);
    // Two bytes per cell, low byte first and in index order: 0x0102 becomes 02 01, then 5 becomes
    // 05 00.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x02, 0x01, 5, 0}));

    auto map = rt::make<rt::IntMap>();
    map->set(0, rt::Dynamic(0));
    map->set(0x0102, rt::Dynamic(3));
    map->set(5, rt::Dynamic(8));  // 6 is missing: it reads as 0
    auto in = rt::make<common::BytesInput>(bytes);
    auto list = grid(2, 2, 2);
    rt::Ref<Chunk> r = Chunk::read(in.get(), rt::Dynamic(list), 1, 0, 1, map.get());
    EXPECT_EQ(r->getMaterial(0), 3);
    EXPECT_EQ(r->getMaterial(1), 8);
    EXPECT_EQ(r->getMaterial(4095), 0);
    EXPECT_EQ(std::tuple(r->x, r->y, r->z), std::tuple(1, 0, 1));
    EXPECT_EQ(list->getChunk(1, 0, 1), nullptr);  // the caller stores it

    // One byte short of the 8192 a block takes, so the input runs out inside the last cell.
    auto shortInput = rt::make<common::BytesInput>(std::vector<uint8_t>(8191));
    testsupport::expectScriptError([&] { Chunk::read(shortInput.get(), rt::Dynamic(list), 0, 0, 0, map.get()); },
                                   "Eof");
}

// More distinct ids than a block usually holds, each mapped or missing, in runs and apart.
TEST_F(ChunkTest, EveryCellOfABlockOfManyIdsIsMappedByItsOwnId) {
    auto out = rt::make<common::BytesOutput>();
    // The first half changes id at every cell, because a step of 37 modulo 41 is never 0. The
    // second half holds runs of 64 equal cells, from id 8 at cell 2048 down to 0, then from 40
    // down to 18. A reader that remembers the last mapped id is tried on both patterns.
    auto stored = [](int32_t i) { return i < 2048 ? (i * 37) % 41 : 40 - i / 64 % 41; };
    for (int32_t i = 0; i < Chunk::CELLS; ++i) out->writeUInt16(stored(i));
    auto map = rt::make<rt::IntMap>();
    // Even ids get an entry and odd ones have none. The offset of 100 tells a mapped 0 from the 0
    // that a missing id reads as.
    for (int32_t id = 0; id < 41; id += 2) map->set(id, rt::Dynamic(id + 100));
    auto in = rt::make<common::BytesInput>(out->getBytes());
    rt::Ref<Chunk> r = Chunk::read(in.get(), rt::Dynamic(grid(1, 1, 1)), 0, 0, 0, map.get());
    for (int32_t i = 0; i < Chunk::CELLS; ++i) {
        const int32_t id = stored(i);
        ASSERT_EQ(r->getMaterial(i), id % 2 == 0 ? id + 100 : 0) << i;
    }
}

TEST_F(ChunkTest, ByNameWritesKeepTheArraysAndCellsInRange) {
    auto c = rt::make<Chunk>(rt::Dynamic(grid(1, 1, 1)));
    const rt::Dynamic d(c);
    for (const char* field : {"data", "__flags", "holes"}) {
        // Five entries fit none of the three fields: data needs 4096 and holes needs 3. Indexing
        // relies on these lengths, so a wrong length or null must be refused at the write.
        EXPECT_THROW(rt::writeMember(d, field, rt::Dynamic(rt::make<rt::Uint16Array>(5)), true), rt::ScriptException)
            << field;
        EXPECT_THROW(rt::writeMember(d, field, rt::Dynamic(), true), rt::ScriptException) << field;
    }
    auto cells = rt::make<rt::Uint16Array>(4096);
    cells->data[7] = 3;
    // An array of the right length is accepted, and its contents then become the chunk's cells.
    rt::writeMember(d, "data", rt::Dynamic(cells), true);
    EXPECT_EQ(c->getMaterial(7), 3);
    rt::writeMember(d, "holes", rt::Dynamic(rt::make<rt::Uint16Array>(3)), true);
    EXPECT_EQ(c->holes()->data[0], 0);

    // One coordinate is out of range in each. The coordinates need their own check, because (16,
    // 0, 0) would otherwise give index 16, the valid cell (0, 1, 0).
    for (auto [x, y, z] : std::vector<Pos>{{16, 0, 0}, {0, -1, 0}, {0, 0, 99}}) {
        EXPECT_THROW(call(d, "set", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z), rt::Dynamic(1)}),
                     rt::ScriptException);
    }
    // 4095 is the last cell, so this is the first index past the end.
    EXPECT_THROW(call(d, "getMaterial", {rt::Dynamic(4096)}), rt::ScriptException);
    EXPECT_THROW(call(d, "getMaterial", {rt::Dynamic(-1)}), rt::ScriptException);

    // A parent that is no chunk list reads back as null, and a change then has no list.
    rt::writeMember(d, "parent", rt::Dynamic(rt::make<common::Bounds3D_Float>()), true);
    EXPECT_TRUE(rt::readMember(d, "parent", true).isNull());
    // The cell holds 0, so this is a real change. Setting the material it already has would return
    // before the list is needed.
    testsupport::expectScriptError([&] { c->set(1, 1, 1, 1); }, "Null Object Reference");
}

TEST_F(ChunkTest, ReachableByName) {
    auto list = grid(2, 2, 2);
    rt::Dynamic c = create("Chunk", {rt::Dynamic(list), rt::Dynamic(1), rt::Dynamic(0), rt::Dynamic(1)});
    // Only the presence of these names is checked, so further fields or another order do not
    // matter.
    const std::vector<std::string> got = fields(c);
    for (const char* want : {"data", "dirty", "vbo", "vertexCount", "renderable", "parent", "x", "y", "z", "userData",
                             "__flags", "holes", "last_render"})
        EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << want;
    EXPECT_EQ(rt::toText(call(c, "toString")).str(), "Chunk [1,0,1]");
    call(c, "fill");
    // The arguments are the type, the cell's x, y and z, then the old and the new material, so 5
    // is the new one.
    rt::Dynamic e = create("ChunkEvent", {rt::Dynamic("updated"), rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3),
                                          rt::Dynamic(4), rt::Dynamic(5)});
    EXPECT_EQ(rt::toInt(rt::readMember(e, "newMaterial", true)), 5);
    EXPECT_EQ(rt::toText(rt::readMember(e, "type", true)).str(), "updated");
}

}  // namespace
}  // namespace quonda::voxels::world
