/*
 * Checks the parts a chunk render pass is built from, on a 4 x 4 x 4 grid with a manager that
 * records what was drawn. `start` opens a pass: it binds the shader, sets the deadline and
 * advances the static pass counter. Within the pass `canGenerate` limits meshing, `renderChunk`
 * draws and reports, `canEnter` and `hasConnection` decide from the chunks' hole masks where the
 * walk may go on, and `createNode` supplies its nodes from a reusable pool.
 */
#include "quonda/voxels/renderer/AChunkRenderer.h"

#include <gtest/gtest.h>

#include "RendererFixture.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/renderer/ChunkRenderer.h"
#include "quonda/voxels/renderer/Node.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::voxels::renderer {
namespace {

using world::Chunk;
using world::GridChunkList;

class AChunkRendererTest : public testing::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        list = rt::make<GridChunkList>(4, 4, 4);
        manager = rt::make<testing::RecordingManager>(rt::Dynamic(list));
        renderer = rt::make<ChunkRenderer>(rt::Dynamic(manager), binder);
    }
    // The members would otherwise live until the fixture is destroyed, which is after the base
    // TearDown. They are released first, the renderer before the manager and list it was built on.
    void TearDown() override {
        renderer = nullptr;
        manager = nullptr;
        list = nullptr;
        RendererTest::TearDown();
    }

    rt::Ref<GridChunkList> list;
    rt::Ref<testing::RecordingManager> manager;
    rt::Ref<ChunkRenderer> renderer;
};

TEST_F(AChunkRendererTest, StartBeginsAPassWithTheShaderAndItsDeadline) {
    auto trans = rt::make<quonda::renderer::Mat4>();
    trans->setTranslate(1, 2, 3);
    // The counter is static and other tests advance it too, so only the difference is compared.
    const int32_t frame = Chunk::cur_render;
    Chunk::render_ct = 5;
    renderer->start(g.get(), trans.get());
    EXPECT_EQ(Chunk::cur_render, frame + 1);
    EXPECT_EQ(Chunk::render_ct, 0);
    EXPECT_EQ(bindCalls, 1);
    EXPECT_EQ(renderer->shader.get(), shader.get());
    EXPECT_EQ(renderer->trans.get(), trans.get());
    EXPECT_TRUE(renderer->first);
    // The pass starts at time 10 and may mesh freely for 1/15 from there.
    EXPECT_DOUBLE_EQ(renderer->endTime, 10 + AChunkRenderer::DELTA_TIME);
    const std::vector<float> t = constant("transform");
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(t[12], 1);
    EXPECT_EQ(t[14], 3);
}

TEST_F(AChunkRendererTest, MeshingBudgetAllowsOneDirtyChunkAfterTheDeadline) {
    auto clean = meshed(list.get(), 0, 0, 0);
    auto dirty = dirtyChunk(list.get(), 1, 0, 0);
    auto trans = rt::make<quonda::renderer::Mat4>();
    renderer->start(g.get(), trans.get());

    // `canGenerate` only decides and doesn't mesh: the chunk stays dirty and can be asked about
    // again.
    EXPECT_TRUE(renderer->canGenerate(dirty.get()));  // before the deadline: any number
    EXPECT_TRUE(renderer->canGenerate(dirty.get()));
    EXPECT_TRUE(renderer->first);

    fake().advanceTime(1);
    EXPECT_TRUE(renderer->canGenerate(clean.get()));  // clean chunks never use up `first`
    EXPECT_TRUE(renderer->first);
    // The first dirty chunk after the deadline is still granted and clears `first`. A pass that
    // has run out of time thus gets one chunk meshed instead of none, and further dirty ones have
    // to wait.
    EXPECT_TRUE(renderer->canGenerate(dirty.get()));
    EXPECT_FALSE(renderer->first);
    EXPECT_FALSE(renderer->canGenerate(dirty.get()));
    EXPECT_TRUE(renderer->canGenerate(clean.get()));
    EXPECT_EQ(dirty->dirty & Chunk::VBO_DIRTY, Chunk::VBO_DIRTY);  // refused: still dirty

    renderer->start(g.get(), trans.get());  // a new pass renews both
    EXPECT_TRUE(renderer->canGenerate(dirty.get()));
    EXPECT_TRUE(renderer->first);
}

