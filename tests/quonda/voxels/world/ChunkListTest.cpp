/*
 * Checks the two chunk containers: a fixed grid over a flat array and a list that grows, keyed by
 * packed chunk position. A test makes chunks that name the list as parent, stores them, and reads
 * them back by position, by iterator or through the bounds. Naming a parent does not store a
 * chunk; setChunk does, and both containers drop a chunk whose position they cannot hold. The last
 * test repeats the basic calls through script names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "WorldFixture.h"
#include "quonda/voxels/world/ExpandableChunkList.h"
#include "quonda/voxels/world/GridChunkList.h"

namespace quonda::voxels::world {
namespace {

// A grid that counts the chunks announced to it.
class CountingGrid : public GridChunkList {
public:
    using GridChunkList::GridChunkList;
    // Keeps bare pointers for comparison only; the refs held by the test own the chunks.
    void onChunkAdded(Chunk* c) override { added.push_back(c); }
    std::vector<Chunk*> added;
};

using ChunkListTest = testing::WorldTest;

std::tuple<int, int, int, int, int, int> boxOf(const common::Bounds3D_Int* b) {
    return {b->min_x, b->min_y, b->min_z, b->max_x, b->max_y, b->max_z};
}

TEST_F(ChunkListTest, GridStoresOnlyInsideItsBounds) {
    auto g = rt::make<CountingGrid>(4, 4, 2);
    auto outside = rt::make<Chunk>(rt::Dynamic(g), 4, 0, 0);
    g->setChunk(outside.get());
    EXPECT_TRUE(g->added.empty());
    // A position past the end must be refused before the slot is computed. In this 4 x 4 x 2 grid
    // (4, 0, 0) would give slot 4, which belongs to (0, 1, 0), and (0, 4, 0) would give 16, the
    // slot of (0, 0, 1).
    for (auto [x, y, z] : std::vector<std::tuple<int, int, int>>{{4, 0, 0}, {-1, 0, 0}, {0, 0, 2}, {0, 4, 0}})
        EXPECT_EQ(g->getChunk(x, y, z), nullptr);
    // The maximum is exclusive, so the box equals the grid's size and the refused chunk has not
    // widened it.
    EXPECT_EQ(boxOf(g->getBounds()), std::tuple(0, 0, 0, 4, 4, 2));

    // The same position twice keeps the second; both are announced.
    auto a = rt::make<Chunk>(rt::Dynamic(g), 3, 1, 1);
    auto b = rt::make<Chunk>(rt::Dynamic(g), 3, 1, 1);
    g->setChunk(a.get());
    g->setChunk(b.get());
    EXPECT_EQ(g->getChunk(3, 1, 1), b.get());
    EXPECT_EQ(g->added, (std::vector<Chunk*>{a.get(), b.get()}));
    // Slot x + (y + z * dimY) * dimX.
    EXPECT_EQ(g->chunks_->array->items[3 + (1 + 1 * 4) * 4].as<Chunk>(), b.get());
}

TEST_F(ChunkListTest, GridIteratorYieldsEmptySlotsAsNull) {
    auto g = grid(2, 2, 2);
    chunkIn(g, 1, 0, 0);
    rt::Dynamic it = g->iterator();
    std::vector<bool> present;
    while (rt::toBool(call(it, "hasNext"))) present.push_back(!call(it, "next").isNull());
    // All eight slots come out in slot order, x running fastest, so callers must test for null.
    // The chunk at (1, 0, 0) is in slot 1.
    EXPECT_EQ(present, (std::vector<bool>{false, true, false, false, false, false, false, false}));
}

// A chunk of a game's own class.
class DerivedChunk : public Chunk {
public:
    using Chunk::Chunk;
};

TEST_F(ChunkListTest, GridSlotsWrittenByNameReadAsEmptyWhenNoChunk) {
    auto g = grid(2, 2, 2);
    auto derived = rt::make<DerivedChunk>(rt::Dynamic(g), 0, 1, 0);
    g->chunks_->array->items[0] = rt::Dynamic(7);
    g->chunks_->array->items[1] = rt::Dynamic(rt::makeArray());  // an object of another class
    // Slot 2 is (0, 1, 0) in a grid two wide: 0 + (1 + 0 * 2) * 2. A subclass instance counts as a
    // chunk.
    g->chunks_->array->items[2] = rt::Dynamic(derived);
    EXPECT_EQ(g->getChunk(0, 0, 0), nullptr);
    EXPECT_EQ(g->getChunk(1, 0, 0), nullptr);
    EXPECT_EQ(g->getChunk(0, 1, 0), derived.get());
    // A script that drops the bounds gets an error, not a crash.
    rt::writeMember(rt::Dynamic(g), "bounds", rt::Dynamic(), true);
    EXPECT_THROW(g->getChunk(0, 0, 0), rt::ScriptException);
}

TEST_F(ChunkListTest, ExpandableWidensItsBounds) {
    auto l = rt::make<ExpandableChunkList>();
    // An empty list has an inverted box, minimum above maximum, so the first stored chunk sets
    // both ends on each axis.
    EXPECT_EQ(boxOf(l->getBounds()), std::tuple(100000, 100000, 100000, -100000, -100000, -100000));
    EXPECT_EQ(l->getChunk(0, 0, 0), nullptr);
    auto a = rt::make<Chunk>(rt::Dynamic(l), 0, 0, 0);
    auto b = rt::make<Chunk>(rt::Dynamic(l), -3, 2, 5);
    l->setChunk(a.get());
    l->setChunk(b.get());
    // Maximums are one past the chunk: y and z reach 3 and 6 from the chunk at 2 and 5, while x
    // reaches 1 from the chunk at 0.
    EXPECT_EQ(boxOf(l->getBounds()), std::tuple(-3, 0, 0, 1, 3, 6));
    EXPECT_EQ(l->getChunk(-3, 2, 5), b.get());
    EXPECT_EQ(l->getChunk(1, 0, 0), nullptr);
}

TEST_F(ChunkListTest, ExpandableIteratorYieldsEachChunkOnce) {
    auto l = rt::make<ExpandableChunkList>();
    auto a = rt::make<Chunk>(rt::Dynamic(l), 0, 0, 0);
    auto b = rt::make<Chunk>(rt::Dynamic(l), -3, 2, 5);
    l->setChunk(a.get());
    l->setChunk(b.get());
    rt::Dynamic it = l->iterator();
    std::vector<rt::RefObj*> seen;
    while (rt::toBool(call(it, "hasNext"))) seen.push_back(call(it, "next").asObject());
    // Both sides are sorted by address, so the iteration order is left open and only a lost or
    // repeated chunk fails.
    std::sort(seen.begin(), seen.end());
    std::vector<rt::RefObj*> want{a.get(), b.get()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want);
}

TEST_F(ChunkListTest, ExpandableKeysAndRefusedPositions) {
    // Each coordinate is shifted by 512 and takes ten bits, x lowest and z highest. For (0, 0, 0)
    // that is 512 + 512 * 1024 + 512 * 1048576 = 537395712.
    EXPECT_EQ(ExpandableChunkList::getIdx(-512, -512, -512), 0);
    EXPECT_EQ(ExpandableChunkList::getIdx(0, 0, 0), 537395712);
    // Packing arithmetic still wraps for callers that only want the key.
    EXPECT_EQ(ExpandableChunkList::getIdx(512, 0, 0), ExpandableChunkList::getIdx(-512, 1, 0));

    auto l = rt::make<ExpandableChunkList>();
    auto in = rt::make<Chunk>(rt::Dynamic(l), -512, 1, 0);
    l->setChunk(in.get());
    // (512, 0, 0) packs to the key of (-512, 1, 0): refused with a line, never stored over it.
    for (auto [x, y, z] : std::vector<std::tuple<int, int, int>>{{512, 0, 0}, {0, -513, 0}, {0, 0, 70000}}) {
        auto out = rt::make<Chunk>(rt::Dynamic(l), x, y, z);
        l->setChunk(out.get());
        // The lookup has to check the range too: the key of (512, 0, 0) matches the stored chunk
        // and would return it for the wrong position.
        EXPECT_EQ(l->getChunk(x, y, z), nullptr);
    }
    EXPECT_EQ(l->getChunk(-512, 1, 0), in.get());
    EXPECT_EQ(l->chunks->size(), 1u);
    // A refused chunk leaves the bounds as they were, so they still cover just the one stored
    // chunk.
    EXPECT_EQ(boxOf(l->getBounds()), std::tuple(-512, 1, 0, -511, 2, 1));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Warning: chunk position out of range (-512 to 511), not stored: Chunk [512,0,0]");
}

TEST_F(ChunkListTest, ListsByName) {
    rt::Dynamic g = create("GridChunkList", {rt::Dynamic(2), rt::Dynamic(3), rt::Dynamic(4)});
    const std::vector<std::string> names = fields(g);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()), (std::vector<std::string>{"bounds", "__chunks"}));
    EXPECT_TRUE(rt::toBool(call(g, "inBounds", {rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3)})));
    // (1, 2, 3) is the last position of a 2 x 3 x 4 grid; x = 2 is already outside.
    EXPECT_FALSE(rt::toBool(call(g, "inBounds", {rt::Dynamic(2), rt::Dynamic(0), rt::Dynamic(0)})));
    rt::Dynamic c = create("Chunk", {g, rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1)});
    call(g, "setChunk", {c});
    EXPECT_EQ(call(g, "getChunk", {rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1)}).asObject(), c.asObject());

    rt::Dynamic e = create("ExpandableChunkList");
    EXPECT_EQ(fields(e), (std::vector<std::string>{"bounds", "chunks"}));
    rt::Dynamic cls = rt::classOf(e);
    EXPECT_EQ(rt::toInt(call(cls, "getIdx", {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)})), 537395712);
}

}  // namespace
}  // namespace quonda::voxels::world
