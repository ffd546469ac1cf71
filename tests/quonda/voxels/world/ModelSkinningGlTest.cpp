// The sample character skinned on the GPU (offscreen driver) with its head bone turned a
// quarter turn: the pixels land where the same bone matrices put the vertices on the CPU.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WorldFixture.h"
#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/PipelineState.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "support/OffscreenGpu.h"

namespace quonda::voxels::world {
namespace {

using animation::AnimationHandler;

// Skins each vertex by the bone texture (texel k of a slot: its matrix's column k, the
// fourth column the translation) and looks along +y: x to the right, z up, x in -0.5..0.5
// and z in 1..2 filling the window. Bone 1 (the head) draws red, bone 0 green, and a face
// turned away from the viewer blue, so a culled face that showed would be seen.
constexpr const char* kSkinVertex = R"(#version 330
uniform sampler2D matrices;
in vec3 vPos;
in vec3 vNormal;
in vec2 vTexCoord;
in vec4 boneIdx;
in vec4 boneWeight;
out vec4 color;
mat4 bone(float slot) {
    int s = int(slot + 0.5);
    ivec2 at = ivec2((s % 8) * 4, s / 8);
    return mat4(vec4(texelFetch(matrices, at, 0).xyz, 0.0), vec4(texelFetch(matrices, at + ivec2(1, 0), 0).xyz, 0.0),
                vec4(texelFetch(matrices, at + ivec2(2, 0), 0).xyz, 0.0), vec4(texelFetch(matrices, at + ivec2(3, 0), 0).xyz, 1.0));
}
void main() {
    mat4 m = bone(boneIdx.x) * boneWeight.x + bone(boneIdx.y) * boneWeight.y + bone(boneIdx.z) * boneWeight.z +
             bone(boneIdx.w) * boneWeight.w;
    vec4 p = m * vec4(vPos, 1.0);
    vec3 n = mat3(m) * vNormal;
    color = vec4(boneIdx.x > 0.5 ? 1.0 : 0.0, boneIdx.x > 0.5 ? 0.0 : 1.0, n.y > 0.5 ? 1.0 : 0.0, 1.0 + 0.0 * vTexCoord.x);
    gl_Position = vec4(p.x * 2.0, (p.z - 1.5) * 2.0, 0.5, 1.0);
})";

constexpr const char* kColourFragment = R"(#version 330
in vec4 color;
out vec4 fragColor;
void main() { fragColor = color; })";

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;

// A box on the x-z plane of the view.
struct Rect {
    double x0, z0, x1, z1;
    bool holds(double x, double z) const { return x > x0 && x < x1 && z > z0 && z < z1; }
};

class ModelSkinningGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        OffscreenFrameTest::SetUp();
        testing::registerAll();
        animation::registerClasses();
        AnimationHandler::TRAVERSE = rt::makeArray();
    }

    // The x-z box of the vertices of one subset, skinned on the CPU by the handler's matrices.
    static Rect skinnedRect(const ObjectRenderable& mesh, const AnimationHandler& h, int32_t from, int32_t to) {
        const auto& r = dynamic_cast<const quonda::renderer::IndexedRenderable&>(*mesh.renderable);
        const auto& v = r.vertices->data->data;
        const auto& ix = r.indices->data->data;
        Rect box{1e9, 1e9, -1e9, -1e9};
        for (int32_t i = from; i < to; ++i) {
            const float* vert = &v[static_cast<size_t>(ix[static_cast<size_t>(i)]) * 16];
            const auto& m = h.matrices->getMatrix(static_cast<int32_t>(vert[8]))->matrix->items;
            // Row-major with the translation in elements 3, 7, 11.
            const double x = m[0] * vert[0] + m[1] * vert[1] + m[2] * vert[2] + m[3];
            const double z = m[8] * vert[0] + m[9] * vert[1] + m[10] * vert[2] + m[11];
            box = {std::min(box.x0, x), std::min(box.z0, z), std::max(box.x1, x), std::max(box.z1, z)};
        }
        return box;
    }
};

TEST_F(ModelSkinningGlTest, TheGpuSkinsLikeTheBoneMatricesSay) {
    auto mesh = ModelSamples::character();
    // A clip holding the head a quarter turn about y: its top swings to the right.
    auto cache = rt::make<animation::AnimCache>();
    auto turn = rt::make<animation::Animation>(rt::String("turn"), 10.0);
    auto head = rt::make<animation::AnimationTrack>(2);
    const double h = std::sqrt(0.5);
    head->addRotation(0, h, 0, h, 0, cache.get());
    head->addPosition(0, 0, 0, ModelSamples::HEAD_Z, cache.get());
    head->addScale(0, 1, 1, 1, cache.get());
    turn->tracks->items.emplace_back(head);
    auto handler = rt::make<AnimationHandler>(mesh->copyTree(), turn.get());
    AnimationHandler::drainTraverse();

    const Rect body = skinnedRect(*mesh, *handler, 0, 36);
    const Rect hat = skinnedRect(*mesh, *handler, 36, 72);
    const Rect cape = skinnedRect(*mesh, *handler, 72, 108);
    // The turned hat lies right of the head pivot, from 1.25 to 1.75 high.
    EXPECT_NEAR(hat.x0, 0.0, 1e-6);
    EXPECT_NEAR(hat.x1, 0.4, 1e-6);
    EXPECT_NEAR(hat.z0, 1.25, 1e-6);
    EXPECT_NEAR(hat.z1, 1.75, 1e-6);

    auto p = rt::make<platform::graphics4::PipelineState>();
    p->inputLayout = ObjectRenderable::getFormat(true);
    p->vertexShader = rt::make<platform::graphics4::VertexShader>(rt::String(kSkinVertex));
    p->fragmentShader = rt::make<platform::graphics4::FragmentShader>(rt::String(kColourFragment));
    p->cullMode = 0;  // the object shaders' mode: clockwise faces are culled
    p->compile();
    auto image = handler->matrices->getImage();
    platform::Pixels px = drawFrame([&](platform::graphics4::Graphics& g) {
        g.clear(kBlack);
        g.setPipeline(p.get());
        g.setTexture(0, image.get());
        mesh->renderable->render(&g);
    });

    int checked = 0;
    for (int py = 1; py < 48; py += 2)
        for (int pxl = 1; pxl < 64; pxl += 2) {
            // The pixel centre in the view, and what the CPU skinning puts there (drawn in
            // index order: body, hat, cape).
            const double x = ((pxl + 0.5) / 64.0 * 2.0 - 1.0) / 2.0;
            const double z = (1.0 - (py + 0.5) / 48.0 * 2.0) / 2.0 + 1.5;
            const double margin = 0.03;
            auto near = [&](const Rect& r) {
                return Rect{r.x0 - margin, r.z0 - margin, r.x1 + margin, r.z1 + margin}.holds(x, z) &&
                       !Rect{r.x0 + margin, r.z0 + margin, r.x1 - margin, r.z1 - margin}.holds(x, z);
            };
            if (near(body) || near(hat) || near(cape)) continue;  // edges: rasterisation rules
            uint32_t expected = kBlack;
            if (body.holds(x, z)) expected = kGreen;
            if (hat.holds(x, z)) expected = kRed;
            if (cape.holds(x, z)) expected = kGreen;
            EXPECT_EQ(px.argbAt(pxl, py), expected) << pxl << "," << py << std::hex << " " << px.argbAt(pxl, py);
            ++checked;
        }
    EXPECT_GT(checked, 300);
    mesh->renderable->dispose();
}

}  // namespace
}  // namespace quonda::voxels::world
