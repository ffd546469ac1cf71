// A chunk's water surface: the faces between wet and dry cells, the surface heights that
// follow the neighbouring columns, merges, the stretch to the horizon and the mesh's life.

#include <algorithm>
#include <array>
#include <vector>

#include "quonda/common/Bounds3D.h"
#include "quonda/voxels/world/Chunk.h"
#include "render/BreakBrick.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"
#include "world/AreaDefinitionFixture.h"
#include "world/info/GroundInfo.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world::testing {
namespace {

// One quad's corners in the order written: x, y, z of each.
using WaterQuad = std::array<float, 12>;

class WaterMeshTest : public AreaDefinitionTest {
protected:
    void SetUp() override {
        AreaDefinitionTest::SetUp();
        a = area("a", 2, 2, 1);
        a->setGround(0, 0, 0, 0);  // makes the chunk
    }
    void water(int32_t x, int32_t y, int32_t z, int32_t level) {
        a->setGround(x, y, z, GroundWord::withWaterLevel(a->getGround(x, y, z), level));
    }
    rt::Ref<GroundRenderer> renderer(int32_t cx = 0, int32_t cy = 0) {
        return rt::make<GroundRenderer>(a, rt::Ref<quonda::voxels::world::Chunk>(a->getChunk(cx, cy, 0)));
    }
    // The quads of a freshly built mesh of chunk (0, 0, 0), sorted.
    std::vector<WaterQuad> quads() {
        auto r = renderer();
        r->updateWater();
        return quadsOf(*r);
    }
    static std::vector<WaterQuad> quadsOf(GroundRenderer& r) {
        std::vector<WaterQuad> out;
        if (!r.water) return out;
        const float* v = r.water->vertices->data->data.data();
        for (int32_t q = 0; q < r.water->quad_count; ++q) {
            WaterQuad w;
            std::copy_n(v + 12 * q, 12, w.begin());
            out.push_back(w);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The mean heights of the flat-lying quads over the point (px, py), lowest first.
    static std::vector<float> levelsOver(const std::vector<WaterQuad>& qs, float px, float py) {
        std::vector<float> out;
        for (const WaterQuad& q : qs) {
            float x0 = q[0], x1 = q[0], y0 = q[1], y1 = q[1], z = 0;
            for (int k = 0; k < 4; ++k) {
                x0 = std::min(x0, q[3 * k]), x1 = std::max(x1, q[3 * k]);
                y0 = std::min(y0, q[3 * k + 1]), y1 = std::max(y1, q[3 * k + 1]);
                z += q[3 * k + 2] / 4;
            }
            if (x0 < x1 && y0 < y1 && x0 < px && px < x1 && y0 < py && py < y1) out.push_back(z);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The one flat-lying quad over (px, py) above height z0, as written.
    static WaterQuad topOver(const std::vector<WaterQuad>& qs, float px, float py, float z0) {
        for (const WaterQuad& q : qs) {
            float lo = q[2];
            for (int k = 1; k < 4; ++k) lo = std::min(lo, q[3 * k + 2]);
            bool xs[2] = {}, ys[2] = {};
            for (int k = 0; k < 4; ++k) {
                xs[q[3 * k] > px] = true;
                ys[q[3 * k + 1] > py] = true;
            }
            if (lo > z0 && xs[0] && xs[1] && ys[0] && ys[1]) return q;
        }
        ADD_FAILURE() << "no surface over " << px << ", " << py;
        return {};
    }

    rt::Ref<Area> a;
};

// The six faces of a lone cell whose surface lies at h, as the mesh writes them: each
// quad's first triangle turns the same way seen from outside the water.
std::vector<WaterQuad> loneCell(float x, float y, float z, float h) {
    std::vector<WaterQuad> out = {
        {x, y, h, x, y + 1, h, x + 1, y, h, x + 1, y + 1, h},          // top
        {x, y, z, x + 1, y, z, x, y + 1, z, x + 1, y + 1, z},          // underside
        {x + 1, y, z, x + 1, y, h, x + 1, y + 1, z, x + 1, y + 1, h},  // +x
        {x, y, z, x, y + 1, z, x, y, h, x, y + 1, h},                  // -x
        {x, y + 1, z, x + 1, y + 1, z, x, y + 1, h, x + 1, y + 1, h},  // +y
        {x, y, z, x, y, h, x + 1, y, z, x + 1, y, h},                  // -y
    };
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(WaterMeshTest, ALoneCellHasSixFacesUpToItsLevel) {
    for (int32_t level : {7, 3, 1}) {
        water(5, 6, 7, level);
        EXPECT_EQ(quads(), loneCell(5, 6, 7, float(7 + level / 7.0))) << level;
    }
    // A cell at the chunk's top and bottom layers and on its edge meshes the same.
    water(5, 6, 7, 0);
    water(15, 15, 15, 7);
    EXPECT_EQ(quads(), loneCell(15, 15, 15, 16));
}

TEST_F(WaterMeshTest, SurfacesFollowTheNeighbouringColumns) {
    // Beside a full cell the shared edge rises to the top; the far corners keep the level,
    // and a diagonal column is not read while both edge neighbours are dry.
    water(5, 6, 7, 3);
    water(6, 6, 7, 7);
    water(4, 5, 7, 7);
    const float low = float(7 + 3 / 7.0);
    std::vector<WaterQuad> qs = quads();
    EXPECT_EQ(topOver(qs, 5.5f, 6.5f, 7), (WaterQuad{5, 6, low, 5, 7, low, 6, 6, 8, 6, 7, 8}));
    EXPECT_EQ(topOver(qs, 6.5f, 6.5f, 7), (WaterQuad{6, 6, 8, 6, 7, 8, 7, 6, 8, 7, 7, 8}));
    water(5, 6, 7, 0);
    water(6, 6, 7, 0);
    water(4, 5, 7, 0);

    // Water one cell up in the next column raises the corner beyond the cell's top; the
    // side toward that dry column stops at the top of the cell.
    water(5, 6, 7, 7);
    water(6, 6, 8, 4);
    qs = quads();
    const float high = float(7 + 11 / 7.0);  // 7 + (7 + 4) / 7
    EXPECT_EQ(topOver(qs, 5.5f, 6.5f, 7), (WaterQuad{5, 6, 8, 5, 7, 8, 6, 6, high, 6, 7, high}));
    const WaterQuad side{6, 6, 7, 6, 6, 8, 6, 7, 7, 6, 7, 8};
    EXPECT_EQ(std::count(qs.begin(), qs.end(), side), 1);
}

TEST_F(WaterMeshTest, ThreeRaisedCornersTurnTheDiagonalThroughTheLowOne) {
    struct Case {
        int32_t raised[2][2];  // columns with full water one cell up
        WaterQuad top;
    } cases[] = {
        {{{6, 6}, {5, 7}}, {6, 6, 9, 5, 6, 8, 6, 7, 9, 5, 7, 9}},  // corner 0 low: reordered
        {{{4, 6}, {5, 7}}, {5, 6, 9, 5, 7, 9, 6, 6, 8, 6, 7, 9}},  // corner 1 low: as made
    };
    for (const Case& c : cases) {
        water(5, 6, 7, 7);
        for (const auto& r : c.raised) water(r[0], r[1], 8, 7);
        EXPECT_EQ(topOver(quads(), 5.5f, 6.5f, 7), c.top);
        for (const auto& r : c.raised) water(r[0], r[1], 8, 0);
    }
}

TEST_F(WaterMeshTest, ADryCellTheWaterBelowRisesOverHasNoSurface) {
    // A 3 x 3 pool of full cells, a ring of full cells over it around a dry centre, and a
    // full cell over that centre.
    for (int32_t y = 5; y <= 7; ++y)
        for (int32_t x = 4; x <= 6; ++x) {
            water(x, y, 7, 7);
            if (x != 5 || y != 6) water(x, y, 8, 7);
        }
    water(5, 6, 9, 7);
    // The pool's floor and the top cell's surface; no surface of the pool under the dry
    // cell and no underside of the cell above it.
    EXPECT_EQ(levelsOver(quads(), 5.5f, 6.5f), (std::vector<float>{7, 10}));
    // Without the ring the dry cell is open water's surface again.
    for (int32_t y = 5; y <= 7; ++y)
        for (int32_t x = 4; x <= 6; ++x) water(x, y, 8, 0);
    water(5, 6, 9, 7);
    EXPECT_EQ(levelsOver(quads(), 5.5f, 6.5f), (std::vector<float>{7, 8, 9, 10}));
}

TEST_F(WaterMeshTest, EqualSurfacesMergeIntoOneQuad) {
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) water(x, y, 3, 5);
    const float h = float(3 + 5 / 7.0);
    const std::vector<WaterQuad> qs = quads();
    // Top, floor, and one side toward each dry neighbour (the next chunks hold none).
    ASSERT_EQ(qs.size(), 6u);
    EXPECT_EQ(topOver(qs, 8, 8, 3), (WaterQuad{0, 0, h, 0, 16, h, 16, 0, h, 16, 16, h}));
}

TEST_F(WaterMeshTest, SurfacesAtTheBorderReachTheHorizonOnlyAboveTheSeaHeight) {
    // A full cell on the area's low x edge: its vertices at x = 0 lie at heights 7 and 8.
    water(0, 6, 7, 7);
    struct Case {
        double infiniteZ;
        int32_t moved;  // vertices moved to x = -100000
    } cases[] = {{5, 12}, {7.5, 6}, {8, 0}, {100, 0}};
    for (const Case& c : cases) {
        a->info->infinite_water_z = c.infiniteZ;
        int32_t moved = 0, left = 0;
        for (const WaterQuad& q : quads())
            for (int k = 0; k < 4; ++k) {
                moved += q[3 * k] == -GroundRenderer::INF;
                left += q[3 * k] == 0;
            }
        EXPECT_EQ(moved, c.moved) << c.infiniteZ;
        EXPECT_EQ(moved + left, 12) << c.infiniteZ;
    }
}

TEST_F(WaterMeshTest, BoundsStretchOnlyAtTheAreasBorders) {
    water(20, 20, 1, 7);
    struct Case {
        int32_t cx, cy;
        std::array<double, 6> box;
    } cases[] = {
        {0, 0, {-GroundRenderer::INF, -GroundRenderer::INF, 0, 16, 16, 16}},
        {1, 1, {16, 16, 0, GroundRenderer::INF, GroundRenderer::INF, 16}},
    };
    for (const Case& c : cases) {
        auto* b = renderer(c.cx, c.cy)->getWaterBounds();
        EXPECT_EQ(b, render::BreakBrick::bounds.get());
        EXPECT_EQ((std::array<double, 6>{b->min_x, b->min_y, b->min_z, b->max_x, b->max_y, b->max_z}), c.box);
    }
}

TEST_F(WaterMeshTest, TheMeshIsMadeForTheFirstWaterAndOnlyGrows) {
    auto r = renderer();
    EXPECT_EQ(r->getWater().get(), nullptr);  // no water in the chunk
    EXPECT_EQ(r->dirty & GroundRenderer::WATER_DIRTY, 0);

    for (int32_t x = 0; x < 12; x += 2) water(x, 3, 2, 4);
    r->update(GroundWord::WATER);
    auto mesh = r->getWater();
    ASSERT_NE(mesh.get(), nullptr);
    EXPECT_EQ(mesh->quad_count, 6 * 6);
    const int32_t room = mesh->vertices->vertexCount;

    for (int32_t x = 2; x < 12; x += 2) water(x, 3, 2, 0);
    r->update(GroundWord::WATER);
    EXPECT_EQ(r->getWater().get(), mesh.get());
    EXPECT_EQ(mesh->quad_count, 6);
    EXPECT_EQ(mesh->vertices->vertexCount, room);
    EXPECT_EQ(r->getWater().get(), mesh.get());  // clean: not rebuilt

    water(0, 3, 2, 0);  // drained
    r->update(GroundWord::WATER);
    EXPECT_EQ(r->getWater().get(), mesh.get());
    EXPECT_EQ(mesh->quad_count, 0);
    EXPECT_FALSE(mesh->canRender());
    r->dispose();
}

TEST_F(WaterMeshTest, ByNameCallsKeepTheirArgumentsInRange) {
    water(5, 6, 7, 3);
    auto r = renderer();
    // The frame renderer gathers the mesh by name.
    const rt::Dynamic mesh = rt::callMethod(rt::Dynamic(r), "getWater", rt::Args());
    EXPECT_EQ(mesh.as<quonda::renderer::QuadRenderable>(), r->water.get());
    const rt::Dynamic cell = rt::Dynamic(rt::makeArray({5, 6, 7}));
    const rt::Dynamic args[] = {cell, rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(3)};
    EXPECT_DOUBLE_EQ(rt::toNumber(rt::callMethod(rt::Dynamic(r), "getWaterVertexHeight", rt::Args(args, 4))),
                     7 + 3 / 7.0);
    const rt::Dynamic shortCell[] = {rt::Dynamic(rt::makeArray({5, 6})), rt::Dynamic(1), rt::Dynamic(1),
                                     rt::Dynamic(3)};
    testsupport::expectScriptError(
        [&] { rt::callMethod(rt::Dynamic(r), "getWaterVertexHeight", rt::Args(shortCell, 4)); },
        "GroundRenderer.getWaterVertexHeight: the cell needs three coordinates");

    auto out = rt::make<rt::Float32Array>(6);
    r->setVertex(out.get(), 1, 1, 2, 3);
    EXPECT_EQ(out->data[3], 1.0f);
    EXPECT_EQ(out->data[5], 3.0f);
    for (int32_t i : {2, -1, 0x40000000})
        testsupport::expectScriptError(
            [&] { r->setVertex(out.get(), i, 0, 0, 0); },
            "GroundRenderer.setVertex: vertex " + std::to_string(i) + " lies outside the array");
}

}  // namespace
}  // namespace world::testing
