// The light volumes: the subdivided sphere and the spot pyramid.

#include "LightingFixture.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"

namespace render::testing {
namespace {

using VolumeMeshTest = LightingTest;

// Vertex floats are widened to double here, so the edge, cross product and length sums below are
// worked out in double.
struct V {
    double x, y, z;
};
// Positions are packed three floats to a vertex, so vertex 7 is read from elements 21 to 23. i
// must be below the vertex count.
V vertexOf(const quonda::renderer::IndexedRenderable& m, uint32_t i) {
    const auto& d = m.vertices->data->data;
    return {d[i * 3], d[i * 3 + 1], d[i * 3 + 2]};
}

TEST_F(VolumeMeshTest, SphereCountsAndFirstTriangles) {
    struct Case {
        int32_t subdivisions;
        bool outer, inner;
        int32_t vertices, indices;
        // Left empty, this skips the check of the first triangle.
        std::vector<uint32_t> first;
    };
    // Level 0 is an octahedron of 6 vertices and 8 triangles. Each level splits a triangle into
    // four, giving 8 * 4^n triangles and 4^(n+1) + 2 vertices: level 3 has 512 triangles, so 1536
    // indices, and 258 vertices. Asking for both windings doubles the indices but not the
    // vertices.
    const Case cases[] = {
        {0, true, false, 6, 24, {0, 4, 3}},  {3, true, false, 258, 1536, {}},     {3, true, true, 258, 3072, {}},
        {1, false, true, 18, 96, {6, 7, 8}}, {0, false, false, 6, 24, {0, 0, 0}},  // neither winding: zeros, not stale
                                                                                   // memory
    };
    for (const Case& c : cases) {
        auto s = rt::make<Sphere>(c.subdivisions, nullptr, rt::Dynamic(), c.outer, c.inner);
        EXPECT_EQ(s->vertices->vertexCount, c.vertices) << c.subdivisions;
        EXPECT_EQ(s->vertices->data->data.size(), size_t(c.vertices) * 3);
        const auto& idx = s->indices->data->data;
        EXPECT_EQ(int32_t(idx.size()), c.indices) << c.subdivisions;
        if (!c.first.empty()) {
            EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.begin() + 3), c.first);
        }
        for (uint32_t i : idx) ASSERT_LT(int32_t(i), c.vertices);
        const V top = vertexOf(*s, 0), bottom = vertexOf(*s, 1);
        EXPECT_EQ(top.z, 1);
        EXPECT_EQ(bottom.z, -1);
    }
    // Both windings: the generation-order copy first, then the swapped one.
    auto both = rt::make<Sphere>(2, nullptr, rt::Dynamic(), true, true);
    const auto& idx = both->indices->data->data;
    const size_t n = idx.size() / 2;
    EXPECT_EQ(idx[n], idx[0]);
    EXPECT_EQ(idx[n + 1], idx[2]);
    EXPECT_EQ(idx[n + 2], idx[1]);
}

TEST_F(VolumeMeshTest, SphereRadiusAndVertexWriterComeFromTheCaller) {
    // Counts writer calls: 66 at level 2 means one call per vertex, with none repeated for corners
    // that triangles share.
    int written = 0;
    const rt::Dynamic writer = rt::makeFunction(
        [&](rt::Args a) {
            Sphere::setVertex3(a[0].as<rt::Float32Array>(), rt::toInt(a[1]), rt::toNumber(a[2]), rt::toNumber(a[3]),
                               rt::toNumber(a[4]));
            ++written;
            return rt::Dynamic();
        },
        5);
    // A constant radius, so every vertex must end up at distance 2 from the origin, within float
    // rounding.
    const rt::Dynamic twice = rt::makeFunction([](rt::Args) { return rt::Dynamic(2.0); }, 3);
    auto s = rt::make<Sphere>(2, nullptr, writer, true, false, twice);
    EXPECT_EQ(written, 66);
    EXPECT_EQ(s->indices->data->data.size(), 128u * 3);
    for (int32_t i = 0; i < 66; ++i) {
        const V v = vertexOf(*s, uint32_t(i));
        ASSERT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2, 1e-6);
    }
}

// A negative level gives the same 6 vertices as level 0. By the pattern above, level 9 would need
// 1048578 vertices.
TEST_F(VolumeMeshTest, DeepSpheresAreRefused) {
    EXPECT_EQ(rt::make<Sphere>(-3)->vertices->vertexCount, 6);
    EXPECT_THROW(rt::make<Sphere>(9), rt::ScriptException);
    EXPECT_THROW(rt::make<Sphere>(1 << 30), rt::ScriptException);
}

TEST_F(VolumeMeshTest, FrustumFacesPointOutwards) {
    for (double a : {0.01, 0.0, 1.0}) {
        auto f = rt::make<Frustum>(a);
        const auto& idx = f->indices->data->data;
        ASSERT_EQ(idx.size(), 36u);
        // Compared as float because the mesh stores floats: 0.01 as a double would not match.
        EXPECT_EQ(vertexOf(*f, 0).x, float(-a));
        EXPECT_EQ(vertexOf(*f, 7).z, 1);
        for (size_t t = 0; t < 36; t += 3) {
            ASSERT_LT(idx[t], 8u);
            const V p = vertexOf(*f, idx[t]), q = vertexOf(*f, idx[t + 1]), r = vertexOf(*f, idx[t + 2]);
            const V e1{q.x - p.x, q.y - p.y, q.z - p.z}, e2{r.x - p.x, r.y - p.y, r.z - p.z};
            const V n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
            // Outwards: away from a point inside the volume.
            const V c{(p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3, (p.z + q.z + r.z) / 3 - 0.6};
            // The cross product n follows the winding, and c runs from (0, 0, 0.6) to the
            // triangle's middle. For a triangle in the plane z = 1, c.z is 0.4, so n.z must be
            // positive.
            const double out = n.x * c.x + n.y * c.y + n.z * c.z;
            // A repeated corner leaves a zero edge or two equal ones, so n is zero and the check
            // below would fail.
            if (n.x == 0 && n.y == 0 && n.z == 0) continue;  // collapsed by a = 0: no area, no side
            EXPECT_GT(out, 0) << "a " << a << " triangle " << t / 3;
        }
        f->dispose();
    }
}

}  // namespace
}  // namespace render::testing
