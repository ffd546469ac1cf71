// Lit particle systems drawn on the offscreen driver into a small G-buffer, against the
// same light grid lookup, water tint and indicator fade worked out on the CPU.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "ParticleFixture.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "render/Register.h"
#include "support/OffscreenGpu.h"

namespace render::testing {
namespace {

using Texel = std::array<float, 4>;
using quonda::renderer::shader::Shader;

constexpr int kSide = 32;                 // the G-buffer's size
constexpr double kTolerance = 1.5 / 255;  // eight-bit targets

class LitParticlesGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        registerParticleClasses();
        OffscreenFrameTest::SetUp();
        Shader::current = nullptr;
        Shader::bound = nullptr;
        forgetParticlePipelines();
        view = rt::make<AreaRenderer>(rt::Dynamic(area));
        view->deferred = rt::make<DeferredRenderer>();
        view->indirect = rt::make<IndirectRenderer>();
        white = platform::Image::create(2, 2);
        std::memset(white->lock().data(), 255, 16);
        white->unlock();
    }
    void TearDown() override {
        systems.dispose();
        forgetParticlePipelines();
        using quonda::renderer::QuadRenderable;
        QuadRenderable::ibo = nullptr;
        QuadRenderable::ibo_count = -1;
        view = nullptr;
        white = nullptr;
        OffscreenFrameTest::TearDown();
    }

    static void clearTarget(platform::Image& target, uint32_t argb) {
        auto g = target.get_g4();
        g->begin();
        g->clear(argb, std::nullopt, std::nullopt);
        g->end();
    }
    // Draws the system into a cleared G-buffer, with the water flag set (or not) everywhere;
    // returns the centre texels of the second and third outputs (colour, texture).
    std::pair<Texel, Texel> drawCentre(LightParticleSystem& s, bool underWater) {
        std::pair<Texel, Texel> out;
        drawFrame([&](platform::graphics4::Graphics&) {
            DeferredRenderer& d = *view->deferred;
            d.resize(kSide, kSide);
            clearTarget(*d.water, underWater ? 0xFFFFFFFFu : 0u);
            clearTarget(*d.water_block, 0u);
            auto g = d.begin(true, rt::Dynamic(int32_t(0)));
            // Fragments that survive clipping and the tests, whatever colour they leave.
            GLuint query = 0;
            glGenQueries(1, &query);
            glBeginQuery(GL_SAMPLES_PASSED, query);
            s.renderArea(view.get(), g.get(), camera.get(), quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
            glEndQuery(GL_SAMPLES_PASSED);
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
            glDeleteQueries(1, &query);
            d.end();
            out = {centre(*d.color), centre(*d.texture)};
        });
        return out;
    }
    static Texel centre(platform::Image& target) {
        Texel t{};
        auto g = target.get_g4();
        g->begin();
        glReadPixels(kSide / 2, kSide / 2, 1, 1, GL_RGBA, GL_FLOAT, t.data());
        g->end();
        return t;
    }
    static void expectNear(const Texel& got, const Texel& want) {
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], kTolerance) << "channel " << i;
    }
    // The view distance the programs recover from the window depth of a world point.
    double linearDepth(double x, double y, double z) const {
        const auto& m = camera->transform->matrix->items;
        const double clipZ = m[2] * x + m[6] * y + m[10] * z + m[14];
        const double clipW = m[3] * x + m[7] * y + m[11] * z + m[15];
        const double windowZ = (clipZ / clipW + 1) / 2;
        const auto& p = camera->projection->matrix->items;
        return p[14] / (2 * windowZ - 1 + p[6]);
    }

    GLuint samples = 0;  // of the last drawCentre
    rt::Ref<ParticleArea> area = rt::make<ParticleArea>();
    rt::Ref<AreaRenderer> view;
    rt::Ref<platform::Image> white;
    rt::Ref<quonda::renderer::Camera> camera = particleCamera(0.5, -5, 0.5, 0.5, 0.5, 0.5);
    ParticleSystems systems;
};

TEST_F(LitParticlesGlTest, TransparentParticleTakesItsGridCellAndUnlitOnesTheWaterTint) {
    // A grid of 4 x 4 cells in 2 layers, each texel its own colour, from cell (-2, -2, -1).
    IndirectRenderer& grid = *view->indirect;
    grid.SIZE = 4;
    grid.DEPTH = 2;
    grid.offset = rt::make<quonda::renderer::Point>(-2, -2, -1, 1);
    auto texel = [](int column, int row) {
        return Texel{0.1f * float(column), 0.2f * float(row) + 0.1f, 0.9f - 0.1f * float(column), 1};
    };
    grid.front = platform::Image::create(8, 4, platform::TextureFormat::RGBA128);
    {
        auto bytes = grid.front->lock();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column) {
                const Texel t = texel(column, row);
                std::memcpy(bytes.data() + (row * 8 + column) * 16, t.data(), 16);
            }
        grid.front->unlock();
    }

    // At the centre of cell (2, 2, 1): layer 1, column 2 of it, row 2.
    auto lit = systems.add(LightParticleSystem::TRANSPARENT, white, 0.5, 0.5, 0.5, 2);
    const Texel cell = texel(4 + 2, 2);
    auto [litColor, litTexture] = drawCentre(*lit, false);
    // These programs write red, green and blue only: alpha keeps the cleared 0.
    expectNear(litTexture, {cell[0], cell[1], cell[2], 0});
    expectNear(litColor, {0, 0, 0, 0});

    // A negative red marks a particle the grid does not light; under water its colour
    // fades towards the tint with the distance it runs in water.
    area->waterColor->set(0.5, 1.0, 0.25, 0.2);
    auto unlit = systems.add(LightParticleSystem::TRANSPARENT, white, 0.5, 0.5, 0.5, 2, -1, 1, 1, 1);
    auto [waterColor, waterTexture] = drawCentre(*unlit, true);
    const double k = std::exp(linearDepth(0.5, 0.5, 0.5) * -0.2);
    const double tint[3] = {0.3 * 0.5, 0.3 * 1.0, 0.3 * 0.25};
    Texel want{};
    for (int c = 0; c < 3; ++c) want[size_t(c)] = float(k + (1 - k) * tint[c]);
    expectNear(waterTexture, want);
    expectNear(waterColor, {0, 0, 0, 0});
    EXPECT_NEAR(linearDepth(0.5, 0.5, 0.5), 5.5, 1e-6);  // the distance along the view
}

TEST_F(LitParticlesGlTest, IndicatorFadesInAndIsClippedWithinTwoUnits) {
    const struct {
        double distance;
        double fade;
    } cases[] = {{1.5, 0}, {3, 0.5}, {6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        auto s = systems.add(LightParticleSystem::INDICATOR, white, 0.5, -5 + c.distance, 0.5, 2, 1, 0.5, 0.25, 1);
        auto [color, texture] = drawCentre(*s, true);  // no water tint for indicators
        // Within 2 units the quad lies beyond the far plane: not one fragment is left.
        if (c.distance <= 2)
            EXPECT_EQ(samples, 0u);
        else
            EXPECT_GT(samples, 0u);
        const double f = c.fade;
        expectNear(texture, {float(f), float(0.5 * f), float(0.25 * f), 0});
        expectNear(color, {0, 0, 0, 0});
    }
}

}  // namespace
}  // namespace render::testing
