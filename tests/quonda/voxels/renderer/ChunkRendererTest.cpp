/*
 * Walks chunk lists from a camera position and checks which chunks get drawn, in what order, and
 * where the walk stops. Most tests install a list with use(), which builds a recording manager and
 * a new renderer, then call walk(), which runs start() before render(), and read the result from
 * the manager. The cone and merge tests skip the walk and call handleChild() with a hand-made
 * parent, so they set trans and enterEmpty themselves. Later tests cover memory use, managers made
 * of script functions, and a walk broken off by an error.
 */
#include "quonda/voxels/renderer/ChunkRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RendererFixture.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Dequeue.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/renderer/Node.h"
#include "quonda/voxels/world/ExpandableChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "runtime/AnonObj.h"
#include "runtime/Reflect.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

namespace quonda::voxels::renderer {
namespace {

using quonda::renderer::Mat4;
using world::Chunk;
using world::GridChunkList;
using Drawn = std::vector<std::vector<int32_t>>;

// X = x, Y = y, Z = z with a constant W: the projections the cone tests are written for.
rt::Ref<Mat4> flatProjection(double w) {
    auto m = rt::make<Mat4>();
    // The last element makes W the same for every point, so distance does not shrink anything:
    // with w = 100, a chunk edge at 16 lands at 0.16.
    m->matrix->items = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, w};
    return m;
}

// Everything within a few hundred cells projects near the centre and inside the depth
// range, so a walk is limited only by holes, bounds and depth.
rt::Ref<Mat4> wideProjection() {
    auto m = flatProjection(1e6);
    // With the z factor at 0 every point gets depth 0, so neither the near nor the far plane can
    // drop a chunk.
    m->matrix->items[10] = 0;
    return m;
}

class ChunkRendererTest : public testing::RendererTest {
protected:
    // Both objects are replaced, so cached nodes and logged chunks from an earlier list do not
    // carry over.
    void use(rt::Dynamic list) {
        manager = rt::make<testing::RecordingManager>(std::move(list));
        renderer = rt::make<ChunkRenderer>(rt::Dynamic(manager), binder);
    }
    void TearDown() override {
        // The test's references are released before the base fixture is torn down.
        renderer = nullptr;
        manager = nullptr;
        RendererTest::TearDown();
    }
    void walk(double x, double y, double z, const rt::Ref<Mat4>& trans = wideProjection()) {
        // start() hands over the matrix that render() projects with, so it has to come first.
        renderer->start(g.get(), trans.get());
        renderer->render(g.get(), x, y, z);
    }
    // A node as the walk would have queued it: the start chunk's, the whole view.
    static rt::Ref<Node> parentAt(int32_t x, int32_t y, int32_t z, double minX = -1, double maxX = 1, double minY = -1,
                                  double maxY = 1) {
        auto n = rt::make<Node>(x, y, z, 1);
        // The default range of -1 to 1 on both axes is the full view; a test narrows it to imitate
        // a parent seen through a smaller opening.
        n->setAngle(ChunkRenderer::PASS, minX, maxX, minY, maxY);
        return n;
    }
    int32_t queued() const { return renderer->queue->size(); }

