// The edge-line, water, bloom and icon passes drawn on the offscreen driver.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Shaders.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/Bloom.h"
#include "render/DeferredRenderer.h"
#include "render/FrameStatics.h"
#include "render/IndirectRenderer.h"
#include "render/MainShader.h"
#include "render/Register.h"
#include "render/RenderFixture.h"
#include "render/SkyStandIn.h"
#include "render/TestArea.h"
#include "render/WaterCover.h"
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
        forgetFrameStatics();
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

    // A view of a fogged one-cell area whose light grid is one flat colour, seen from the
    // camera both composition tests look with; the grid's image is the caller's to unload.
    struct FlatGridView {
        rt::Ref<AreaRenderer> view;
        rt::Ref<quonda::renderer::Camera> camera;
    };
    FlatGridView flatGridView() {
        auto area = rt::make<TestArea>(1, 1, 1);
        area->fog = 0.05;
        auto view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), deferred);
        IndirectRenderer& grid = *view->indirect;
        grid.front =
            platform::Image::createRenderTarget(grid.SIZE * grid.DEPTH, grid.SIZE, platform::TextureFormat::RGBA64);
        auto lg = grid.front->get_g4();
        lg->begin();
        lg->clear(0xC0406080u);
        lg->end();
        grid.offset = rt::make<quonda::renderer::Point>(-8, -8, -4, 1);
        auto camera = rt::make<quonda::renderer::Camera>();
        camera->lookTo(1, -3, 2, 0, 0, 0);
        camera->updateView();
        return {view, camera};
    }

    rt::Ref<DeferredRenderer> deferred;
};

// What the frame buffer a target begins draws into, as GL reports it.
struct TargetLayout {
    GLint red, green, alpha, colorType, depth, stencil, depthName;
};

