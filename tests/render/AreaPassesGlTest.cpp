// The edge-line and water passes drawn on the offscreen driver.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Shaders.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/Register.h"
#include "render/RenderFixture.h"
#include "render/TestArea.h"
#include "support/OffscreenGpu.h"

namespace render::testing {

// A horizontal water surface at z = 0, drawn with whatever program is bound.
class TestWaterSurface : public rt::RefObj {
    RT_CLASS(TestWaterSurface)
public:
    void render(const rt::Ref<platform::graphics4::Graphics>& g) {
        // Wound as chunk faces are: kept by back-face culling when seen from above.
        const float r = 200;
        testsupport::drawQuadList(*g, quonda::renderer::shader::SolidColorShader2DAlpha::getStructure(),
                                  {-r, -r, 0, -r, r, 0, r, -r, 0, r, r, 0});
    }
};
inline void TestWaterSurface::reflect(rt::ClassBuilder<TestWaterSurface>& c) {
    c.name("render.testing.TestWaterSurface").noCtor().method("render", &TestWaterSurface::render);
}

namespace {

constexpr int kW = 32, kH = 16;

class AreaPassesGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        registerTestArea();
        rt::registerClass<TestWaterSurface>();
        OffscreenFrameTest::SetUp();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-passes-gl-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        forgetPassShaders();
        deferred = rt::make<DeferredRenderer>();
        deferred->resize(kW, kH);
    }
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        forgetPassShaders();
        deferred = nullptr;
        OffscreenFrameTest::TearDown();
    }
    // The RGBA floats of the target begun on g.
    static std::vector<float> readBack() {
        std::vector<float> px(size_t(kW * kH * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_FLOAT, px.data());
        return px;
    }

    // The flag the water surface leaves per pixel, seen from a camera at height z.
    std::vector<float> waterFlags(double z) {
        std::vector<float> flags;
        drawFrame([&](platform::graphics4::Graphics&) {
            auto area = rt::make<TestArea>(1, 1, 1);
            auto view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), deferred);
            view->waterModels->items.push_back(rt::Dynamic(rt::make<TestWaterSurface>()));
            auto camera = rt::make<quonda::renderer::Camera>();
            camera->setPos(0, -10, z);
            auto n = deferred->normal->get_g4();
            DeferredRenderer::beginWith(n.get(), deferred->targets.get());
            n->clear(0xFF000000u, 1.0, 0);
            quonda::renderer::shader::Shader::end(view->renderWater(n.get(), camera.get()).get());
            auto w = deferred->water->get_g4();
            w->begin();
            const std::vector<float> px = readBack();
            w->end();
            for (size_t i = 0; i < px.size(); i += 4) flags.push_back(px[i]);
        });
        return flags;
    }

    rt::Ref<DeferredRenderer> deferred;
};

TEST_F(AreaPassesGlTest, DepthStepDrawsALineWhereTheNormalsAgree) {
    std::vector<float> color;
    drawFrame([&](platform::graphics4::Graphics&) {
        // One normal everywhere; the left half nearer than the right.
        auto n = deferred->normal->get_g4();
        DeferredRenderer::beginWith(n.get(), deferred->targets.get());
        n->clear(0xFF8080FFu, 1.0, 0);
        auto nearer = testsupport::compiledPipeline(testsupport::colorStructure(), testsupport::kColorVertexProgram,
                                                    testsupport::kColorFragmentProgram);
        nearer->depthMode = 0;  // always, with writes: depth 0.5 over the left half
        nearer->depthWrite = true;
        nearer->compile();
        n->setPipeline(nearer.get());
        const float flat[4] = {0.5f, 0.5f, 1, 1};
        std::vector<float> quad;
        for (const auto& [x, y] : {std::pair{-1.f, -1.f}, {0.f, -1.f}, {-1.f, 1.f}, {0.f, 1.f}}) {
            quad.insert(quad.end(), {x, y});
            quad.insert(quad.end(), flat, flat + 4);
        }
        testsupport::drawQuadList(*n, testsupport::colorStructure(), quad);
        n->end();
        auto c = deferred->color->get_g4();
        c->begin();
        c->clear(0xFFFFFFFFu, std::nullopt, std::nullopt);
        auto camera = rt::make<quonda::renderer::Camera>();
        camera->updateView();
        AreaRenderer::drawLines(c.get(), deferred->normal.get(), kW, kH, camera.get(), 2, 2, 0.9, 1);
        color = readBack();
        quonda::renderer::shader::Shader::end(c.get());
    });
    ASSERT_EQ(color.size(), size_t(kW * kH * 4));
    const int row = kH / 2;
    const auto red = [&](int x) { return color[size_t((row * kW + x) * 4)]; };
    float darkest = 1;
    for (int x = kW / 2 - 2; x <= kW / 2 + 1; ++x) darkest = std::min(darkest, red(x));
    EXPECT_LT(darkest, 0.01f);
    for (int x : {0, 3, 8, kW - 8, kW - 1}) EXPECT_GT(red(x), 0.99f) << x;
}

TEST_F(AreaPassesGlTest, SurfaceFlagsHalfFromAboveAndOneFromBelow) {
    const auto count = [](const std::vector<float>& f, float v) {
        return std::count_if(f.begin(), f.end(), [v](float x) { return std::abs(x - v) < 0.01f; });
    };
    const auto above = waterFlags(5), below = waterFlags(-5);
    EXPECT_GT(count(above, 0.5f), 0);
    EXPECT_EQ(count(above, 1.0f), 0);
    EXPECT_GT(count(below, 1.0f), 0);
    EXPECT_EQ(count(below, 0.5f), 0);
    EXPECT_GT(count(above, 0.0f), 0);  // the sky above the horizon has no water

    // The surface seen from above is its front: culling back faces keeps it.
    auto culling = rt::make<quonda::renderer::shader::Shader>(
        platform::Shaders::vertex("water.vert"), platform::Shaders::fragment("water.frag"),
        quonda::renderer::shader::SolidColorShader2DAlpha::getStructure(), 4);
    culling->cullMode = 0;
    AreaRenderer::water = rt::Dynamic(culling);
    EXPECT_EQ(count(waterFlags(5), 0.5f), count(above, 0.5f));
}

}  // namespace
}  // namespace render::testing
