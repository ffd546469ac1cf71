// A chunk's ground and water meshes drawn on the offscreen driver under the default cull
// mode: from outside, the face toward the eye covers exactly the screen box its corners
// project to (worked out on the CPU); from inside a water cell nothing shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "platform/worldprograms/ProgramHarness.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/world/Chunk.h"
#include "render/mesh/MeshWorld.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world::testing {
namespace {

using worldprograms::Readback;
using worldprograms::Texels;
using worldprograms::Vec3;
using worldprograms::Vec4;

constexpr int kSize = 32;

// Rows of the game camera's world-to-clip matrix at eye, 90 degrees wide, looking along
// fwd with up toward the top of the screen; right x up = fwd, as the game's camera has it.
std::array<Vec4, 4> viewRows(Vec3 eye, Vec3 right, Vec3 up, Vec3 fwd) {
    const float n = 0.1f, f = 100, k = 1 / (f - n);
    auto row = [&](Vec3 a, float s) { return Vec4{s * a[0], s * a[1], s * a[2], -s * worldprograms::dot3(a, eye)}; };
    Vec4 depth = row(fwd, (n + f) * k);
    depth[3] -= 2 * f * n * k;
    return {row(right, 1), row(up, 1), depth, row(fwd, 1)};
}

// The pixel box (x0, x1, y0, y1) that points project to, GL's rows counted from the bottom.
std::array<float, 4> screenBox(const std::array<Vec4, 4>& rows, const std::vector<Vec3>& points) {
    std::array<float, 4> box{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Vec3& p : points) {
        auto apply = [&](const Vec4& r) { return r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3]; };
        const float w = apply(rows[3]);
        const float x = (apply(rows[0]) / w + 1) / 2 * kSize, y = (apply(rows[1]) / w + 1) / 2 * kSize;
        box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], y), std::max(box[3], y)};
    }
    return box;
}

// Pixels well inside the box hold `inside`; pixels well outside it kept the clear value.
// Returns how many pixels were inside.
int expectBox(const Texels& t, const std::array<float, 4>& box, const Vec4& inside, const std::string& what) {
    int count = 0;
    for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i) {
            const float cx = i + 0.5f, cy = j + 0.5f;
            const bool in = cx > box[0] + 1 && cx < box[1] - 1 && cy > box[2] + 1 && cy < box[3] - 1;
            const bool out = cx < box[0] - 1 || cx > box[1] + 1 || cy < box[2] - 1 || cy > box[3] + 1;
            const std::string at = what + " pixel " + std::to_string(i) + "," + std::to_string(j);
            if (in) {
                ++count;
                worldprograms::expectNear(t.at(i, j), inside, 1e-6f, at);
            } else if (out) {
                EXPECT_TRUE(worldprograms::cleared(t.at(i, j))) << at;
            }
        }
    return count;
}

class GroundMeshGlTest : public worldprograms::ProgramTest {
protected:
    void SetUp() override {
        meshworld::registerClasses();
        ProgramTest::SetUp();
        area = meshworld::floorArea(2, 1);
    }
    void TearDown() override {
        if (renderer) renderer->dispose();
        renderer = nullptr;
        area = nullptr;
        // The shared quad indices live on the device that goes with the system.
        quonda::renderer::QuadRenderable::ibo = nullptr;
        quonda::renderer::QuadRenderable::ibo_count = -1;
        ProgramTest::TearDown();
        quonda::voxels::world::Materials::reset();
        BaseInfo::reset();
        quonda::data::ModHandler::vars = nullptr;
    }
    // The renderer of chunk (1, 0, 0), whose cells start at x = 16.
    GroundRenderer& makeRenderer() {
        renderer = rt::make<GroundRenderer>(area, rt::Ref<quonda::voxels::world::Chunk>(area->getChunk(1, 0, 0)));
        return *renderer;
    }
    // The corners of the first quad of a vertex array that `pick` accepts.
    static std::vector<Vec3> quadWhere(const float* v, int32_t quads, int32_t stride, Vec3 offset,
                                       const std::function<bool(const float*)>& pick) {
        for (int32_t q = 0; q < quads; ++q) {
            const float* first = v + q * 4 * stride;
            if (!pick(first)) continue;
            std::vector<Vec3> out;
            for (int k = 0; k < 4; ++k) {
                const float* c = first + k * stride;
                out.push_back({c[0] + offset[0], c[1] + offset[1], c[2] + offset[2]});
            }
            return out;
        }
        ADD_FAILURE() << "no such quad";
        return {};
    }
    static rt::Ref<platform::Image> solid(Vec4 colour) {
        auto image = Texels(1, 1, colour).upload();
        image->texture();  // made now, so making one does not unbind another
        return image;
    }
    static void cullBackAndDepth(platform::graphics4::PipelineState& s) {
        s.cullMode = 0;
        s.depthMode = 4;
        s.depthWrite = true;
    }

