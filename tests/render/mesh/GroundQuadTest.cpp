// Ground quads written into the mesher's shared output: corners, slots, texture, drops and
// the output's end.

#include <algorithm>
#include <cmath>

#include "quonda/display/Rectangle2D.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "world/AreaDefinitionFixture.h"
#include "world/ground/GenerateGround.h"
#include "world/info/GroundInfo.h"

namespace world::testing {
namespace {

using quonda::voxels::world::GenerateChunk;

// Ground quads go into one static output array that at() reads back as eight floats per vertex:
// position in 0 to 2, the signed w in 3, texture u and v in 4 and 5. The job's vertexCount decides
// where the next quad lands, so within a test vertex numbers run on from one call to the next, in
// steps of four. The fixture gives one tile, CABLE_TOP, a real rectangle and leaves the rest
// empty, so texture results can be traced to it.
class GroundQuadTest : public AreaDefinitionTest {
protected:
    void SetUp() override {
        AreaDefinitionTest::SetUp();
        a = area();
        auto ground = define<GroundInfo>(R"(<ground id="g"/>)");
        if (!ground->ground_tiles) ground->ground_tiles = rt::make<rt::ArrayObj>();
        // The padding makes the slot at CABLE_TOP exist before it is assigned below, and leaves
        // the other added tiles with a default rectangle.
        while (ground->ground_tiles->length() < GroundInfo::TOTAL)
            ground->ground_tiles->items.push_back(rt::Dynamic(rt::make<quonda::display::Rectangle2D>()));
        // On a 256 pixel sheet this rectangle spans u 16/256 = 0.0625 to 32/256 = 0.125 and v
        // 32/256 = 0.125 to 48/256 = 0.1875.
        ground->ground_tiles->items[GroundInfo::CABLE_TOP] =
            rt::Dynamic(rt::make<quonda::display::Rectangle2D>(16, 32, 16, 16));
        a->info->groundInfo = ground;
        gen = rt::make<GroundQuadsOf>(a);
        // These factors turn tile pixels into texture coordinates, so they must match the 256 the
        // expected values divide by.
        gen->ix1 = gen->iy1 = gen->ix2 = gen->iy2 = 1.0 / 256;
        job = rt::make<GenerateChunk>();
        GenerateChunk::output();
    }
    using GroundQuadsOf = GenerateGround;

    // Float f of vertex k of the job's output.
    static float at(int32_t k, int32_t f) { return GenerateChunk::output()->data[size_t(k * 8 + f)]; }

