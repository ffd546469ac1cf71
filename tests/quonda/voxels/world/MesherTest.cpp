#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Quads.h"

namespace quonda::voxels::world {
namespace {

// One output quad: four vertices of x, y, z, w, U, V.
using Quad = std::array<std::array<float, 6>, 4>;

class MesherTest : public testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        list = grid(3, 3, 3);
        c = chunkIn(list, 1, 1, 1);
    }

    // The quads of one mesh run, sorted: workers take the output lock in any order.
    std::vector<Quad> mesh(Chunk* chunk) {
        rt::Ref<GenerateChunk> m = GenerateChunk::generateCustom(chunk);
        const float* out = GenerateChunk::output()->data.data();
        EXPECT_EQ(m->vertexCount % 4, 0);
        std::vector<Quad> quads(static_cast<size_t>(m->vertexCount / 4));
        for (size_t q = 0; q < quads.size(); ++q)
            for (int v = 0; v < 4; ++v)
                for (int k = 0; k < 6; ++k) quads[q][v][k] = out[(q * 4 + v) * 6 + k];
        std::sort(quads.begin(), quads.end());
        return quads;
    }
    std::vector<Quad> mesh() { return mesh(c.get()); }

    // Quads facing direction w (material face numbering).
    static std::vector<Quad> facing(const std::vector<Quad>& all, int w) {
        std::vector<Quad> out;
        for (const Quad& q : all)
            if (q[0][3] == w) out.push_back(q);
        return out;
    }
    // Extent of a quad on one axis.
    static std::pair<float, float> span(const Quad& q, int axis) {
        float lo = q[0][axis], hi = q[0][axis];
        for (const auto& v : q) lo = std::min(lo, v[axis]), hi = std::max(hi, v[axis]);
        return {lo, hi};
    }

    rt::Ref<GridChunkList> list;
    rt::Ref<Chunk> c;
};

TEST_F(MesherTest, EmptyChunkHasNoMesh) {
    EXPECT_TRUE(mesh().empty());
    c->getVBO(8);
    GenerateChunk::generate(c.get());
    EXPECT_FALSE(c->vbo);
    EXPECT_EQ(rt::toText(c->getHoles()).str(), "[65535,65535,65535]");
}

TEST_F(MesherTest, OneCubeIsSixQuadsGrownByATenthOfAPercent) {
    c->set(3, 4, 5, solid(7));
    const std::vector<Quad> quads = mesh();
    ASSERT_EQ(quads.size(), 6u);
    for (int w = 0; w < 6; ++w) EXPECT_EQ(facing(quads, w).size(), 1u) << w;
    const Quad top = facing(quads, 1)[0];
    for (const auto& v : top) {
        EXPECT_FLOAT_EQ(v[2], 6);  // the plane z + 1
        EXPECT_EQ(v[4], 7);        // U
        EXPECT_EQ(v[5], 0);        // V: no overlay
    }
    EXPECT_FLOAT_EQ(span(top, 0).first, 2.999f);
    EXPECT_FLOAT_EQ(span(top, 0).second, 4.001f);
    EXPECT_FLOAT_EQ(span(top, 1).first, 3.999f);
    EXPECT_FLOAT_EQ(span(top, 1).second, 5.001f);
    // Corners 0, 2, 1, 3 of an upward face: the first vertex is the minimum corner.
    EXPECT_FLOAT_EQ(top[0][0], 2.999f);
    EXPECT_FLOAT_EQ(top[0][1], 3.999f);
    EXPECT_FLOAT_EQ(top[1][1], 5.001f);
}

TEST_F(MesherTest, FullChunkIsOneQuadPerSide) {
    c->fill(solid(2));
    const std::vector<Quad> quads = mesh();
    ASSERT_EQ(quads.size(), 6u);
    for (const Quad& q : quads) {
        const int w = static_cast<int>(q[0][3]);
        const int axis = w < 2 ? 2 : w < 4 ? 0 : 1;
        for (int a = 0; a < 3; ++a) {
            if (a == axis) continue;
            EXPECT_FLOAT_EQ(span(q, a).first, -0.001f) << w;
            EXPECT_FLOAT_EQ(span(q, a).second, 16.001f) << w;
        }
        EXPECT_FLOAT_EQ(q[0][axis], w % 2 ? 16 : 0);
    }
    GenerateChunk::generate(c.get());
    EXPECT_EQ(rt::toText(c->getHoles()).str(), "[0,0,0]");
    EXPECT_EQ(c->vertexCount, 24);
}