    rt::Ref<Area> area;
    rt::Ref<GroundRenderer> renderer;
};

struct View {
    const char* what;
    Vec3 eye, right, up, fwd;
};
constexpr Vec3 kRight{1, 0, 0};

TEST_F(GroundMeshGlTest, ABeltShowsItsTopFromAboveAndItsSideFromBeside) {
    area->setGround(23, 8, 1, GroundWord::BELT);  // running along +x
    GroundRenderer& r = makeRenderer();
    ASSERT_TRUE(r.canRender());
    const Vec4 colour{1, 0.5f, 0.25f, 1};
    auto colours = solid(colour), normals = solid({0.5f, 0.5f, 1, 1}), emission = solid({0, 0, 0, 1});
    struct Case {
        View view;
        int32_t side;  // the face toward the eye
    } cases[] = {
        {{"above", {23.3f, 8.4f, 3}, kRight, {0, -1, 0}, {0, 0, -1}}, 1},
        {{"beside", {23.4f, 10, 0.9f}, kRight, {0, 0, 1}, {0, -1, 0}}, 5},
    };
    for (const Case& c : cases) {
        auto p = pipeline("ground.vert", "object.frag", GroundRenderer::getFormat(), cullBackAndDepth);
        const auto rows = viewRows(c.view.eye, c.view.right, c.view.up, c.view.fwd);
        Readback out = pass(kSize, kSize, 3, worldprograms::kClear, [&](platform::graphics4::Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "transform", rows);
            set(g, p.get(), "chunkPos", Vec4{16, 0, 0, 0});
            set(g, p.get(), "tint", Vec4{1, 1, 1, 1});
            set(g, p.get(), "emissionTint", Vec4{1, 1, 1, 9999});
            texture(g, p.get(), "colorTexture", colours.get());
            texture(g, p.get(), "normalTexture", normals.get());
            texture(g, p.get(), "emissionTexture", emission.get());
            r.render(&g);
        });
        const auto face = quadWhere(r.vertices->data->data.data(), r.quad_count, 8, {16, 0, 0},
                                    [&](const float* v) { return std::abs(v[3]) == float(c.side); });
        EXPECT_GT(expectBox(out.targets[1], screenBox(rows, face), colour, c.view.what), 0) << c.view.what;
    }
}

TEST_F(GroundMeshGlTest, AWaterCellShowsTheFaceTowardTheEyeAndNothingFromInside) {
    area->setGround(23, 8, 1, GroundWord::withWaterLevel(0, 7));  // the cell 23..24, 8..9, 1..2
    GroundRenderer& r = makeRenderer();
    auto mesh = r.getWater();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->quad_count, 6);
    const Vec4 colour{0.25f, 0.5f, 1, 1};
    struct Case {
        View view;
        std::function<bool(const float*)> face;  // null: nothing shows
    } cases[] = {
        {{"above", {23.3f, 8.4f, 3}, kRight, {0, -1, 0}, {0, 0, -1}},
         [](const float* v) { return v[2] == 2 && v[5] == 2 && v[8] == 2; }},
        {{"beside", {23.4f, 10, 1.3f}, kRight, {0, 0, 1}, {0, -1, 0}},
         [](const float* v) { return v[1] == 9 && v[4] == 9 && v[7] == 9; }},
        {{"below", {23.6f, 8.3f, 0}, kRight, {0, 1, 0}, {0, 0, 1}},
         [](const float* v) { return v[2] == 1 && v[5] == 1 && v[8] == 1; }},
        {{"inside", {23.5f, 8.5f, 1.5f}, kRight, {0, -1, 0}, {0, 0, -1}}, nullptr},
    };
    for (const Case& c : cases) {
        auto p = pipeline("select.vert", "select.frag",
                          quonda::renderer::shader::SolidColorShader2DAlpha::getStructure(), cullBackAndDepth);
        const auto rows = viewRows(c.view.eye, c.view.right, c.view.up, c.view.fwd);
        Readback out = pass(kSize, kSize, 3, worldprograms::kClear, [&](platform::graphics4::Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "transform", rows);
            set(g, p.get(), "color", colour);
            mesh->render(&g);
        });
        if (!c.face) {
            for (const Vec4& t : out.targets[2].texels) EXPECT_TRUE(worldprograms::cleared(t)) << c.view.what;
            continue;
        }
        const auto face = quadWhere(mesh->vertices->data->data.data(), mesh->quad_count, 3, {0, 0, 0}, c.face);
        EXPECT_GT(expectBox(out.targets[2], screenBox(rows, face), colour, c.view.what), 0) << c.view.what;
    }
    mesh->dispose();
}

}  // namespace
}  // namespace world::testing
