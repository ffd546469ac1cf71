// Block-shape meshes, the ramp shear and the cylinder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "render/BreakBrick.h"
#include "render/Cylinder.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "support/ScriptError.h"

namespace render::testing {
namespace {

using quonda::renderer::Point;
using quonda::renderer::QuadRenderable;

// Block shapes are built by BreakBrick as quads of 32 floats, and this helper finds the start of
// quad i; each vertex holds position, normal and texture coordinates in that order. The shapes are
// centred on the origin with corners at 0.5 on either side. Further tests cover writing single
// quads, shearing a matrix to lie on a ramp, and the Cylinder, whose index list joins two rings of
// vertices.
const float* quadAt(QuadRenderable& q, int32_t i) {
    return q.vertices->data->data.data() + 32 * i;
}

TEST(ShapeMeshTest, CubeFacesPointOutwardAndMapTheWholeTexture) {
    auto cube = BreakBrick::makeCube(0, 6);
    ASSERT_EQ(cube->getQuadCount(), 6);
    // Faces come in pairs along z, x and y, with the negative side first, so odd face numbers
    // point the positive way.
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (int32_t f = 0; f < 6; ++f) {
        const float* q = quadAt(*cube, f);
        std::vector<std::pair<float, float>> uvs;
        for (int32_t k = 0; k < 4; ++k) {
            const float* v = q + 8 * k;
            for (int32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(std::fabs(v[i]), 0.5f) << "face " << f;
                EXPECT_EQ(v[3 + i], normals[f][i]) << "face " << f;
            }
            // Every corner lies on the face's own side.
            const int32_t axis = (f / 2 + 2) % 3;  // z, x, y
            EXPECT_EQ(v[axis], (f & 1) ? 0.5f : -0.5f);
            uvs.emplace_back(v[6], v[7]);
        }
        // Sorting leaves the corner order out of the comparison, while a repeated or skipped
        // texture corner still fails it.
        std::sort(uvs.begin(), uvs.end());
        const std::vector<std::pair<float, float>> whole = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        EXPECT_EQ(uvs, whole) << "face " << f;
    }
}

TEST(ShapeMeshTest, RampTrianglesTakeTheirNormalFromTheWholeHalf) {
    auto ramp = BreakBrick::getRamp();
    EXPECT_EQ(BreakBrick::getRamp().get(), ramp.get());  // made once
    ASSERT_EQ(ramp->getQuadCount(), 5);
    // BOTTOM, TOP (the slope, high at x = 0), LEFT, BACK, FRONT; no RIGHT face.
    const double r = 1 / std::sqrt(2.0);
    // The slope falls one cell in height over one cell in x, so its unit normal has equal x and z
    // parts of about 0.7071.
    const double normals[5][3] = {{0, 0, -1}, {r, 0, r}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (int32_t f = 0; f < 5; ++f)
        for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(quadAt(*ramp, f)[3 + i], normals[f][i], 1e-6) << "quad " << f;
    EXPECT_EQ(BreakBrick::getRampInner()->getQuadCount(), 6);
    EXPECT_EQ(BreakBrick::getRampOuter()->getQuadCount(), 4);
}

TEST(ShapeMeshTest, ShapesAndRoomOutsideTheTableAreRefused) {
    EXPECT_THAT(testsupport::scriptErrorOf([&] { BreakBrick::makeCube(128, 6); }),
                ::testing::HasSubstr("No block shape 128"));
    EXPECT_THAT(testsupport::scriptErrorOf([&] { BreakBrick::makeCube(-1, 6); }),
                ::testing::HasSubstr("No block shape -1"));
    // The requested room is checked too, so a huge count ends in an error.
    EXPECT_THAT(testsupport::scriptErrorOf([&] { BreakBrick::makeCube(0, 1 << 30); }),
                ::testing::HasSubstr("0 to 6 faces"));
    // Less room than faces keeps the first faces.
    auto two = BreakBrick::makeCube(0, 2);
    // Float 5 is the normal's z: quad 1 is still the +z face, as in the full cube.
    EXPECT_EQ(quadAt(*two, 1)[5], 1.0f);
}

TEST(ShapeMeshTest, SetQuadWritesOnlyQuadsThatFit) {
    // The array holds exactly one quad, so index 1 lies past its end and index -1 before its
    // start; both calls must leave it all zero.
    auto data = rt::make<rt::Float32Array>(32);
    auto p = [](double x, double y, double z) { return rt::make<Point>(x, y, z); };
    auto a = p(-.5, -.5, .5), b = p(.5, -.5, .5), c = p(-.5, .5, .5), d = p(.5, .5, .5);
    BreakBrick::setQuad(data.get(), 1, a.get(), b.get(), c.get(), d.get(), 1);
    BreakBrick::setQuad(data.get(), -1, a.get(), b.get(), c.get(), d.get(), 1);
    for (float v : data->data) EXPECT_EQ(v, 0.0f);
    // A face number past the six: u from x, v from z, the sign by parity; the texture
    // rectangle is the one asked for.
    BreakBrick::setQuad(data.get(), 0, a.get(), b.get(), c.get(), d.get(), 7, 0.25, 0.125, 0.5, 0.5);
    EXPECT_FLOAT_EQ(data->data[6], 0.25f);   // x -0.5
    EXPECT_FLOAT_EQ(data->data[7], 0.375f);  // z 0.5
    EXPECT_FLOAT_EQ(data->data[8 + 6], 0.75f);
}

TEST(ShapeMeshTest, RampSkewShearsOnlyFloorSlopes) {
    auto m = rt::make<quonda::renderer::Mat4>();
    // rampSkew changes the matrix in place, so each case needs a fresh one. Elements 12 to 14 hold
    // the position, here the middle of a cell.
    const auto reset = [&] {
        m->identity();
        m->_set(12, 10.5), m->_set(13, 4.5), m->_set(14, 3.5);
    };
    reset();
    BreakBrick::rampSkew(1 | 4, m.get());
    // Element 2 is how much z changes with x. The slope falls toward +x, and the height drops by
    // half a cell, from 3.5 to 3.0.
    EXPECT_EQ(m->_get(2), -1);
    EXPECT_EQ(m->_get(14), 3.0);
    reset();
    BreakBrick::rampSkew(1 | 4 | 32, m.get());  // a corner: the x slope alone
    EXPECT_EQ(m->_get(2), -1);
    EXPECT_EQ(m->_get(6), 0);
    reset();
    BreakBrick::rampSkew(1 | 32, m.get());
    // Element 6 is how much z changes with y; this slope rises toward +y.
    EXPECT_EQ(m->_get(6), 1);
    EXPECT_EQ(m->_get(14), 3.0);
    // None of these codes has bit 1, the floor bit, so the matrix keeps its height and stays
    // unsheared.
    for (int32_t code : {0, 2 | 4, 4, 64 | 16}) {
        reset();
        BreakBrick::rampSkew(code, m.get());
        EXPECT_EQ(m->_get(2), 0) << code;
        EXPECT_EQ(m->_get(6), 0) << code;
        EXPECT_EQ(m->_get(14), 3.5) << code;
    }
    EXPECT_EQ(BreakBrick::getRampBottom(2 | 4), 0);
    // A floor code comes back whole, 1 | 8 = 9, and a code without the floor bit becomes 0.
    EXPECT_EQ(BreakBrick::getRampBottom(1 | 8), 9);
}

std::vector<uint32_t> indicesOf(Cylinder& c) {
    return c.indices->data->data;
}

TEST(CylinderTest, RingsCapsAndSides) {
    auto big = rt::make<Cylinder>(32);
    EXPECT_EQ(big->vertices->data->length(), 64 * 3);
    // The sides take 32 * 2 triangles and the two caps 30 each: 124 triangles, 372 indices.
    EXPECT_EQ(big->indices->data->length(), 372);
    const auto& v = big->vertices->data->data;
    // Each segment adds two vertices at the same angle, first at y -1 and then at y 1, so even
    // indices form one ring and odd indices the other.
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6), (std::vector<float>{1, -1, 0, 1, 1, 0}));
    for (uint32_t i : indicesOf(*big)) EXPECT_LT(i, 64u);