TEST_F(MesherTest, SeeThroughPairsAndInvisibleBlockers) {
    const int32_t glass = add(rt::make<Material>(rt::makeArray(std::vector<rt::Dynamic>(6, rt::Dynamic(3))),
                                                 Material::FLAG_VISIBLE | Material::FLAG_BLOCK, 0));
    const int32_t water =
        add(rt::make<Material>(rt::makeArray(std::vector<rt::Dynamic>(6, rt::Dynamic(4))), Material::FLAG_VISIBLE, 0));
    const int32_t cube = solid(5);
    const int32_t hiddenAll = add(rt::make<Material>(nullptr, Material::FLAG_OPAQUE, 0));
    const int32_t hiddenLeft = add(rt::make<Material>(nullptr, Material::FLAG_OPAQUE_LEFT, 0));
    struct Case {
        const char* name;
        int32_t a, b;  // cells (5, 5, 5) and (6, 5, 5)
        size_t quads;
    };
    const std::vector<Case> cases = {
        {"two see-through materials show nothing between them", glass, water, 10},
        {"see-through next to empty space", glass, 0, 6},
        {"cube next to see-through: the cube's face shows", cube, glass, 11},
        {"invisible all-opaque block hides nothing", cube, hiddenAll, 6},
        {"invisible block opaque toward the cube hides its face", cube, hiddenLeft, 5},
    };
    for (const Case& k : cases) {
        c->fill(0);
        c->set(5, 5, 5, k.a);
        c->set(6, 5, 5, k.b);
        EXPECT_EQ(mesh().size(), k.quads) << k.name;
    }
}

TEST_F(MesherTest, BoundaryFacesBelongToTheCellsChunk) {
    const int32_t cube = solid(1);
    auto left = chunkIn(list, 0, 1, 1);
    left->set(15, 0, 0, cube);  // touches c's cell (0, 0, 0), which stays empty
    c->set(0, 8, 8, cube);      // its -x face looks into the left chunk's empty cell
    const std::vector<Quad> quads = mesh();
    EXPECT_EQ(quads.size(), 6u);  // c's own cube only
    const std::vector<Quad> leftFaces = facing(quads, Material::LEFT);
    ASSERT_EQ(leftFaces.size(), 1u);
    EXPECT_FLOAT_EQ(leftFaces[0][0][0], 0);

    // A cube across the border hides the face.
    left->set(15, 8, 8, cube);
    EXPECT_EQ(mesh().size(), 5u);
}

TEST_F(MesherTest, MergesKeepTextureWordsApart) {
    const int32_t plain = solid(1);
    const int32_t overlaid =
        add(rt::make<Material>(rt::makeArray(std::vector<rt::Dynamic>(6, rt::Dynamic(1 + (3 << 16)))), 0xFF, 0));
    c->set(2, 2, 2, plain);
    c->set(3, 2, 2, plain);
    EXPECT_EQ(mesh().size(), 6u);  // one box
    c->set(3, 2, 2, overlaid);
    EXPECT_EQ(mesh().size(), 10u);  // same texture, another overlay: no merges
}

TEST_F(MesherTest, RampsTakeTheirFacesFromTheShapeTable) {
    const int32_t ramp = solid(3, Material::RAMP_BOTTOM | Material::RAMP_LEFT);  // shape 69 = shape 5
    c->set(5, 5, 5, ramp);
    std::vector<Quad> quads = mesh();
    // Bottom, slope (in the top slot), left wall, back and front triangles; no right face.
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_TRUE(facing(quads, Material::RIGHT).empty());
    const Quad slope = facing(quads, Material::TOP)[0];
    EXPECT_FLOAT_EQ(span(slope, 2).first, 4.999f);
    EXPECT_FLOAT_EQ(span(slope, 2).second, 6.001f);

    // One behind the other along y the slopes, bottoms and walls join; the triangles
    // between them meet in three corners and are not drawn.
    c->set(5, 6, 5, ramp);
    quads = mesh();
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_FLOAT_EQ(span(facing(quads, Material::TOP)[0], 1).second, 7.001f);

    // Side by side across the slope nothing joins, and the second ramp's left wall shows
    // above the first one's slope.
    c->set(5, 6, 5, 0);
    c->set(6, 5, 5, ramp);
    quads = mesh();
    EXPECT_EQ(facing(quads, Material::TOP).size(), 2u);
    EXPECT_EQ(facing(quads, Material::LEFT).size(), 2u);
}

TEST_F(MesherTest, AShapedFaceAgainstACubeDrawsBoth) {
    c->set(5, 5, 5, solid(3, Material::RAMP_BOTTOM | Material::RAMP_LEFT));
    c->set(5, 5, 6, solid(4));
    const std::vector<Quad> quads = mesh();
    // The cube's bottom is seen through the slope below it, and the slope stays.
    EXPECT_EQ(quads.size(), 11u);
    std::vector<Quad> bottoms = facing(quads, Material::BOTTOM);
    ASSERT_EQ(bottoms.size(), 2u);
    EXPECT_EQ(bottoms[1][0][4], 4);
    EXPECT_FLOAT_EQ(bottoms[1][0][2], 6);
    EXPECT_EQ(facing(quads, Material::TOP).size(), 2u);
}