TEST_F(AChunkRendererTest, RenderChunkDrawsAndReportsOnlyChunksWithABuffer) {
    auto full = meshed(list.get(), 1, 2, 3);
    auto empty = dirtyChunk(list.get(), 0, 0, 0);  // meshes to nothing
    renderer->start(g.get(), rt::make<quonda::renderer::Mat4>().get());
    const size_t draws = gpu().draws.size();

    // Meshing clears the dirty flag even when no buffer comes out of it, so the empty chunk
    // doesn't ask to be meshed again.
    renderer->renderChunk(g.get(), empty.get(), true);
    EXPECT_EQ(gpu().draws.size(), draws);
    EXPECT_TRUE(manager->loaded.empty());
    EXPECT_TRUE(constant("chunkPos").empty());
    EXPECT_FALSE(empty->vboDirty());

    renderer->renderChunk(g.get(), full.get(), false);
    EXPECT_EQ(gpu().draws.size(), draws + 1);
    // Grid position (1, 2, 3) times 16, the edge length of a chunk.
    EXPECT_EQ(constant("chunkPos"), (std::vector<float>{16, 32, 48}));
    EXPECT_EQ(manager->drawn(), (std::vector<std::vector<int32_t>>{{1, 2, 3}}));
    EXPECT_EQ(full->last_render, Chunk::cur_render);
    EXPECT_EQ(Chunk::render_ct, 1);
}

TEST_F(AChunkRendererTest, HasConnectionReadsTheEntryAndExitLayers) {
    struct Case {
        // Both are directions of travel: 0 and 1 are -x and +x, 2 and 3 are -y and +y, 4 and 5 are
        // -z and +z. `from` is the way one moved into the chunk, not the face one came through.
        int32_t from, to;
        // One mask per axis, one bit per layer. Going straight needs all 16 bits of that axis. A
        // turn needs two: the layer entered on the old axis and the layer left through on the new
        // one. Moving +x enters at layer 0 and moving +y leaves at layer 15, hence 0x0001 and
        // 0x8000.
        uint16_t hx, hy, hz;
        bool open;
    };
    const Case cases[] = {
        {1, 1, 0xFFFF, 0, 0, true},  // straight on: the whole axis open
        {1, 1, 0xFFFE, 0xFFFF, 0xFFFF, false},
        {1, 0, 0xFFFF, 0xFFFF, 0xFFFF, false},  // back the way it came
        {1, 3, 0x0001, 0x8000, 0, true},        // +x then +y: bit 0 of x, bit 15 of y
        {1, 3, 0x0001, 0x0001, 0, false},
        {1, 3, 0x8000, 0x8000, 0, false},
        {0, 4, 0x8000, 0, 0x0001, true},  // -x then -z: bit 15 of x, bit 0 of z
        {0, 4, 0x0001, 0, 0x0001, false},
        {0, 4, 0x8000, 0, 0x8000, false},
        {4, 3, 0, 0x8000, 0x8000, true},
        {-1, 1, 0xFFFF, 0xFFFF, 0xFFFF, false},  // unknown directions lead nowhere
        {1, 6, 0xFFFF, 0xFFFF, 0xFFFF, false},
        {6, 6, 0xFFFF, 0xFFFF, 0xFFFF, false},
    };
    auto c = meshed(list.get(), 0, 0, 0);
    for (const Case& k : cases) {
        setHoles(*c, k.hx, k.hy, k.hz);
        EXPECT_EQ(AChunkRenderer::hasConnection(c.get(), k.from, k.to), k.open) << k.from << " -> " << k.to;
    }
}

