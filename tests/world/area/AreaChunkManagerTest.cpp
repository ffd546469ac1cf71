// The area as the chunk renderers' manager: natively and by name, and under a real walk.

#include <gtest/gtest.h>

#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/renderer/ChunkRenderer.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/world/Chunk.h"
#include "runtime/Reflect.h"
#include "world/AreaFixture.h"

namespace world {
namespace {

using quonda::voxels::renderer::ChunkManager;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::ChunkList;

class AreaChunkManagerTest : public testing::AreaTest {};

TEST_F(AreaChunkManagerTest, AreaIsItsOwnListAndKeepsEveryChunkLive) {
    auto area = rt::make<Area>(2, 1, 1);
    area->setIndex(20, 3, 3, cube);  // makes chunk (1, 0, 0)
    Chunk* inGrid = area->getChunk(1, 0, 0);
    ASSERT_NE(inGrid, nullptr);
    auto stranger = rt::make<Chunk>(rt::Dynamic(), 5, 5, 5);
    const rt::Dynamic self(area);

    ChunkManager* native = ChunkManager::of(self);
    ASSERT_EQ(native, static_cast<ChunkManager*>(area.get()));
    EXPECT_EQ(native->getList(), static_cast<ChunkList*>(area.get()));
    EXPECT_EQ(ChunkManager::listOf(self), static_cast<ChunkList*>(area.get()));
    // Scripts reach the same answers by name.
    EXPECT_EQ(rt::callMethod(self, "getList", rt::Args()).as<Area>(), area.get());

    for (Chunk* c : {inGrid, stranger.get(), static_cast<Chunk*>(nullptr)}) {
        EXPECT_TRUE(native->isChunkLive(c));
        const rt::Dynamic arg(c);
        const rt::Dynamic byName = rt::callMethod(self, "isChunkLive", rt::Args(&arg, 1));
        EXPECT_TRUE(byName.isBool() && byName.asBool());
    }

    // A drawn chunk changes nothing: the cell, the chunk and the grid stay as they were.
    area->mask_dirty = false;
    ChunkManager::notifyLoaded(self, inGrid);
    const rt::Dynamic arg(inGrid);
    EXPECT_TRUE(rt::callMethod(self, "chunkLoaded", rt::Args(&arg, 1)).isNull());
    EXPECT_FALSE(area->mask_dirty);
    EXPECT_EQ(area->getChunk(1, 0, 0), inGrid);
    EXPECT_EQ(area->getIndex(20, 3, 3), cube);
}

// The camera walk of the chunk renderer over a real area on the recording fake.
class AreaChunkWalkTest : public quonda::voxels::renderer::testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        testing::registerAll();
    }
};

TEST_F(AreaChunkWalkTest, WalkDrawsTheAreasChunks) {
    auto area = rt::make<Area>(2, 2, 1);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}}) meshed(area.get(), x, y, 0);
    auto renderer = rt::make<quonda::voxels::renderer::ChunkRenderer>(rt::Dynamic(area), binder);
    // Everything near the camera projects inside the view, so only the grid limits the walk.
    auto trans = rt::make<quonda::renderer::Mat4>();
    trans->matrix->items = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1e6};

    Chunk::nextRender();
    renderer->start(g.get(), trans.get());
    renderer->render(g.get(), 8, 8, 8);
    EXPECT_EQ(Chunk::render_ct, 3);
    for (const auto& c : made) EXPECT_EQ(c->last_render, Chunk::cur_render);
}

}  // namespace
}  // namespace world