TargetLayout layoutOf(platform::Image& target) {
    auto g = target.get_g4();
    g->begin();
    TargetLayout l{};
    const auto ask = [](GLenum attachment, GLenum what) {
        GLint type = GL_NONE, v = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &v);
        return v;
    };
    l.red = ask(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    l.green = ask(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    l.alpha = ask(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    l.colorType = ask(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE);
    l.depth = ask(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    l.stencil = ask(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    l.depthName = ask(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME);
    g->end();
    return l;
}

TEST_F(AreaPassesGlTest, TargetsHoldOnlyTheChannelsDepthAndStencilTheFrameReads) {
    drawFrame([&](platform::graphics4::Graphics&) {
        struct Expected {
            const char* name;
            platform::Image* image;
            GLint red, green, alpha, colorType, depth, stencil;
        };
        const DeferredRenderer& d = *deferred;
        const Expected cases[] = {
            {"color", d.color.get(), 8, 8, 8, GL_UNSIGNED_NORMALIZED, 0, 0},
            {"normal", d.normal.get(), 8, 8, 8, GL_UNSIGNED_NORMALIZED, 24, 8},
            // The composition's depth test runs on the water surfaces' depth.
            {"texture", d.texture.get(), 8, 8, 8, GL_UNSIGNED_NORMALIZED, 24, 0},
            {"water", d.water.get(), 8, 8, 8, GL_UNSIGNED_NORMALIZED, 24, 0},
            {"water_block", d.water_block.get(), 16, 0, 0, GL_FLOAT, 0, 0},
            {"water_mask", d.water_mask.get(), 16, 0, 0, GL_FLOAT, 0, 0},
        };
        for (const Expected& e : cases) {
            SCOPED_TRACE(e.name);
            const TargetLayout l = layoutOf(*e.image);
            EXPECT_EQ(l.red, e.red);
            EXPECT_EQ(l.green, e.green);
            EXPECT_EQ(l.alpha, e.alpha);
            EXPECT_EQ(l.colorType, e.colorType);
            EXPECT_EQ(l.depth, e.depth);
            EXPECT_EQ(l.stencil, e.stencil);
        }
        EXPECT_EQ(layoutOf(*d.texture).depthName, layoutOf(*d.water).depthName);
        EXPECT_NE(layoutOf(*d.normal).depthName, layoutOf(*d.water).depthName);
        // Remade at a new size, the texture target follows the new water depth.
        deferred->resize(kW / 2, kH);
        EXPECT_EQ(layoutOf(*d.texture).depthName, layoutOf(*d.water).depthName);
        EXPECT_EQ(layoutOf(*d.texture).depth, 24);
    });
}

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

// One bright texel: its bright part through the bloom's threshold matrix, blurred across
// and down by the nine weights, added back at the strength; worked out here with the
// same steps, each rounded to the 8-bit target it lands in.
TEST_F(AreaPassesGlTest, BloomSpreadsOneBrightTexelAsTheBlurOfItsBrightPart) {
    constexpr int bx = 13, by = 6;  // not the middle: a flipped or shifted copy shows
    constexpr double strength = 0.8;
    std::vector<float> got;
    drawFrame([&](platform::graphics4::Graphics&) {
        auto image = platform::Image::createRenderTarget(kW, kH);
        auto g = image->get_g4();
        g->begin();
        g->clear(0xFF000000u);
        glEnable(GL_SCISSOR_TEST);
        glScissor(bx, by, 1, 1);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        g->end();
        Bloom::process(image.get(), strength);
        g = image->get_g4();
        g->begin();
        got = readBack();
        g->end();
        image->unload();
    });
    ASSERT_EQ(got.size(), size_t(kW * kH * 4));

    const double w[9] = {0.02763055, 0.06628224, 0.12383154, 0.18017383, 0.20416369,
                         0.18017383, 0.12383154, 0.06628224, 0.02763055};
    const auto byte = [](double v) { return std::round(std::clamp(v, 0.0, 1.0) * 255) / 255; };
    using Plane = std::vector<std::array<double, 3>>;
    const auto at = [](Plane& p, int x, int y) -> std::array<double, 3>& {
        return p[size_t(std::clamp(y, 0, kH - 1) * kW + std::clamp(x, 0, kW - 1))];
    };
    const auto through = [&](quonda::renderer::ColorMatrix* m, const std::array<double, 3>& c) {
        auto out = m->transform(rt::make<quonda::renderer::Color>(c[0], c[1], c[2], 1.0).get());
        return std::array<double, 3>{out->r, out->g, out->b};
    };
    Plane source(size_t(kW * kH)), bright = source, across = source, down = source;
    at(source, bx, by) = {1, 1, 1};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto c = through(Bloom::matrix.get(), at(source, x, y));
            for (int k = 0; k < 3; ++k) at(bright, x, y)[size_t(k)] = byte(c[size_t(k)]);
        }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int k = 0; k < 3; ++k) {
                double a = 0;
                for (int t = 0; t < 9; ++t) a += w[t] * at(bright, x + t - 4, y)[size_t(k)];
                at(across, x, y)[size_t(k)] = byte(a);
            }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int k = 0; k < 3; ++k) {
                double d = 0;
                for (int t = 0; t < 9; ++t) d += w[t] * at(across, x, y + t - 4)[size_t(k)];
                at(down, x, y)[size_t(k)] = byte(d);
            }
    int lit = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto added = through(Bloom::blend.get(), at(down, x, y));
            for (int k = 0; k < 3; ++k) {
                const double want = byte(at(source, x, y)[size_t(k)] + added[size_t(k)]);
                ASSERT_NEAR(got[size_t((y * kW + x) * 4 + k)], want, 2.0 / 255) << x << "," << y << " channel " << k;
            }
            if (got[size_t((y * kW + x) * 4)] > 0.5 / 255) ++lit;
        }
    // The glow reaches past the texel itself, as far as the rounding leaves it.
    EXPECT_GT(lit, 9);
    EXPECT_LT(lit, 9 * 9 + 1);
}

// An item icon of the sample prop standing above the camera's eye line: drawn, upright as
// a user-interface image (the top of the picture in the first rows), and outlined unless
// the model is marked "top", which is drawn after the outlines.
TEST_F(AreaPassesGlTest, IconIsDrawnUprightAndOutlinedUnlessOnTop) {
    const auto icon = [&](bool top) {
        std::vector<float> px;
        drawFrame([&](platform::graphics4::Graphics&) {
            const auto solid = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
                auto image = platform::Image::create(2, 2);
                auto bytes = image->lock();
                for (size_t i = 0; i < bytes.size(); i += 4)
                    bytes[i] = r, bytes[i + 1] = g, bytes[i + 2] = b, bytes[i + 3] = a;
                image->unlock();
                image->setReadable(true);
                return image;
            };
            auto look = rt::make<quonda::voxels::world::TexturedObject>(
                quonda::voxels::world::ModelSamples::prop(),
                rt::makeArray({rt::Dynamic(solid(200, 160, 120, 255)), rt::Dynamic(solid(128, 128, 255, 255)),
                               rt::Dynamic(solid(0, 0, 0, 255))}),
                true);
            auto model = rt::make<quonda::voxels::world::Model>(look, 0, 0, 0.6);
            if (top) model->userData = rt::Dynamic(rt::String("top"));
            auto camera = rt::make<quonda::renderer::Camera>();
            camera->lookTo(0, -7, 0, 0, 0, 0);
            auto target = platform::Image::createRenderTarget(kW, kH);
            AreaRenderer::renderIcon(target.get(), camera.get(), rt::makeArray({rt::Dynamic(model)}).get(), nullptr,
                                     nullptr, nullptr, nullptr, nullptr);
            auto g = target->get_g4();
            g->begin();
            px = readBack();
            g->end();
            target->unload();
            look->renderable->renderable->dispose();
        });
        return px;
    };
    const auto covered = [](const std::vector<float>& px, int& lowestRow, int& highestRow) {
        int n = 0;
        lowestRow = kH, highestRow = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (px[size_t((y * kW + x) * 4 + 3)] > 0.02f) {
                    ++n;
                    lowestRow = std::min(lowestRow, y);
                    highestRow = std::max(highestRow, y);
                }
        return n;
    };
    const auto outlined = icon(false), onTop = icon(true);
    ASSERT_EQ(outlined.size(), size_t(kW * kH * 4));
    int lo = 0, hi = 0;
    const int withLines = covered(outlined, lo, hi);
    EXPECT_GT(withLines, 4);
    // The prop stands above the eye line: it lies in the first half of the rows.
    EXPECT_LT(hi, kH / 2);
    const int without = covered(onTop, lo, hi);
    EXPECT_GT(without, 0);
    EXPECT_LT(without, withLines);  // no ring of outline around it
}