TEST_F(MesherTest, MeshPastTheCapacityIsCutWithOneLine) {
    // Alternating corner shapes in every chunk around: each cell pair draws two faces.
    const int32_t a = solid(1, Material::RAMP_LEFT | Material::RAMP_BACK);
    const int32_t b = solid(2, Material::RAMP_LEFT | Material::RAMP_BACK);
    std::vector<rt::Ref<Chunk>> all;
    for (int k = 0; k < 27; ++k) {
        rt::Ref<Chunk> n = k == 13 ? c : chunkIn(list, k % 3, (k / 3) % 3, k / 9);
        for (int i = 0; i < Chunk::CELLS; ++i)
            n->data()->data[i] = (Chunk::getX(i) + Chunk::getY(i) + Chunk::getZ(i)) & 1 ? a : b;
        all.push_back(n);
    }
    for (bool inTurn : {false, true}) {
        lines.clear();
        GenerateChunk::inTurn = inTurn;
        rt::Ref<GenerateChunk> m = GenerateChunk::generateCustom(c.get());
        GenerateChunk::inTurn = false;
        EXPECT_EQ(m->vertexCount, Chunk::MAX_VERTS);
        EXPECT_EQ(m->dropped(), 1280);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Warning: Chunk [1,1,1] needs more than 81920 vertices; 1280 quads dropped");
    }
    GenerateChunk::generate(c.get());
    EXPECT_EQ(c->vertexCount, Chunk::MAX_VERTS);
}

// A mixed neighbourhood (cubes, every slope, corner shapes, see-through cells, air): the
// pool's workers share one output, so a race in reserving room or in the hole bits shows
// as quads lost, doubled or torn against the same slices run one after another.
TEST_F(MesherTest, PoolAndSlicesInTurnGiveTheSameQuads) {
    const int32_t glass = add(rt::make<Material>(rt::makeArray(std::vector<rt::Dynamic>(6, rt::Dynamic(3))),
                                                 Material::FLAG_VISIBLE | Material::FLAG_BLOCK, 0));
    const std::vector<int32_t> kinds = {0,
                                        0,
                                        glass,
                                        solid(1),
                                        solid(2),
                                        solid(3, Material::RAMP_BOTTOM | Material::RAMP_LEFT),
                                        solid(3, Material::RAMP_BOTTOM | Material::RAMP_BACK),
                                        solid(4, Material::RAMP_TOP | Material::RAMP_RIGHT),
                                        solid(5, Material::RAMP_LEFT | Material::RAMP_FRONT)};
    uint32_t seed = 12345;
    for (int k = 0; k < 27; ++k) {
        rt::Ref<Chunk> n = k == 13 ? c : chunkIn(list, k % 3, (k / 3) % 3, k / 9);
        for (int i = 0; i < Chunk::CELLS; ++i) {
            seed = seed * 1664525u + 1013904223u;
            n->data()->data[i] = static_cast<uint16_t>(kinds[(seed >> 16) % kinds.size()]);
        }
    }
    GenerateChunk::inTurn = true;
    const std::vector<Quad> inTurn = mesh();
    const std::array<uint16_t, 3> inTurnHoles = {c->holes()->data[0], c->holes()->data[1], c->holes()->data[2]};
    GenerateChunk::inTurn = false;
    ASSERT_GT(inTurn.size(), 1000u);
    for (int run = 0; run < 5; ++run) {
        std::fill(c->holes()->data.begin(), c->holes()->data.end(), 0);
        EXPECT_EQ(mesh(), inTurn) << "run " << run;
        EXPECT_EQ((std::array<uint16_t, 3>{c->holes()->data[0], c->holes()->data[1], c->holes()->data[2]}),
                  inTurnHoles);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(MesherTest, HolesMarkLayersSightPassesThrough) {
    const int32_t cube = solid(1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c->set(x, y, 3, cube);
    GenerateChunk::generate(c.get());
    EXPECT_EQ(c->holes()->data[2], 0xFFFF & ~(1 << 3));
    EXPECT_EQ(c->holes()->data[0], 0xFFFF);
    c->set(7, 7, 3, 0);
    EXPECT_EQ(c->holes()->data[2], 0xFFFF);  // a change opens every layer until the next mesh
    GenerateChunk::generate(c.get());
    EXPECT_EQ(c->holes()->data[2], 0xFFFF);
}

}  // namespace
}  // namespace quonda::voxels::world