TEST_F(AChunkRendererTest, StartChunkNeedsTheLayersBetweenTheCameraAndTheFace) {
    struct Case {
        int32_t dir;
        uint16_t mask;  // on the direction's axis, all others closed
        bool open;
    };
    // pass_pos = (0, 15, 7)
    const Case cases[] = {
        {0, 0x0001, true},  {0, 0x0000, false}, {1, 0xFFFF, true},  {1, 0x7FFF, false}, {3, 0x8000, true},
        {3, 0x7FFF, false}, {2, 0xFFFF, true},  {2, 0xFFFE, false}, {4, 0x00FF, true},  {4, 0x00FE, false},
        {4, 0x007F, false}, {5, 0xFF80, true},  {5, 0xFF00, false}, {6, 0xFFFF, false}, {-2, 0xFFFF, false},
    };
    auto c = meshed(list.get(), 0, 0, 0);
    auto node = rt::make<Node>(0, 0, 0, 1);
    // PASS marks the chunk where the pass starts, as no direction led into it.
    node->entrances = ChunkRenderer::PASS;
    renderer->pass_pos = rt::make<rt::Uint16Array>(3);
    renderer->pass_pos->data = {0, 15, 7};
    // The layers needed run from the camera's own to the face, both included. With z = 7, -z needs
    // bits 0 to 7 (0x00FF) and +z bits 7 to 15 (0xFF80). With x = 0, -x needs only bit 0 but +x
    // all 16.
    for (const Case& k : cases) {
        uint16_t h[3] = {0, 0, 0};
        // Halving the direction gives the axis: 4 and 5 both give 2. The values 6 and -2 have no
        // axis.
        if (k.dir >= 0 && k.dir <= 5) h[k.dir >> 1] = k.mask;
        setHoles(*c, h[0], h[1], h[2]);
        EXPECT_EQ(renderer->canEnter(c.get(), node.get(), k.dir), k.open) << "dir " << k.dir << " mask " << k.mask;
    }

    renderer->pass_pos = nullptr;  // no camera cell: every face of the start chunk opens
    setHoles(*c, 0, 0, 0);
    EXPECT_TRUE(renderer->canEnter(c.get(), node.get(), 2));

    // By name a shorter array reads its missing layers as 0.
    renderer->pass_pos = rt::make<rt::Uint16Array>(1);
    setHoles(*c, 0, 0, 0x0001);
    // With z read as 0, moving -z needs only bit 0, the one that is open.
    EXPECT_TRUE(renderer->canEnter(c.get(), node.get(), 4));
}

TEST_F(AChunkRendererTest, LeavingAChunkNeedsAConnectionFromOneOfItsEntrances) {
    auto c = meshed(list.get(), 0, 0, 0, 0x0001, 0x8000, 0);
    auto node = rt::make<Node>(0, 0, 0, 2);
    node->entrances = 0;
    for (int32_t d = 0; d < 6; ++d) EXPECT_FALSE(renderer->canEnter(c.get(), node.get(), d)) << d;
    node->entrances = 1 << 1;  // entered moving +x
    EXPECT_TRUE(renderer->canEnter(c.get(), node.get(), 3));
    // Straight on would need the whole x axis, but only bit 0 is open.
    EXPECT_FALSE(renderer->canEnter(c.get(), node.get(), 1));
    // One suitable entrance is enough: coming in along -z leads nowhere here, coming in along +x
    // does.
    node->entrances = (1 << 4) | (1 << 1);
    EXPECT_TRUE(renderer->canEnter(c.get(), node.get(), 3));
}