    rt::Ref<testing::RecordingManager> manager;
    rt::Ref<ChunkRenderer> renderer;
};

TEST_F(ChunkRendererTest, CameraPositionGivesStartChunkLayersAndKey) {
    use(rt::Dynamic(rt::make<GridChunkList>(4, 4, 4)));
    walk(-0.5, 17.25, 40);
    // The start node is the first one taken from the cache, so it can still be read at index 0
    // after the walk.
    auto* start = renderer->nodeCache->items[0].as<Node>();
    ASSERT_NE(start, nullptr);
    // Chunks are 16 cells wide and positions are floored: -0.5 gives chunk -1, 17.25 gives 1 and
    // 40 gives 2. Entrances of -1 has every bit set, as the camera did not come in through one
    // particular side.
    EXPECT_EQ((std::vector<int32_t>{start->x, start->y, start->z, start->depth, start->entrances}),
              (std::vector<int32_t>{-1, 1, 2, 1, -1}));
    // These are the cell layers inside the start chunk. Cell -1 wraps to 15 rather than -1, 17
    // becomes 1 and 40 becomes 8.
    EXPECT_EQ(
        (std::vector<int32_t>{renderer->pass_pos->data[0], renderer->pass_pos->data[1], renderer->pass_pos->data[2]}),
        (std::vector<int32_t>{15, 1, 8}));
    // Each axis is shifted by 512 and takes 1024 values, so the three parts do not overlap for
    // coordinates from -512 to 511. Here they are 511, 513 and 514.
    EXPECT_EQ(ChunkRenderer::key(-1, 1, 2), (-1 + 512) + 1024 * (1 + 512) + 1048576 * (2 + 512));
    EXPECT_EQ(ChunkRenderer::key(-512, -512, -512), 0);
    EXPECT_EQ(renderer->queue->size(), 0);
    EXPECT_NE(ChunkRenderer::points, nullptr);
    EXPECT_EQ(ChunkRenderer::points->length(), 8);
}

TEST_F(ChunkRendererTest, EmptyPositionsOpenOnlyFromOutsideTheWorldOrForExpandableLists) {
    auto list = rt::make<GridChunkList>(4, 4, 4);
    use(rt::Dynamic(list));
    walk(8, 8, 8);  // inside: empty positions outside the bounds are dead ends
    EXPECT_FALSE(renderer->enterEmpty);
    // The walk makes nodes for the 64 chunks inside and for one layer of 16 positions against each
    // of the six faces, 160 in all. The outer ones are not expanded, or the count would be higher.
    EXPECT_EQ(renderer->nodeCacheIdx, 4 * 4 * 4 + 6 * 4 * 4);

    auto target = meshed(list.get(), 0, 0, 0);
    // -20 lies in chunk -2, so an empty position has to be crossed before the world begins at 0.
    walk(-20, 8, 8);  // outside: the walk crosses the empty positions towards the world
    EXPECT_TRUE(renderer->enterEmpty);
    EXPECT_EQ(manager->drawn(), (Drawn{{0, 0, 0}}));

    use(rt::Dynamic(rt::make<world::ExpandableChunkList>()));
    walk(8, 8, 8);
    EXPECT_TRUE(renderer->enterEmpty);
}

TEST_F(ChunkRendererTest, ClosedStartChunkDrawsOnlyItself) {
    auto list = rt::make<GridChunkList>(3, 3, 3);
    use(rt::Dynamic(list));
    for (int32_t z = 0; z < 3; ++z)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 3; ++x) meshed(list.get(), x, y, z);
    // No side of the middle chunk can be seen through, so the walk has no way out of it. Position
    // 24 / 16 puts the camera in chunk 1 on each axis.
    setHoles(*list->getChunk(1, 1, 1), 0, 0, 0);
    walk(24, 24, 24);
    EXPECT_EQ(manager->drawn(), (Drawn{{1, 1, 1}}));

    setHoles(*list->getChunk(1, 1, 1), 0xFFFF, 0xFFFF, 0xFFFF);
    // The manager's log spans walks and would otherwise still hold the closed walk's chunk.
    manager->loaded.clear();
    walk(24, 24, 24);
    EXPECT_EQ(manager->loaded.size(), 27u);
    EXPECT_EQ(manager->drawn()[1], (std::vector<int32_t>{0, 1, 1}));  // -x is the first neighbour
}