// The composition as the frame draws it adds what the one-pass program adds: in a frame
// whose water passes ran (water flag 1 left of the middle, 0 right of it) and in one
// whose did not (every flag 0). The top rows have nothing drawn (depth 1) and keep the
// colour already there; the target's own depth holds a stale value that, taken as a mark,
// would send every pixel through water.
TEST_F(AreaPassesGlTest, CompositionInTwoPassesAddsWhatTheOnePassProgramAdds) {
    rt::registerClass<SkyStandIn>();
    constexpr int kSkyRows = 4;
    constexpr uint32_t kBefore = 0xFF203040u;  // what the G-buffer and sky passes left
    for (const bool waterDrawn : {true, false}) {
        SCOPED_TRACE(waterDrawn ? "water passes ran" : "no water pass");
        std::vector<float> split, whole;
        drawFrame([&](platform::graphics4::Graphics&) {
            auto [view, camera] = flatGridView();
            IndirectRenderer& grid = *view->indirect;
            auto sky = rt::make<SkyStandIn>();
            // Depth 0.6 below the top rows, one normal with specular, one albedo; flags by halves.
            auto n = deferred->normal->get_g4();
            DeferredRenderer::beginWith(n.get(), deferred->targets.get());
            n->clear(0x9080A0F0u, 0.6, 0);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, kH - kSkyRows, kW, kSkyRows);  // rows from the bottom: the top ones
            glClearDepth(1.0);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            n->end();
            auto c = deferred->color->get_g4();
            c->begin();
            c->clear(0xFFC08040u);
            c->end();
            auto w = deferred->water->get_g4();
            w->begin();
            w->clear(0xFF000000u, 1.0, std::nullopt);
            if (waterDrawn) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(0, 0, kW / 2, kH);
                glClearColor(1, 0.5f, 0.5f, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                glDisable(GL_SCISSOR_TEST);
            }
            w->end();
            auto* screenToWorld = AreaRenderer::getScreenToWorld(camera.get());
            auto t = deferred->texture->get_g4();

            t->begin();
            t->clear(kBefore, 0.0, 0);
            view->composeLight(t.get(), camera.get(), rt::Dynamic(sky), screenToWorld, waterDrawn);
            split = readBack();
            quonda::renderer::shader::Shader::end(t.get());

            t->begin();
            t->clear(kBefore);
            auto one = rt::make<quonda::renderer::shader::Shader>(
                platform::Shaders::vertex("screenquad.vert"), platform::Shaders::fragment("ambient.frag"),
                quonda::renderer::shader::SolidColorShader2D::getStructure());
            one->bind(t.get(), quonda::renderer::BlendMode::ADD().get());
            one->uniformImage(t.get(), rt::String("colorTex"), deferred->color.get(), true, false, false);
            one->uniformImage(t.get(), rt::String("normalTex"), deferred->normal.get(), true, false, false);
            one->uniformImage(t.get(), rt::String("waterFlag"), deferred->water.get(), true, false, false);
            one->uniformImageDepth(t.get(), rt::String("depthTex"), deferred->normal.get());
            one->uniformImage(t.get(), rt::String("light"), grid.front.get(), true, true, false);
            one->uniform4f(t.get(), rt::String("crop"), 0.5, 0.5, 0.5, 0.5);
            one->uniform4f(t.get(), rt::String("screenCrop"), 1, 1, 0, 0);
            one->uniform4f(t.get(), rt::String("camera"), camera->x, camera->y, camera->z, 0.05 * 0.05);
            one->uniform3f(t.get(), rt::String("skyColor"), sky->skyColor->x, sky->skyColor->y, sky->skyColor->z);
            one->uniformMatrix4(t.get(), rt::String("screenToWorld"), screenToWorld);
            one->uniform4f(t.get(), rt::String("lightDim"), 1.0 / grid.SIZE, 1.0 / grid.DEPTH, grid.DEPTH,
                           0.5 / grid.SIZE);
            one->uniform3f(t.get(), rt::String("lightOffset"), -8, -8, -4);
            quonda::renderer::QuadRenderable::screenQuad()->render(t.get());
            whole = readBack();
            quonda::renderer::shader::Shader::end(t.get());
            grid.front->unload();
        });
        ASSERT_EQ(split.size(), size_t(kW * kH * 4));
        ASSERT_EQ(whole.size(), split.size());
        const float before[3] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f};
        double leftSum = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int k = 0; k < 3; ++k) {
                    const size_t i = size_t((y * kW + x) * 4 + k);
                    ASSERT_NEAR(split[i], whole[i], 0.5 / 255) << x << "," << y << " channel " << k;
                    if (y >= kH - kSkyRows)
                        ASSERT_NEAR(split[i], before[k], 0.5 / 255) << "nothing drawn at " << x << "," << y;
                    else if (x < kW / 2)
                        leftSum += whole[i] - before[k];
                }
        EXPECT_GT(leftSum, 0.1);  // the pixels below the top rows were lit
    }
}

