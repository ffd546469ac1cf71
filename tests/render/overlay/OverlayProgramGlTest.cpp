// The overlay programs on the offscreen driver: a model overlay slanting through a flat
// scene surface shows only just in front of it, fading with the gap, its colour split
// between surface colour and emitted light.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/DeferredRenderer.h"
#include "render/Register.h"
#include "render/RenderableOverlay.h"
#include "support/OffscreenGpu.h"

namespace render::testing {
namespace {

// Draws a slanted model overlay over a flat scene with the real overlay shaders and compares the
// pixels with the same formula worked out on the CPU. The scene pass comes first, because the
// overlay shader reads the depth it leaves. The overlay pass then writes surface colour and
// emitted light to two attachments, which are read back before the pass ends. Overlay depth grows
// only with x, so each column tests one depth against the constants below.
constexpr int kW = 32, kH = 8;
// Projection elements 14 and 6 of a view from 0.1 to 100 units deep.
constexpr double kP14 = -0.2002, kP6 = -1.002;
constexpr double kScene = 0.5;                      // the scene surface's depth everywhere
constexpr double kNearZ = 0.3, kFarZ = 0.6;         // the overlay's depth at the left and right edges
constexpr float kTexel[4] = {0.8f, 0.6f, 0.4f, 1};  // its colour
constexpr double kEmit[4] = {0.25, 0.5, 0.75, 0.04};

using quonda::renderer::shader::Shader;

// What the fragment program leaves at a depth z: the surface colour and the emitted light,
// or nothing (false) when the fragment is discarded.
bool reference(double z, float colour[4], float light[4]) {
    // Hidden by the scene; equal depth counts as hidden too.
    if (z >= kScene) return false;
    // The lambda is called on the spot, so linear is a number: the scene's view distance, 0.2002 /
    // 1.002, about 0.1998.
    const double linear = [](double d) { return kP14 / (2 * d - 1 + kP6); }(kScene);
    const double gap = linear - kP14 / (2 * z - 1 + kP6);
    // The alpha of the emit colour is the depth range. At z 0.3 the gap is about 0.057, beyond
    // 0.04, so nothing shows.
    if (gap >= kEmit[3]) return false;
    // Full strength is reached at a gap of one eighth of the range, 0.005, and falls smoothly to
    // zero at 0.04. At z 0.4 the gap is about 0.0332, which gives t 0.193 and f 0.097.
    const double t = std::clamp((kEmit[3] - gap) / (0.875 * kEmit[3]), 0.0, 1.0), f = t * t * (3 - 2 * t);
    for (int i = 0; i < 3; ++i) {
        // Both outputs are already multiplied by the fade, and together they add up to texel times
        // f. Red at z 0.4 splits into about 0.058 surface colour and 0.019 light.
        colour[i] = float(kTexel[i] * f * (1 - kEmit[i]));
        light[i] = float(kTexel[i] * f * kEmit[i]);
    }
    colour[3] = light[3] = float(kTexel[3] * f);
    return true;
}

class OverlayProgramGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        OffscreenFrameTest::SetUp();
        forget();
    }
    void TearDown() override {
        forget();
        OffscreenFrameTest::TearDown();
    }
    // These statics outlive a test. Clearing them on both sides keeps this test from using a
    // shader or index buffer left by an earlier one, and a later test from finding this one's. The
    // count is reset along with the buffer it describes.
    static void forget() {
        Shader::current = nullptr;
        Shader::bound = nullptr;
        quonda::renderer::QuadRenderable::ibo = nullptr;
        quonda::renderer::QuadRenderable::ibo_count = 0;
    }
    // Reads from the framebuffer bound at the time, so it has to be called while the overlay pass
    // is still open.
    static std::vector<float> readBack(GLenum attachment) {
        std::vector<float> px(size_t(kW * kH * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(attachment);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_FLOAT, px.data());
        return px;
    }
    // A quad over the whole target, its depth growing from left to right, as a model.
    static rt::Ref<quonda::voxels::world::TexturedObject> slantedModel() {
        auto quad =
            rt::make<quonda::renderer::QuadRenderable>(1, quonda::voxels::world::ObjectRenderable::getFormat(false));
        // Turns depths 0.3 and 0.6 into clip-space z -0.4 and 0.2. With w at 1, depth then runs
        // linearly across the target.
        const float zl = float(2 * kNearZ - 1), zr = float(2 * kFarZ - 1);
        // Each vertex is position, normal and texture coordinates, eight floats in all. Every
        // corner samples the middle of the single texel, so the colour is the same everywhere.
        const std::vector<float> v = {-1, -1, zl, 0, 0, 1, 0.5f, 0.5f, 1, -1, zr, 0, 0, 1, 0.5f, 0.5f,
                                      -1, 1,  zl, 0, 0, 1, 0.5f, 0.5f, 1, 1,  zr, 0, 0, 1, 0.5f, 0.5f};
        std::copy(v.begin(), v.end(), quad->lock()->data.begin());
        quad->unlock();
        auto image = platform::Image::create(1, 1);
        std::span<uint8_t> texel = image->lock();
        // The colour converts to exactly 204, 153, 102 and 255, so storing it in bytes adds no
        // rounding error to the comparison.
        for (int i = 0; i < 4; ++i) texel[size_t(i)] = uint8_t(std::lround(kTexel[i] * 255));
        image->unlock();
        auto mesh = rt::make<quonda::voxels::world::ObjectRenderable>(
            quad, rt::make<quonda::common::Bounds3D_Float>(-1, -1, -1, 2, 2, 2));
        return rt::make<quonda::voxels::world::TexturedObject>(mesh, rt::makeArray({rt::Dynamic(image)}));
    }
};

TEST_F(OverlayProgramGlTest, ShowsOnlyJustInFrontOfTheSceneFadingAndSplitByEmit) {
    std::vector<float> colour, light;
    drawFrame([&](platform::graphics4::Graphics&) {
        auto deferred = rt::make<DeferredRenderer>();
        deferred->resize(kW, kH);
        // The scene: one flat surface at depth 0.5.
        auto n = deferred->normal->get_g4();
        DeferredRenderer::beginWith(n.get(), deferred->targets.get());
        n->clear(0xFF000000u, 1.0, 0);
        auto plane = testsupport::compiledPipeline(testsupport::colorStructure(), testsupport::kColorVertexProgram,
                                                   testsupport::kColorFragmentProgram);
        plane->depthMode = 0;
        // The plane has to write depth, since that is what the overlay shader compares itself
        // with.
        plane->depthWrite = true;
        plane->compile();
        n->setPipeline(plane.get());
        std::vector<float> quad;
        // Clip-space z 0 becomes depth 0.5, which is kScene.
        for (const auto& [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}})
            quad.insert(quad.end(), {x, y, 0, 0, 0, 1});
        testsupport::drawQuadList(*n, testsupport::colorStructure(), quad);
        n->end();

        // The overlay pass's set-up, then one model overlay.
        auto c = deferred->color->get_g4();
        DeferredRenderer::beginWith(c.get(), deferred->texTargets.get());
        // Zero is what a discarded fragment must leave behind, and premultiplied blending over
        // zero keeps the shader's output unchanged.
        c->clear(0x00000000u, std::nullopt, std::nullopt);
        auto shader =
            rt::make<Shader>(platform::Shaders::vertex("overlay.vert"), platform::Shaders::fragment("overlay.frag"),
                             quonda::voxels::world::ObjectRenderable::getFormat(false), 0);
        shader->bind(c.get(), quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
        // The same four values the frame's overlay pass sends: two projection elements and the
        // size of one pixel as a fraction of the target.
        shader->uniform4f(c.get(), rt::String("unproject"), kP14, kP6, 1.0 / kW, 1.0 / kH);
        shader->uniformImageDepth(c.get(), rt::String("depthTex"), deferred->normal.get());
        auto camera = rt::make<quonda::renderer::Camera>();
        // An identity camera and an overlay placed at the origin leave the model's vertices in
        // clip space as written.
        camera->transform = rt::make<quonda::renderer::Mat4>();
        camera->dirty = 0;
        auto overlay = rt::make<RenderableOverlay>(
            slantedModel(), 0, 0, 0, rt::make<quonda::renderer::Color>(kEmit[0], kEmit[1], kEmit[2], kEmit[3]));
        overlay->render(c.get(), shader.get(), camera.get());
        colour = readBack(GL_COLOR_ATTACHMENT0);
        light = readBack(GL_COLOR_ATTACHMENT1);
        Shader::end(c.get());
    });
    // Guards the indexing below in case the draw callback never filled the vectors.
    ASSERT_EQ(colour.size(), size_t(kW * kH * 4));
    int discarded = 0, faded = 0;
    for (int x = 0; x < kW; ++x) {
        // Depth at the pixel's centre: column 0 is at about 0.3047, and each column adds 0.009375.
        const double z = kNearZ + (kFarZ - kNearZ) * (x + 0.5) / kW;
        float wantColour[4] = {0, 0, 0, 0}, wantLight[4] = {0, 0, 0, 0};
        const bool shown = reference(z, wantColour, wantLight);
        // Pixels right at a cut-off may fall either way.
        float edgeA[4], edgeB[4];
        // The cut-offs lie at about z 0.3746, where the gap equals the range, and at 0.5. This
        // skips columns 7 and 8 around the first and column 21 at the second.
        if (reference(z - 0.006, edgeA, edgeB) != reference(z + 0.006, edgeA, edgeB)) continue;
        discarded += !shown;
        faded += shown && wantColour[3] < 0.95f;
        for (int y : {1, kH / 2, kH - 2})
            for (int i = 0; i < 4; ++i) {
                const size_t at = size_t((y * kW + x) * 4 + i);
                EXPECT_NEAR(colour[at], wantColour[i], 0.02) << "x " << x << " channel " << i;
                EXPECT_NEAR(light[at], wantLight[i], 0.02) << "x " << x << " channel " << i;
            }
    }
    // Makes sure the comparison met both outcomes. Seven columns on the left are too far in front
    // and ten on the right lie behind the scene, well above the bound.
    EXPECT_GT(discarded, 4);
    EXPECT_GT(faded, 2);
}

}  // namespace
}  // namespace render::testing