TEST_F(ChunkRendererTest, NeighboursBeyondAPlaneOfTheConeAreDropped) {
    use(rt::Dynamic(rt::make<GridChunkList>(1, 1, 1)));
    renderer->trans = flatProjection(100);  // corners of (0, 0, 0) project to 0..0.16
    // No walk has run to decide this flag, and some of the positions below lie outside the
    // one-chunk list.
    renderer->enterEmpty = true;
    auto visited = rt::make<NodeMap>();
    struct Case {
        int32_t z;
        double minX, maxX;
        bool kept;
        double wantMinX, wantMaxX;
    };
    // At z = 10 the corners project to 1.6 and 1.76, beyond 1; at z = -10 to -1.6 and -1.44,
    // before -1. A kept node's range is its corners widened by 0.01, so 0 to 0.16 becomes -0.01 to
    // 0.17, then cut to the parent's range: with a minimum of 0.1 it becomes 0.1 to 0.17.
    const Case cases[] = {
        {0, -1, 1, true, -0.01, 0.17}, {10, -1, 1, false, 0, 0},  // every corner beyond the far plane
        {-10, -1, 1, false, 0, 0},                                // every corner before the near plane
        {0, 0.5, 1, false, 0, 0},      // every corner left of the cone, though widening would reach it
        {0, 0.1, 1, true, 0.1, 0.17},  // some corners left: clipped to the cone
    };
    for (const Case& k : cases) {
        // Several cases use the same position, and a node left under its key would be merged into
        // instead of made anew.
        visited->clear();
        renderer->queue->clear();
        auto parent = parentAt(0, 0, k.z - 1, k.minX, k.maxX);
        renderer->handleChild(0, 0, k.z, parent.get(), visited.get(), nullptr, ChunkRenderer::POS_Z);
        ASSERT_EQ(queued(), k.kept ? 1 : 0) << "z " << k.z << " cone " << k.minX;
        if (!k.kept) continue;
        auto* n = visited->get(ChunkRenderer::key(0, 0, k.z));
        auto* node = dynamic_cast<Node*>(n);
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->minXangle, k.wantMinX, 1e-12);
        EXPECT_NEAR(node->maxXangle, k.wantMaxX, 1e-12);
        EXPECT_EQ(node->entrances, 1 << ChunkRenderer::POS_Z);
        // One more than the parent, which parentAt() makes with depth 1.
        EXPECT_EQ(node->depth, 2);
    }

    // A closed position is never queued again.
    visited->clear();
    renderer->queue->clear();
    // A key stored with a null node marks the position as closed, which is different from a key
    // that is absent.
    visited->set(ChunkRenderer::key(0, 0, 0), nullptr);
    renderer->handleChild(0, 0, 0, parentAt(-1, 0, 0).get(), visited.get(), nullptr, ChunkRenderer::POS_X);
    EXPECT_EQ(queued(), 0);
}

TEST_F(ChunkRendererTest, TwoParentsMergeIntoOneWaitingNode) {
    use(rt::Dynamic(rt::make<GridChunkList>(1, 1, 1)));
    renderer->trans = flatProjection(100);
    renderer->enterEmpty = true;
    auto visited = rt::make<NodeMap>();
    // The two parents split the view at x = 0. The child gets -0.01 to 0 from the left one and 0
    // to 0.17 from the right one, and merging joins these into -0.01 to 0.17.
    auto left = parentAt(-1, 0, 0, -1, 0);
    auto right = parentAt(0, -1, 0, 0, 1);
    // Differs from the left parent's depth of 1, so the final check can tell which parent the
    // node's depth came from.
    right->depth = 5;
    renderer->handleChild(0, 0, 0, left.get(), visited.get(), nullptr, ChunkRenderer::POS_X);
    renderer->handleChild(0, 0, 0, right.get(), visited.get(), nullptr, ChunkRenderer::POS_Y);
    ASSERT_EQ(queued(), 1);
    auto* node = dynamic_cast<Node*>(visited->get(ChunkRenderer::key(0, 0, 0)));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->entrances, (1 << ChunkRenderer::POS_X) | (1 << ChunkRenderer::POS_Y));
    EXPECT_NEAR(node->minXangle, -0.01, 1e-12);
    EXPECT_NEAR(node->maxXangle, 0.17, 1e-12);
    EXPECT_EQ(node->depth, 2);  // from the first parent
}

