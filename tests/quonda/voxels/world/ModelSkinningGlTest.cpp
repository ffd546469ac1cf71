// The sample character drawn by Model.render with the registry's skinning program on the GPU
// (offscreen driver), its head bone turned a quarter turn: the pixels land where the same
// bone matrices put the vertices on the CPU, and only faces turned toward the viewer show.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WorldFixture.h"
#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimCache.h"
#include "quonda/voxels/animation/Animation.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/animation/AnimationTrack.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "support/OffscreenGpu.h"

namespace quonda::voxels::world {
namespace {

using animation::AnimationHandler;

// With the skinning vertex program of the registry: green where a face turned toward the
// viewer (-y) is drawn, red added right of x = 0.3 in the world (only the turned hat reaches
// there), blue where a face turned away shows (culling should leave none).
constexpr const char* kTestFragment = R"(#version 330 core
in vec3 v0;
in vec3 v1;
in vec3 v2;
in vec3 v3;
out vec4 fragColor;
void main() {
    vec3 n = vec3(v0.z, v1.z, v2.z);
    fragColor = vec4(v3.x > 0.3 ? 1.0 : 0.0, 1.0, n.y > 0.5 ? 1.0 : 0.0, 1.0);
})";

constexpr uint32_t kYellow = 0xFFFFFF00u, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;

// A box on the x-z plane of the view.
struct Rect {
    double x0, z0, x1, z1;
    bool holds(double x, double z) const { return x > x0 && x < x1 && z > z0 && z < z1; }
};

class ModelSkinningGlTest : public testsupport::OffscreenFrameTest {
protected:
    void TearDown() override {
        AnimationHandler::TRAVERSE = rt::makeArray();
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        OffscreenFrameTest::TearDown();
    }
    void SetUp() override {
        OffscreenFrameTest::SetUp();
        testing::registerAll();
        quonda::renderer::shader::registerClasses();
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
    handler->setAnimation(turn.get(), true);
    AnimationHandler::drainTraverse();

    const Rect body = skinnedRect(*mesh, *handler, 0, 36);
    const Rect hat = skinnedRect(*mesh, *handler, 36, 72);
    const Rect cape = skinnedRect(*mesh, *handler, 72, 108);
    // The turned hat lies right of the head pivot, from 1.25 to 1.75 high.
    EXPECT_NEAR(hat.x0, 0.0, 1e-6);
    EXPECT_NEAR(hat.x1, 0.4, 1e-6);
    EXPECT_NEAR(hat.z0, 1.25, 1e-6);
    EXPECT_NEAR(hat.z1, 1.75, 1e-6);

    // The model draws itself through the engine's shader, whose depth mode gives it the
    // object shaders' cull mode. The camera looks along +y: x right, z up, x in -0.5..0.5 and
    // z in 1..2 filling the window (column order).
    auto shader = rt::make<quonda::renderer::shader::Shader>(
        platform::Shaders::vertex("animated_object.vert"),
        rt::make<platform::graphics4::FragmentShader>(rt::String(kTestFragment)), ObjectRenderable::getFormat(true), 5);
    ASSERT_TRUE(shader->vertexShader);
    auto camera = rt::make<quonda::renderer::Mat4>(rt::make<quonda::renderer::ElementArray>(
        std::vector<double>{2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, -3, 0.5, 1}));
    Model model(rt::make<TexturedObject>(mesh, rt::makeArray(), false));
    model.animation = handler;
    auto image = model.getMatrices();
    platform::Pixels px = drawFrame([&](platform::graphics4::Graphics& g) {
        g.clear(kBlack, 1.0);
        shader->bind(&g, quonda::renderer::BlendMode::NONE().get());
        shader->uniformMatrix4(&g, "transform", camera.get());
        model.render(shader.get(), &g, image.get(), false);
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
            // Edges are left to the rasterisation rules.
            if (near(body) || near(hat) || near(cape) || std::abs(x - 0.3) < margin) continue;
            uint32_t expected = kBlack;
            if (body.holds(x, z) || hat.holds(x, z) || cape.holds(x, z)) expected = x > 0.3 ? kYellow : kGreen;
            EXPECT_EQ(px.argbAt(pxl, py), expected) << pxl << "," << py << std::hex << " " << px.argbAt(pxl, py);
            ++checked;
        }
    EXPECT_GT(checked, 300);
    mesh->renderable->dispose();
    shader->dispose();
}

}  // namespace
}  // namespace quonda::voxels::world