    rt::Ref<Area> a;
    rt::Ref<GenerateGround> gen;
    rt::Ref<GenerateChunk> job;
};

TEST_F(GroundQuadTest, TopQuadSlotsAndTexture) {
    gen->addQuad(job.get(), 3, 4, 0, 3.2, 4.2, 0, 0.3, 0.3, GroundInfo::CABLE_TOP, 1, 0, 0, false);
    ASSERT_EQ(job->vertexCount, 4);
    // Corner (0, 0), then (0, 1) and (1, 0) for a TOP quad, then (1, 1).
    EXPECT_FLOAT_EQ(at(0, 0), 3.2f);
    EXPECT_FLOAT_EQ(at(0, 1), 4.2f);
    EXPECT_FLOAT_EQ(at(1, 0), 3.2f);
    // Sizes grow by 0.001 and heights are raised by 0.001: a 0.3 quad ends at 4.2 + 0.301, and z 0
    // is written as 0.001.
    EXPECT_FLOAT_EQ(at(1, 1), 4.2f + 0.301f);
    EXPECT_FLOAT_EQ(at(2, 0), 3.2f + 0.301f);
    EXPECT_FLOAT_EQ(at(0, 2), 0.001f);
    EXPECT_FLOAT_EQ(at(0, 4), 0.0625f);
    // v runs against y: the low y corner gets the rectangle's far edge, 48/256, and the high y
    // corner gets 32/256.
    EXPECT_FLOAT_EQ(at(0, 5), 0.1875f);
    EXPECT_FLOAT_EQ(at(3, 4), 0.125f);
    EXPECT_FLOAT_EQ(at(3, 5), 0.125f);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(at(k, 3), 1.0f);
        EXPECT_EQ(at(k, 6), 0.0f);  // not emissive
        EXPECT_EQ(at(k, 7), 0.0f);
    }
    // A BOTTOM quad swaps the middle slots; rotation negates w except on side 0.
    gen->addQuad(job.get(), 3, 4, 0, 3.2, 4.2, 0, 0.3, 0.3, GroundInfo::CABLE_TOP, 0, 2, 0, true);
    // Vertex 5 is slot 1 of the second quad; here it holds the high x corner, where the TOP quad
    // had the low x one.
    EXPECT_FLOAT_EQ(at(5, 0), 3.2f + 0.301f);
    EXPECT_EQ(at(5, 3), 0.0f);
    EXPECT_NE(at(4, 6), 0.0f);  // emissive
    gen->addQuad(job.get(), 3, 4, 0, 3.2, 4.2, 0, 0.3, 0.3, GroundInfo::CABLE_TOP, 1, 2, 0, false);
    EXPECT_EQ(at(8, 3), -1.0f);
}

TEST_F(GroundQuadTest, ArmsShowHalfTheTileAndDropsSinkTheirEnd) {
    const double left = gen->left;
    gen->addQuad(job.get(), 3, 4, 0, 3, 4.4, 0, left, 0.1, GroundInfo::CABLE_TOP, 1, 0, 0, false);
    gen->addQuad(job.get(), 3, 4, 0, 3.5, 4.4, 0, left, 0.1, GroundInfo::CABLE_TOP, 1, 0, 0, false);
    // u of corners (0, 0) and (1, 1): fractions 0.5 to 1 from the cell's edge, 0 to 0.5 inside.
    EXPECT_FLOAT_EQ(at(0, 4), (16 + 8) / 256.0f);
    EXPECT_FLOAT_EQ(at(3, 4), (16 + 16) / 256.0f);
    EXPECT_FLOAT_EQ(at(4, 4), 16 / 256.0f);
    EXPECT_FLOAT_EQ(at(7, 4), (16 + 8) / 256.0f);

    // The quad lies at 0.2, and the mask 4 brings just its two low x corners down to the cell's
    // floor.
    gen->addQuad(job.get(), 3, 4, 0, 3, 4, 0.2, 1, 1, GroundInfo::CABLE_TOP, 1, 0, 4 /* low x */, false);
    EXPECT_FLOAT_EQ(at(8, 2), 0.001f);   // (0, 0)
    EXPECT_FLOAT_EQ(at(9, 2), 0.001f);   // (0, 1)
    EXPECT_FLOAT_EQ(at(10, 2), 0.201f);  // (1, 0)
    EXPECT_FLOAT_EQ(at(11, 2), 0.201f);
}

TEST_F(GroundQuadTest, CornersFollowTheRampBelowExceptOnLadders) {
    a->setIndex(3, 4, 0, ramp);  // falls toward +x: the height loses the x inside the cell
    gen->addQuad(job.get(), 3, 4, 1, 3, 4, 0.5, 1, 1, GroundInfo::CABLE_TOP, 1, 0, 0, false);
    EXPECT_FLOAT_EQ(at(0, 2), 1.501f);           // (0, 0)
    EXPECT_FLOAT_EQ(at(1, 2), 1.501f);           // (0, 1)
    // Layer 1 plus 0.5 plus 0.001 gives 1.501; the far corners lie 1.001 into the cell and lose
    // that much.
    EXPECT_FLOAT_EQ(at(2, 2), 1.501f - 1.001f);  // (1, 0)
    EXPECT_FLOAT_EQ(at(3, 2), 1.501f - 1.001f);
    // The last argument turns ramp following off, so the same quad stays level.
    gen->addQuad(job.get(), 3, 4, 1, 3, 4, 0.5, 1, 1, GroundInfo::CABLE_TOP, 1, 0, 0, false, false);
    for (int32_t k = 4; k < 8; ++k) EXPECT_FLOAT_EQ(at(k, 2), 1.501f) << k;
    // A ladder post beside the ramp stands level.
    gen->addCubeD(job.get(), 3, 4, 1, 0.1, 0, 0, false);
    // Without this check the loop below would pass on a post that wrote no vertices.
    ASSERT_GT(job->vertexCount, 8);
    for (int32_t k = 8; k < job->vertexCount; ++k)
        EXPECT_LT(std::min(std::fabs(at(k, 2) - 1.001f), std::fabs(at(k, 2) - 2.002f)), 1e-5f) << k;
}

TEST_F(GroundQuadTest, QuadsPastTheOutputAreDroppedAndCounted) {
    // Room is left for exactly one quad, so of the three calls the first fits and two are dropped.
    job->vertexCount = GenerateGround::OUTPUT_FLOATS / 8 - 4;
    for (int32_t i = 0; i < 3; ++i)
        gen->addQuad(job.get(), 3, 4, 0, 3, 4, 0, 1, 1, GroundInfo::CABLE_TOP, 1, 0, 0, false);
    EXPECT_EQ(job->vertexCount, GenerateGround::OUTPUT_FLOATS / 8);
    EXPECT_EQ(gen->takeDropped(), 2);
    // Taking the count also clears it.
    EXPECT_EQ(gen->takeDropped(), 0);
    EXPECT_EQ(GenerateGround::reserveOutput(job.get(), 8, -1), -1);
    EXPECT_EQ(GenerateGround::reserveOutput(job.get(), 0, 1), -1);
}

TEST_F(GroundQuadTest, LadderPostsShowTheirInnerFaceOnlyThroughSeeThroughCells) {
    gen->addCubeD(job.get(), 3, 4, 1, 0.1, 0, 0, false);
    EXPECT_EQ(job->vertexCount, 16);
    a->setIndex(3, 4, 1, cube);
    gen->addCubeD(job.get(), 3, 4, 1, 0.1, 0, 0, false);
    // The cube adds 12 vertices, three quads, where the empty cell gave 16, four quads.
    EXPECT_EQ(job->vertexCount, 28);
    // A tile index past the list reads the empty rectangle.
    gen->addQuad(job.get(), 3, 4, 0, 3, 4, 0, 1, 1, 400, 1, 0, 0, true);
    // Float 6 stays 0 although emissive is asked for; with a real tile it was not 0.
    for (int32_t f = 4; f < 8; ++f) EXPECT_EQ(at(28, f), 0.0f);
}

}  // namespace
}  // namespace world::testing
