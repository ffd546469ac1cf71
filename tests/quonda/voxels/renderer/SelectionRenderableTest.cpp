#include "quonda/renderer/Point.h"
#include "quonda/voxels/renderer/SelectionRenderable.h"

#include <gtest/gtest.h>

#include <vector>

#include "RendererFixture.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::voxels::renderer {
namespace {

using Corners = std::vector<std::vector<float>>;

// The x, y, z of quad q's four corners in an array of `stride` floats a vertex.
Corners quadAt(const rt::Float32Array& a, int32_t q, int32_t stride = 3) {
    Corners out;
    for (int32_t k = 0; k < 4; ++k) {
        const size_t at = static_cast<size_t>((4 * q + k) * stride);
        out.push_back({a.data[at], a.data[at + 1], a.data[at + 2]});
    }
    return out;
}

class SelectionRenderableTest : public testing::RendererTest {
protected:
    void TearDown() override {
        if (SelectionRenderable::instance) SelectionRenderable::instance->dispose();
        SelectionRenderable::instance = nullptr;
        RendererTest::TearDown();
    }
};

TEST_F(SelectionRenderableTest, SharedMeshOutlinesTheUnitCube) {
    auto mesh = SelectionRenderable::get();
    EXPECT_EQ(SelectionRenderable::get().get(), mesh.get());
    EXPECT_EQ(mesh->getQuadCount(), 56);
    auto v = mesh->lock();
    ASSERT_EQ(v->length(), 56 * 4 * 3);
    // The bottom face of the first edge along x.
    const Corners first = quadAt(*v, 0);
    const Corners want = {
        {-0.013f, -0.013f, -0.013f}, {1.013f, -0.013f, -0.013f}, {-0.013f, 0.013f, -0.013f}, {1.013f, 0.013f, -0.013f}};
    for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(first[k][c], want[k][c], 1e-6) << k << " " << c;
    // Every corner lies within the cube's edges, thickness included.
    for (float f : v->data) {
        EXPECT_GE(f, -0.0131f);
        EXPECT_LE(f, 1.0131f);
    }
    mesh->unlock();
}

TEST_F(SelectionRenderableTest, AddCubeWritesTheAskedFacesOnly) {
    struct Case {
        bool yFaces, zFaces;
        int32_t next;
    };
    for (const Case k : {Case{false, false, 12}, Case{true, true, 16}, Case{true, false, 14}}) {
        auto a = rt::make<rt::Float32Array>(20 * 12);
        for (float& f : a->data) f = -7;
        EXPECT_EQ(SelectionRenderable::addCube(a.get(), 10, 1, 2, 3, 4, 5, 6, k.yFaces, k.zFaces), k.next);
        for (int32_t q = 0; q < 20; ++q) {
            const bool written = q >= 10 && q < k.next;
            EXPECT_EQ(quadAt(*a, q)[0][0] != -7, written) << "quad " << q;
        }
        // The first x face: (x, y, z2), (x, y, z), (x, y2, z2), (x, y2, z) unless z faces come first.
        const int32_t xFace = k.zFaces ? 12 : 10;
        EXPECT_EQ(quadAt(*a, xFace), (Corners{{1, 2, 9}, {1, 2, 3}, {1, 7, 9}, {1, 7, 3}}));
    }
    // With the default stride 3, quad q's vertex k starts at 12q + 3k; a wider stride
    // leaves the other floats alone.
    auto wide = rt::make<rt::Float32Array>(2 * 4 * 5);
    EXPECT_EQ(SelectionRenderable::addCube(wide.get(), 0, 0, 0, 0, 1, 1, 1, false, false, 5), 2);
    EXPECT_EQ(wide->data[3], 0);
    EXPECT_EQ(wide->data[5 + 2], 0);  // vertex 1 of the x = 0 face: (0, 0, 0)
    EXPECT_EQ(wide->data[2], 1);      // vertex 0: z2
}

TEST_F(SelectionRenderableTest, AddCubeRefusesWritesOutsideTheArrayBeforeWriting) {
    const rt::Dynamic cls = SelectionRenderable::staticClassInfo()->classValue();
    const rt::Dynamic addCube = rt::readMember(cls, "addCube", false);
    struct Bad {
        int32_t length, index, stride;
        bool faces;
    };
    const Bad cases[] = {
        {48, -1, 3, false},         // negative index
        {48, 0, -3, false},         // negative stride
        {23, 0, 3, false},          // two quads need 24 floats
        {72, 1, 3, true},           // six quads from quad 1 need 84
        {48, 0x7FFFFFFF, 3, true},  // the end far beyond any array
        {48, 0, 0x40000000, false},
    };
    for (const Bad& b : cases) {
        auto a = rt::make<rt::Float32Array>(b.length);
        const std::vector<rt::Dynamic> args = {rt::Dynamic(a),       rt::Dynamic(b.index), rt::Dynamic(0.0),
                                               rt::Dynamic(0.0),     rt::Dynamic(0.0),     rt::Dynamic(1.0),
                                               rt::Dynamic(1.0),     rt::Dynamic(1.0),     rt::Dynamic(b.faces),
                                               rt::Dynamic(b.faces), rt::Dynamic(b.stride)};
        EXPECT_NE(testsupport::scriptErrorOf([&] { rt::call(addCube, rt::Args(args)); }), "(no error)")
            << b.length << " " << b.index << " " << b.stride;
        for (float f : a->data) EXPECT_EQ(f, 0);
    }
    // Exactly filling the array is fine.
    auto exact = rt::make<rt::Float32Array>(24);
    EXPECT_EQ(SelectionRenderable::addCube(exact.get(), 0, 0, 0, 0, 1, 1, 1, false, false), 2);
}

}  // namespace
}  // namespace quonda::voxels::renderer