TEST_F(ChunkRendererTest, DeepestDrawnNodesAreNotExpanded) {
    auto list = rt::make<GridChunkList>(30, 1, 1);
    use(rt::Dynamic(list));
    for (int32_t x = 0; x < 30; ++x) meshed(list.get(), x, 0, 0);
    walk(8, 8, 8);
    Drawn want;
    // The start chunk has depth 1, so chunk x has depth x + 1 and the last one drawn is at
    // MAX_DEPTH. It is still drawn, but its neighbour is not queued.
    for (int32_t x = 0; x < ChunkRenderer::MAX_DEPTH; ++x) want.push_back({x, 0, 0});
    EXPECT_EQ(manager->drawn(), want);
}

TEST_F(ChunkRendererTest, ARefusedDirtyChunkIsWalkedThroughButNotDrawn) {
    auto list = rt::make<GridChunkList>(4, 1, 1);
    use(rt::Dynamic(list));
    const int32_t stone = world::Materials::get_materials()->addMaterial(world::Material::createSolid(1).get());
    meshed(list.get(), 0, 0, 0);
    auto first = dirtyChunk(list.get(), 1, 0, 0);
    auto second = dirtyChunk(list.get(), 2, 0, 0);
    // Both dirty chunks hold a block, so each has something to build a mesh from.
    first->set(3, 3, 3, stone);
    second->set(3, 3, 3, stone);
    meshed(list.get(), 3, 0, 0);
    renderer->start(g.get(), wideProjection().get());
    // The clock moves between start() and render(), which is why walk() is not used here. With
    // that time gone, the first dirty chunk is still built and drawn, while the second is refused.
    fake().advanceTime(1);
    renderer->render(g.get(), 8, 8, 8);
    EXPECT_EQ(manager->drawn(), (Drawn{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}));
    // The refused chunk stays dirty, so its mesh is still due in a later walk.
    EXPECT_TRUE(second->vboDirty());
}

TEST_F(ChunkRendererTest, HostileCameraPositionsKeepTheWalkBounded) {
    use(rt::Dynamic(rt::make<world::ExpandableChunkList>()));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An expandable list sets no outer bounds, so depth has to stop these walks. The last case
    // divides by 16 to chunk INT32_MAX, where one more step on x would overflow.
    const double cases[][3] = {{nan, nan, nan}, {1e300, -1e300, 0}, {2147483647.0 * 16, 0, 0}};
    for (const auto& c : cases) {
        walk(c[0], c[1], c[2]);
        EXPECT_EQ(renderer->queue->size(), 0);
        // A generous ceiling of 42592 nodes, not an exact count.
        EXPECT_LE(renderer->nodeCacheIdx, 2 * 22 * 22 * 22 * 2);  // within 21 steps of the start
    }
}

TEST_F(ChunkRendererTest, RepeatedWalkAllocatesNothing) {
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "no allocation hooks in this build";
    auto list = rt::make<GridChunkList>(3, 3, 3);
    use(rt::Dynamic(list));
    for (int32_t z = 0; z < 3; ++z)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 3; ++x) meshed(list.get(), x, y, z);
    // Both recorders are switched off because their growing logs would be counted as allocations.
    manager->record = false;
    gpu().recording = false;
    auto trans = wideProjection();
    // The first walk fills the node cache and other storage that the measured one reuses. The
    // matrix is made beforehand, and start() stays outside the measured call.
    walk(24, 24, 24, trans);
    renderer->start(g.get(), trans.get());
    EXPECT_EQ(testsupport::allocationsDuring([&] { renderer->render(g.get(), 24, 24, 24); }), 0);
    // Shows that the measured walk did draw all 3 * 3 * 3 chunks. The value is 27 after two walks,
    // so the counter covers one walk and not the total.
    EXPECT_EQ(Chunk::render_ct, 27);
}

}  // namespace
}  // namespace quonda::voxels::renderer

