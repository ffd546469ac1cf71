// The ground faces of a chunk's layers: which parts a cell draws, and a chunk whose ground
// needs more room than the mesher's output has.

#include <cmath>

#include "quonda/display/Rectangle2D.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "world/AreaDefinitionFixture.h"
#include "world/GenerateGround.h"
#include "world/GroundInfo.h"
#include "world/GroundRenderer.h"

namespace world::testing {
namespace {

using quonda::voxels::world::GenerateChunk;
using quonda::voxels::world::GenThread;

class GroundFacesTest : public AreaDefinitionTest {
protected:
    void SetUp() override {
        AreaDefinitionTest::SetUp();
        a = area();
        ground = define<GroundInfo>(R"(<ground id="g"/>)");
        ground->beltDepth = 0.25;
        a->info->groundInfo = ground;
        a->setGround(0, 0, 0, GroundRenderer::POWERED);  // makes the chunk
        chunk = a->getChunk(0, 0, 0);
        GenerateChunk::output();
    }
    // Runs the given slices on this thread; the quads written.
    int32_t mesh(std::initializer_list<int32_t> slices) {
        auto gen = rt::make<GenerateGround>(a, chunk);
        auto job = rt::make<GenerateChunk>();
        job->chunk = chunk;
        for (int32_t s : slices) gen->handleGround(rt::make<GenThread>(s).get(), job.get());
        dropped = gen->takeDropped();
        return job->vertexCount / 4;
    }

    rt::Ref<Area> a;
    rt::Ref<GroundInfo> ground;
    quonda::voxels::world::Chunk* chunk = nullptr;
    int32_t dropped = 0;
};

TEST_F(GroundFacesTest, EachSliceDrawsItsOwnLayer) {
    a->setIndex(3, 4, 0, floorOnly);  // see-through from above
    a->setGround(3, 4, 1, GroundRenderer::BELT);
    EXPECT_EQ(mesh({-1, 0, 2}), 0);
    EXPECT_EQ(mesh({1}), 6);  // top, bottom, four sides
    a->setIndex(3, 4, 0, cube);
    EXPECT_EQ(mesh({1}), 5);
    a->setIndex(4, 4, 0, cube);
    a->setGround(4, 4, 1, GroundRenderer::BELT);  // a neighbour hides a side of each
    EXPECT_EQ(mesh({1}), 8);
    ground->beltDepth = 0;
    EXPECT_EQ(mesh({1}), 2);
}

TEST_F(GroundFacesTest, CablesLaddersAndDrains) {
    a->setGround(3, 4, 1, GroundRenderer::CABLE);  // alone: centre and four arms of 3 or 4
    EXPECT_EQ(mesh({1}), 2 + 4 * 4);
    a->setIndex(3, 4, 0, cube);
    EXPECT_EQ(mesh({1}), 1 + 4 * 3);
    a->setGround(3, 4, 1, GroundRenderer::SWITCH);  // a bare centre block
    EXPECT_EQ(mesh({1}), 1 + 4);
    a->setGround(3, 4, 1, GroundRenderer::DRAIN);
    EXPECT_EQ(mesh({1}), 1 + 4);
    // A ladder in an open cell: two posts of 4, two rungs of 4, caps at both ends.
    a->setGround(3, 4, 1, GroundRenderer::LADDER_R);
    EXPECT_EQ(mesh({1}), 8 + 8 + 4);
    a->setGround(3, 4, 2, GroundRenderer::LADDER_R);
    EXPECT_EQ(mesh({1}), 8 + 8 + 2);
}

// The height of the top face's corner at the +x edge of cell (3, 4, 1)'s east arm.
float eastArmEdgeHeight(int32_t quads) {
    const auto& out = GenerateChunk::output()->data;
    for (int32_t k = 0; k < quads * 4; ++k) {
        const float* v = out.data() + k * 8;
        if (v[3] == 1.0f && std::fabs(v[0] - 4.001f) < 1e-4f) return v[2];
    }
    return -1;
}

TEST_F(GroundFacesTest, ArmsDiveTowardBeltsAndStayLevelTowardCables) {
    a->setIndex(3, 4, 0, cube);
    a->setIndex(4, 4, 0, cube);
    a->setGround(3, 4, 1, GroundRenderer::CABLE);
    a->setGround(4, 4, 1, GroundRenderer::BELT);
    EXPECT_NEAR(eastArmEdgeHeight(mesh({1})), 1.001f, 1e-5);
    a->setGround(4, 4, 1, GroundRenderer::CABLE);
    EXPECT_NEAR(eastArmEdgeHeight(mesh({1})), 1.001f + ground->cableHeight, 1e-5);
}

TEST_F(GroundFacesTest, AChunkPastTheOutputFillsItExactly) {
    auto& words = chunk->flags()->data;
    for (auto& w : words) w = uint16_t(GroundRenderer::CABLE | GroundRenderer::LADDER);
    EXPECT_EQ(mesh({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), GenerateGround::OUTPUT_FLOATS / 32);
    EXPECT_GT(dropped, 0);
}

}  // namespace
}  // namespace world::testing