// The composition of the pixels seen through water is drawn on the tiles the water passes
// covered, and gives there what it gives drawn over every pixel: the flags (1) fill the
// lower left quarter of a target of four by two tiles, and the cover holds those tiles alone.
TEST_F(AreaPassesGlTest, CompositionThroughWaterDrawnOnTheWaterCoverMatchesTheWholePass) {
    rt::registerClass<SkyStandIn>();
    constexpr int kCoverW = 4 * WaterCover::kTile, kCoverH = 2 * WaterCover::kTile;
    constexpr uint32_t kBefore = 0xFF203040u;
    deferred->resize(kCoverW, kCoverH);
    std::vector<float> covered, whole;
    drawFrame([&](platform::graphics4::Graphics&) {
        auto [view, camera] = flatGridView();
        IndirectRenderer& grid = *view->indirect;
        auto sky = rt::make<SkyStandIn>();
        auto n = deferred->normal->get_g4();
        DeferredRenderer::beginWith(n.get(), deferred->targets.get());
        n->clear(0x9080A0F0u, 0.6, 0);
        n->end();
        auto c = deferred->color->get_g4();
        c->begin();
        c->clear(0xFFC08040u);
        c->end();
        auto w = deferred->water->get_g4();
        w->begin();
        w->clear(0xFF000000u, 1.0, std::nullopt);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, kCoverW / 2, kCoverH / 2);  // rows from the bottom
        glClearColor(1, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        w->end();
        auto* screenToWorld = AreaRenderer::getScreenToWorld(camera.get());
        const auto compose = [&](bool onCover) {
            if (onCover) {
                // In clip space: the lower left quarter, short of the tiles beside it.
                const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
                view->waterCover.reset(kCoverW, kCoverH, identity);
                view->waterCover.addBox(quonda::common::Bounds3D_Float(-1, -1, 0, 0.9, 0.9, 0.5));
                EXPECT_EQ(view->waterCover.tileCount(), 2);
            } else {
                view->waterCover.addAll();
            }
            auto t = deferred->texture->get_g4();
            t->begin();
            t->clear(kBefore, 0.0, 0);
            view->composeLight(t.get(), camera.get(), rt::Dynamic(sky), screenToWorld, true);
            std::vector<float> px(size_t(kCoverW * kCoverH * 4));
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(0, 0, kCoverW, kCoverH, GL_RGBA, GL_FLOAT, px.data());
            quonda::renderer::shader::Shader::end(t.get());
            return px;
        };
        covered = compose(true);
        whole = compose(false);
        grid.front->unload();
    });
    ASSERT_EQ(covered.size(), size_t(kCoverW * kCoverH * 4));
    ASSERT_EQ(whole.size(), covered.size());
    const float before[3] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f};
    double wetSum = 0;
    for (int y = 0; y < kCoverH; ++y)
        for (int x = 0; x < kCoverW; ++x)
            for (int k = 0; k < 3; ++k) {
                const size_t i = size_t((y * kCoverW + x) * 4 + k);
                ASSERT_EQ(covered[i], whole[i]) << x << "," << y << " channel " << k;
                if (x < kCoverW / 2 && y < kCoverH / 2) wetSum += whole[i] - before[k];
            }
    EXPECT_GT(wetSum, 0.1);  // the pixels seen through water were lit
}

}  // namespace
}  // namespace render::testing