    auto three = rt::make<Cylinder>(3);
    // The two caps come first, 0 4 2 and 1 3 5, wound in opposite ways so that they face apart.
    // Two triangles per side follow, and the last side wraps from vertices 4 and 5 back to 0 and
    // 1.
    EXPECT_EQ(indicesOf(*three),
              (std::vector<uint32_t>{0, 4, 2, 1, 3, 5, 0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3, 4, 0, 5, 0, 1, 5}));
    // Two segments have no cap area, so only the four side triangles are left.
    auto two = rt::make<Cylinder>(2);
    EXPECT_EQ(two->vertices->data->length(), 12);
    EXPECT_EQ(indicesOf(*two), (std::vector<uint32_t>{0, 2, 1, 2, 3, 1, 2, 0, 3, 0, 1, 3}));
}

TEST(CylinderTest, CallersWriterSeesEveryVertexInOrder) {
    std::vector<std::vector<double>> calls;
    auto writer = rt::makeFunction([&](rt::Args a) {
        // The arguments from the second on are the vertex index and its x, y and z.
        calls.push_back({a[1].asNumber(), a[2].asNumber(), a[3].asNumber(), a[4].asNumber()});
        return rt::Dynamic();
    });
    rt::make<Cylinder>(4, nullptr, rt::Dynamic(writer));
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0], (std::vector<double>{0, 1, -1, 0}));
    EXPECT_EQ(calls[1], (std::vector<double>{1, 1, 1, 0}));
    EXPECT_EQ(calls[3][0], 3);
    // Vertex 3 belongs to segment 1 of 4, a quarter turn round, so its z is the sine of 90
    // degrees, within rounding.
    EXPECT_NEAR(calls[3][3], 1, 1e-15);
}

TEST(CylinderTest, SegmentCountsOutsideTheRangeAreRefused) {
    // 1 and 65537 lie just outside the two ends of the range.
    for (int32_t n : {1, 0, -5, 65537, 1 << 30})
        EXPECT_THAT(testsupport::scriptErrorOf([&] { rt::make<Cylinder>(n); }),
                    ::testing::HasSubstr("A cylinder takes 2 to 65536 segments"));
}

}  // namespace
}  // namespace render::testing