TEST_F(AChunkRendererTest, EmptyPositionsAreLeftInsideTheBoundsOrWhenAllowed) {
    renderer->chunk_bounds = rt::make<common::Bounds3D_Int>(0, 0, 0, 8, 8, 8);
    auto node = rt::make<Node>(7, 0, 0, 2);
    renderer->enterEmpty = false;
    // The node's own position is tested, not the one it leads to: going +x from 7 is allowed
    // although 8 lies outside.
    EXPECT_TRUE(renderer->canEnter(nullptr, node.get(), 1));
    node->x = 8;  // maxima are exclusive
    EXPECT_FALSE(renderer->canEnter(nullptr, node.get(), 1));
    node->x = -1;
    EXPECT_FALSE(renderer->canEnter(nullptr, node.get(), 0));
    renderer->enterEmpty = true;
    for (int32_t d = 0; d < 6; ++d) EXPECT_TRUE(renderer->canEnter(nullptr, node.get(), d));
}

TEST_F(AChunkRendererTest, PooledNodesAreHandedOutAgainInOrder) {
    auto base = rt::make<AChunkRenderer>(rt::Dynamic(manager), binder);
    EXPECT_EQ(base->createNode(0, 0, 0, 1), nullptr);  // the base makes no nodes
    base->nodeCacheIdx = 0;                            // and its pool, holding that null, cannot hand one out
    testsupport::expectScriptError([&] { base->createNode(0, 0, 0, 1); }, "Null Object Reference");

    std::vector<ChunkNode*> first;
    for (int i = 0; i < 3; ++i) first.push_back(renderer->createNode(i, 0, 0, 1));
    // Reuse rewrites position and depth but not `entrances`, so a caller that doesn't set it
    // inherits the old value.
    first[1]->entrances = 12;
    EXPECT_EQ(renderer->nodeCache->length(), 3);
    EXPECT_EQ(renderer->nodeCacheIdx, 3);

    // Setting the index back to 0 offers the whole pool for reuse. The next calls overwrite these
    // same nodes, so pointers kept from before no longer describe the old positions.
    renderer->nodeCacheIdx = 0;
    for (int i = 0; i < 3; ++i) {
        ChunkNode* n = renderer->createNode(5, 6, 7, 9);
        EXPECT_EQ(n, first[static_cast<size_t>(i)]);
        EXPECT_EQ(n->x, 5);
        EXPECT_EQ(n->depth, 9);
    }
    EXPECT_EQ(first[1]->entrances, 12);  // the caller sets it
    // The index has passed the three pooled nodes, so a fourth is made and added.
    ChunkNode* fresh = renderer->createNode(1, 1, 1, 1);
    EXPECT_EQ(renderer->nodeCache->length(), 4);
    EXPECT_NE(dynamic_cast<Node*>(fresh), nullptr);

    // The pool is writable by name: anything but a node in it is refused.
    renderer->nodeCache->items[0] = rt::Dynamic(7);
    renderer->nodeCacheIdx = 0;
    testsupport::expectScriptError([&] { renderer->createNode(0, 0, 0, 1); }, "Invalid Cast");
}

TEST_F(AChunkRendererTest, ByNameMembersAndManagersWork) {
    const rt::Dynamic made =
        rt::createInstance(AChunkRenderer::staticClassInfo(), std::vector<rt::Dynamic>{rt::Dynamic(manager), binder});
    auto* r = made.as<AChunkRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(rt::readMember(made, "bindShader", false).isNull());
    const rt::Dynamic cls = AChunkRenderer::staticClassInfo()->classValue();
    EXPECT_EQ(rt::readMember(cls, "DELTA_TIME", false).asNumber(), 1.0 / 15.0);
    const rt::Dynamic has = rt::readMember(cls, "hasConnection", false);
    auto c = meshed(list.get(), 0, 0, 0);
    EXPECT_TRUE(rt::call(has, {rt::Dynamic(c), rt::Dynamic(1), rt::Dynamic(1)}).asBool());
    // A null node with an unknown direction gives false rather than an error.
    EXPECT_FALSE(
        rt::callMethod(made, "canEnter", std::vector<rt::Dynamic>{rt::Dynamic(c), rt::Dynamic(), rt::Dynamic(9)})
            .asBool());
}

}  // namespace
}  // namespace quonda::voxels::renderer