namespace quonda::voxels::renderer {
namespace {

// A manager made by a script: an object whose fields hold its functions.
TEST_F(ChunkRendererTest, ScriptManagersAnswerByName) {
    auto list = rt::make<GridChunkList>(1, 1, 1);
    meshed(list.get(), 0, 0, 0);
    int notices = 0;
    auto script = rt::make<rt::AnonObj>();
    script->set("getList", rt::makeFunction([list](rt::Args) { return rt::Dynamic(list); }, 0));
    script->set("chunkLoaded", rt::makeFunction(
                                   [&notices](rt::Args a) {
                                       // Counts a notice only when the argument really is a Chunk,
                                       // so a call with a wrong argument would leave the total at
                                       // 0.
                                       notices += a[0].as<Chunk>() != nullptr;
                                       return rt::Dynamic();
                                   },
                                   1));
    // Built through the class info with dynamic arguments, the way a script creates it, instead of
    // through rt::make.
    const rt::Dynamic made =
        rt::createInstance(ChunkRenderer::staticClassInfo(), std::vector<rt::Dynamic>{rt::Dynamic(script), binder});
    renderer = rt::Ref<ChunkRenderer>(made.as<ChunkRenderer>());
    ASSERT_NE(renderer, nullptr);
    walk(8, 8, 8);
    EXPECT_EQ(notices, 1);

    // A missing manager must surface as a script error that the caller can catch.
    renderer->manager = rt::Dynamic();
    testsupport::expectScriptError([&] { walk(8, 8, 8); }, "Null Object Reference");
}

}  // namespace
}  // namespace quonda::voxels::renderer

namespace quonda::voxels::renderer {
namespace {

// A camera renderer whose drawing hook fails once, as a game's override may.
class FailingOnceRenderer : public ChunkRenderer {
public:
    using ChunkRenderer::ChunkRenderer;
    // Number of calls to let through before the failure; -1 means no failure.
    int failAt = -1;
    void renderChunk(platform::graphics4::Graphics* g, Chunk* chunk, bool mainPass) override {
        // The value drops on every call, so 1 lets the first call pass, throws on the second and
        // is then negative, which keeps later calls working. The throw comes before the base call,
        // so that chunk is not drawn.
        if (failAt-- == 0) rt::throwError("hook failed");
        ChunkRenderer::renderChunk(g, chunk, mainPass);
    }
};

TEST_F(ChunkRendererTest, AWalkCutShortLeavesNothingForTheNext) {
    auto list = rt::make<GridChunkList>(2, 2, 1);
    for (int32_t k = 0; k < 4; ++k) meshed(list.get(), k % 2, k / 2, 0);
    manager = rt::make<testing::RecordingManager>(rt::Dynamic(list));
    // use() would build a plain ChunkRenderer, so the manager and renderer are set up by hand. The
    // second reference keeps failAt within reach.
    auto failing = rt::make<FailingOnceRenderer>(rt::Dynamic(manager), binder);
    renderer = failing;
    failing->failAt = 1;  // at (1, 0, 0), with (0, 1, 0) still waiting
    testsupport::expectScriptError([&] { walk(8, 8, 8); }, "hook failed");
    // The error leaves waiting nodes in the queue, so the next walk has to discard them itself.
    EXPECT_GT(renderer->queue->size(), 0);
    manager->loaded.clear();
    walk(8, 8, 8);
    // Each chunk appears once and in the usual order; a leftover node for (0, 1, 0) would have
    // repeated or moved it.
    EXPECT_EQ(manager->drawn(), (Drawn{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
}

}  // namespace
}  // namespace quonda::voxels::renderer
