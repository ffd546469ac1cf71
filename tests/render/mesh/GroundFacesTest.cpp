// The ground faces of a chunk's layers: which parts a cell draws, and a chunk whose ground
// needs more room than the mesher's output has.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "quonda/display/Rectangle2D.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "world/AreaDefinitionFixture.h"
#include "world/ground/GenerateGround.h"
#include "world/info/GroundInfo.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world::testing {
namespace {

using quonda::voxels::world::GenerateChunk;
using quonda::voxels::world::GenThread;

// What one written quad shows: the piece of the tile set (told by its texture rectangle),
// the side it faces, the texture's quarter turns and whether it glows.
struct Shown {
    int32_t tile, side, rot;
    bool glows;
    auto operator<=>(const Shown&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Shown& s) {
        return o << "{tile " << s.tile << ", side " << s.side << ", rot " << s.rot << (s.glows ? ", glows}" : "}");
    }
};

class GroundFacesTest : public AreaDefinitionTest {
protected:
    void SetUp() override {
        AreaDefinitionTest::SetUp();
        a = area();
        ground = define<GroundInfo>(R"(<ground id="g"/>)");
        ground->beltDepth = 0.25;
        a->info->groundInfo = ground;
        a->setGround(0, 0, 0, GroundWord::POWERED);  // makes the chunk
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

    // Gives piece i of the tile set the rectangle (16 (i + 1), 16, 16, 16), the lip included.
    void numberedPieces() {
        ground->ground_tiles = rt::make<rt::ArrayObj>();
        for (int32_t i = 0; i < GroundInfo::TOTAL; ++i)
            ground->ground_tiles->items.push_back(
                rt::Dynamic(rt::make<quonda::display::Rectangle2D>(16 * (i + 1), 16, 16, 16)));
    }
    // The quads of the last mesh whose middle lies on cell (cx, cy) or its edges, as the
    // numbered pieces tell them apart; sorted.
    std::vector<Shown> shownOn(int32_t quads, int32_t cx, int32_t cy) {
        auto gen = rt::make<GenerateGround>(a, chunk);
        const auto& out = GenerateChunk::output()->data;
        std::vector<Shown> shown;
        for (int32_t q = 0; q < quads; ++q) {
            const float* v = out.data() + q * 32;
            float mx = 0, my = 0;
            for (int32_t k = 0; k < 4; ++k) mx += v[8 * k] / 4, my += v[8 * k + 1] / 4;
            if (mx < cx - 0.01f || mx > cx + 1.01f || my < cy - 0.01f || my > cy + 1.01f) continue;
            // The corners span the piece; corner (0, 0) comes first and its texture
            // fractions tell the turn.
            double mean = 0;
            for (int32_t k = 0; k < 4; ++k) mean += v[8 * k + 4] / gen->ix1 / 16 / 4;
            const int32_t tile = int32_t(std::floor(mean)) - 1;
            const int32_t fu = int32_t(std::lround(v[4] / gen->ix1 / 16 - (tile + 1)));
            const int32_t fv = int32_t(std::lround(v[5] / gen->iy1 / 16 - 1));
            const int32_t rot = fv ? (fu ? 3 : 0) : (fu ? 2 : 1);
            shown.push_back({tile, int32_t(std::fabs(v[3])), rot, v[7] != 0});
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    static std::vector<Shown> sorted(std::vector<Shown> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    rt::Ref<Area> a;
    rt::Ref<GroundInfo> ground;
    quonda::voxels::world::Chunk* chunk = nullptr;
    int32_t dropped = 0;
};

constexpr int32_t kBottom = 0, kTop = 1, kLeft = 2, kRight = 3, kBack = 4, kFront = 5;

TEST_F(GroundFacesTest, EachSliceDrawsItsOwnLayer) {
    a->setIndex(3, 4, 0, floorOnly);  // see-through from above
    a->setGround(3, 4, 1, GroundWord::BELT);
    EXPECT_EQ(mesh({-1, 0, 2}), 0);
    EXPECT_EQ(mesh({1}), 6);  // top, bottom, four sides
    a->setIndex(3, 4, 0, cube);
    EXPECT_EQ(mesh({1}), 5);
    a->setIndex(4, 4, 0, cube);
    a->setGround(4, 4, 1, GroundWord::BELT);  // a neighbour hides a side of each
    EXPECT_EQ(mesh({1}), 8);
    ground->beltDepth = 0;
    EXPECT_EQ(mesh({1}), 2);
}

TEST_F(GroundFacesTest, CablesLaddersAndDrains) {
    a->setGround(3, 4, 1, GroundWord::CABLE);  // alone: centre and four arms of 3 or 4
    EXPECT_EQ(mesh({1}), 2 + 4 * 4);
    a->setIndex(3, 4, 0, cube);
    EXPECT_EQ(mesh({1}), 1 + 4 * 3);
    a->setGround(3, 4, 1, GroundWord::SWITCH);  // a bare centre block
    EXPECT_EQ(mesh({1}), 1 + 4);
    a->setGround(3, 4, 1, GroundWord::DRAIN);
    EXPECT_EQ(mesh({1}), 1 + 4);
    // A ladder in an open cell: two posts of 4, two rungs of 4, caps at both ends.
    a->setGround(3, 4, 1, GroundWord::LADDER_R);
    EXPECT_EQ(mesh({1}), 8 + 8 + 4);
    a->setGround(3, 4, 2, GroundWord::LADDER_R);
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
    a->setGround(3, 4, 1, GroundWord::CABLE);
    a->setGround(4, 4, 1, GroundWord::BELT);
    EXPECT_NEAR(eastArmEdgeHeight(mesh({1})), 1.001f, 1e-5);
    a->setGround(4, 4, 1, GroundWord::CABLE);
    EXPECT_NEAR(eastArmEdgeHeight(mesh({1})), 1.001f + ground->cableHeight, 1e-5);
}

TEST_F(GroundFacesTest, BeltAndSplitterSidesTurnWithTheBelt) {
    numberedPieces();
    a->setIndex(3, 4, 0, cube);  // hides the bottoms
    a->setGround(3, 4, 1, GroundWord::withDir(GroundWord::BELT, GroundWord::UP));
    EXPECT_EQ(shownOn(mesh({1}), 3, 4), sorted({{GroundInfo::BELT, kTop, 1, false},
                                                {GroundInfo::BELT_DOWN, kLeft, 0, false},
                                                {GroundInfo::BELT_UP, kRight, 2, false},
                                                {GroundInfo::BELT_LEFT, kBack, 1, false},
                                                {GroundInfo::BELT_RIGHT, kFront, 3, false}}));
    // A powered splitter running right glows, and takes no lip from a belt feeding it.
    a->setGround(3, 4, 1,
                 GroundWord::withDir(GroundWord::BELT | GroundWord::SPLITTER | GroundWord::POWERED, GroundWord::RIGHT));
    a->setGround(3, 3, 1, GroundWord::withDir(GroundWord::BELT, GroundWord::UP));
    EXPECT_EQ(shownOn(mesh({1}), 3, 4), sorted({{GroundInfo::SPLITTER, kTop, 0, true},
                                                {GroundInfo::SPLITTER_LEFT, kLeft, 1, true},
                                                {GroundInfo::SPLITTER_RIGHT, kRight, 3, true},
                                                {GroundInfo::SPLITTER_DOWN, kFront, 0, true}}));
}

TEST_F(GroundFacesTest, LipsShowWhereBeltsFeedFromTheSideAcrossRamps) {
    using quonda::voxels::world::Material;
    auto& reg = *Materials::get_materials();
    const int32_t slopeFront =
        reg.addMaterial(withFlags(Material::FLAG_BLOCK, Material::RAMP_BOTTOM | Material::RAMP_FRONT).get());
    const int32_t slopeBack =
        reg.addMaterial(withFlags(Material::FLAG_BLOCK, Material::RAMP_BOTTOM | Material::RAMP_BACK).get());
    ground->beltDepth = 0;  // tops and lips only
    struct Case {
        const char* what;
        int32_t dir;                // of the belt at (3, 4, 1)
        int32_t nx, ny, nz, word;   // its neighbour
        int32_t floor, beside;      // the materials under the belt and in the neighbour's cell at z 1
        std::vector<int32_t> lips;  // their turns
    } cases[] = {
        {"fed from -y", GroundWord::RIGHT, 3, 3, 1, GroundWord::withDir(GroundWord::BELT, GroundWord::UP), 0, 0, {1}},
        {"running beside it",
         GroundWord::RIGHT,
         3,
         3,
         1,
         GroundWord::withDir(GroundWord::BELT, GroundWord::RIGHT),
         0,
         0,
         {}},
        {"a splitter any way round",
         GroundWord::RIGHT,
         3,
         3,
         1,
         GroundWord::withDir(GroundWord::BELT | GroundWord::SPLITTER, GroundWord::LEFT),
         0,
         0,
         {1}},
        {"fed from +y", GroundWord::LEFT, 3, 5, 1, GroundWord::withDir(GroundWord::BELT, GroundWord::DOWN), 0, 0, {3}},
        {"fed from -x", GroundWord::UP, 2, 4, 1, GroundWord::withDir(GroundWord::BELT, GroundWord::RIGHT), 0, 0, {0}},
        {"behind it", GroundWord::RIGHT, 2, 4, 1, GroundWord::withDir(GroundWord::BELT, GroundWord::RIGHT), 0, 0, {}},
        {"a floor sloping down to -y",
         GroundWord::RIGHT,
         3,
         3,
         0,
         GroundWord::withDir(GroundWord::BELT, GroundWord::UP),
         slopeFront,
         0,
         {1}},
        {"not at the same level then",
         GroundWord::RIGHT,
         3,
         3,
         1,
         GroundWord::withDir(GroundWord::BELT, GroundWord::UP),
         slopeFront,
         0,
         {}},
        {"a slope up beside it",
         GroundWord::RIGHT,
         3,
         3,
         2,
         GroundWord::withDir(GroundWord::BELT, GroundWord::UP),
         0,
         slopeBack,
         {1}},
    };
    for (const Case& c : cases) {
        for (const bool lipPiece : {true, false}) {
            numberedPieces();
            if (!lipPiece)
                ground->ground_tiles->items[GroundInfo::BELT_LIP] =
                    rt::Dynamic(rt::make<quonda::display::Rectangle2D>(16 * 7, 16, 0, 16));
            a->setIndex(3, 4, 0, c.floor);
            a->setIndex(c.nx, c.ny, 1, c.beside);
            a->setGround(3, 4, 1, GroundWord::withDir(GroundWord::BELT, c.dir));
            a->setGround(c.nx, c.ny, c.nz, c.word);
            std::vector<Shown> want = {{GroundInfo::BELT, kTop, c.dir, false}};
            if (lipPiece)
                for (int32_t rot : c.lips) want.push_back({GroundInfo::BELT_LIP, kTop, rot, false});
            EXPECT_EQ(shownOn(mesh({1}), 3, 4), sorted(want)) << c.what << (lipPiece ? "" : ", no lip piece");
            a->setGround(c.nx, c.ny, c.nz, 0);
            a->setIndex(c.nx, c.ny, 1, 0);
        }
    }
}

TEST_F(GroundFacesTest, PowerLightsBeltsAndDrainsAlwaysGlow) {
    numberedPieces();
    a->setIndex(3, 4, 0, floorOnly);  // the bottoms show
    for (const int32_t power : {0, GroundWord::POWERED}) {
        a->setGround(3, 4, 1, GroundWord::BELT | power);
        const auto belt = shownOn(mesh({1}), 3, 4);
        ASSERT_EQ(belt.size(), 6u);
        for (const Shown& s : belt) EXPECT_EQ(s.glows, power != 0) << s;
    }
    a->setGround(3, 4, 1, GroundWord::DRAIN);
    EXPECT_EQ(shownOn(mesh({1}), 3, 4), sorted({{GroundInfo::DRAIN, kTop, 0, true},
                                                {GroundInfo::DRAIN, kBottom, 0, true},
                                                {GroundInfo::DRAIN_LEFT, kLeft, 1, true},
                                                {GroundInfo::DRAIN_RIGHT, kRight, 3, true},
                                                {GroundInfo::DRAIN_UP, kBack, 2, true},
                                                {GroundInfo::DRAIN_DOWN, kFront, 0, true}}));
}

TEST_F(GroundFacesTest, AChunkPastTheOutputFillsItExactly) {
    auto& words = chunk->flags()->data;
    for (auto& w : words) w = uint16_t(GroundWord::CABLE | GroundWord::LADDER);
    EXPECT_EQ(mesh({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), GenerateGround::OUTPUT_FLOATS / 32);
    EXPECT_GT(dropped, 0);
    // Through the mesher's workers: the room filled, one warning for the rebuild.
    traces.clear();
    auto r = rt::make<GroundRenderer>(a, rt::Ref<quonda::voxels::world::Chunk>(chunk));
    EXPECT_TRUE(r->canRender());
    EXPECT_EQ(r->quad_count, 15360);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_THAT(traces[0], ::testing::StartsWith("WARNING: "));
    EXPECT_THAT(traces[0], ::testing::HasSubstr("chunk 0,0,0"));
    r->dispose();
}

}  // namespace
}  // namespace world::testing
