// The model masks and the selection outline, drawn by the frame on the offscreen driver.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/FrameStatics.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/Register.h"
#include "render/RenderFixture.h"
#include "render/RenderedSelection.h"
#include "render/TestArea.h"
#include "runtime/AnonObj.h"
#include "support/OffscreenGpu.h"

namespace render::testing {

// A player's selection as the whole frame reads it: the box, its colour and the grid lines.
class FrameSelection : public rt::RefObj, public RenderedSelection {
    RT_CLASS(FrameSelection)
public:
    rt::Ref<quonda::common::Bounds3D_Float> bounds = rt::make<quonda::common::Bounds3D_Float>(1, 1, 1, 1, 1, 1);
    rt::Ref<quonda::renderer::Mat4> boundsTransform = rt::make<quonda::renderer::Mat4>();
    rt::Ref<quonda::renderer::Color> color = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
    rt::Ref<quonda::renderer::Color> grid = rt::make<quonda::renderer::Color>(0, 0, 0, 0);
    rt::Ref<quonda::renderer::Point> gridDir = rt::make<quonda::renderer::Point>(0, 0, 0, 0);

    quonda::common::Bounds3D_Float* selectedBounds() override { return bounds.get(); }
    quonda::renderer::Mat4* selectedBoundsTransform() override { return boundsTransform.get(); }
    quonda::renderer::Color* selectedColor() override { return color.get(); }
    quonda::renderer::Color* selectedGrid() override { return grid.get(); }
    quonda::renderer::Point* selectedGridDir() override { return gridDir.get(); }
};
inline void FrameSelection::reflect(rt::ClassBuilder<FrameSelection>& c) {
    c.name("render.testing.FrameSelection")
        .noCtor()
        .field("bounds", &FrameSelection::bounds)
        .field("boundsTransform", &FrameSelection::boundsTransform)
        .field("color", &FrameSelection::color)
        .field("grid", &FrameSelection::grid)
        .field("gridDir", &FrameSelection::gridDir);
}

namespace {

using quonda::voxels::world::Model;

// The sample prop (a unit cube standing on the point given) in one colour, glowing red: it shows
// in a frame without any light.
rt::Ref<Model> propAt(double x, double y, double z) {
    auto textures =
        rt::makeArray({rt::Dynamic(plainImage(153, 102, 51, 255)), rt::Dynamic(plainImage(128, 128, 255, 128)),
                       rt::Dynamic(plainImage(200, 0, 0, 255))});
    auto look = rt::make<quonda::voxels::world::TexturedObject>(
        RenderTest::kept(quonda::voxels::world::ModelSamples::prop()), textures, true);
    return rt::make<Model>(look, x, y, z);
}

class AreaMaskSelectGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        registerTestArea();
        rt::registerClass<FrameSelection>();
        OffscreenFrameTest::SetUp();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-mask-select-gl-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        forgetPassShaders();
    }
    void TearDown() override {
        for (const auto& mesh : meshes()) mesh->dispose();
        meshes().clear();
        quonda::adv::AdvApp::settings = nullptr;
        forgetFrameStatics();
        OffscreenFrameTest::TearDown();
    }
    struct Meshes : RenderTest {
        using RenderTest::meshes;
    };
    static std::vector<rt::Ref<quonda::renderer::IRenderable>>& meshes() { return Meshes::meshes; }
};

constexpr int kViewW = 48, kViewH = 32;

// The depth of the target begun, one float per pixel, GL's rows.
std::vector<float> readDepth(int w, int h) {
    std::vector<float> depth(size_t(w * h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

// A scene depth that changes across the view and lies far behind the models: window depth
// 0.996 at the left edge to 0.999 at the right, written over the whole target.
void drawSceneDepth(platform::graphics4::Graphics& g) {
    static constexpr const char* kVertex = R"(#version 330
in vec2 pos;
in vec4 color;
out vec4 vColor;
void main() { vColor = color; gl_Position = vec4(pos, color.r, 1.0); })";
    auto p = testsupport::compiledPipeline(testsupport::colorStructure(), kVertex, testsupport::kColorFragmentProgram);
    p->depthMode = 0;  // always, with writes
    p->depthWrite = true;
    p->compile();
    g.setPipeline(p.get());
    std::vector<float> quad;
    for (const auto& [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}})
        quad.insert(quad.end(), {x, y, x < 0 ? 0.992f : 0.998f, 0, 0, 1});
    testsupport::drawQuadList(g, testsupport::colorStructure(), quad);
}

// A mask's shell and the model inside it: after the mask, the scene's depth is back
// wherever the inner model did not draw, under the shell as well as beside it.
TEST_F(AreaMaskSelectGlTest, MaskRestoresTheSceneDepthOutsideItsInnerModels) {
    std::vector<float> before, after, saved;
    std::vector<float> albedo;
    int32_t drawn = -1;
    drawFrame([&](platform::graphics4::Graphics&) {
        auto area = rt::make<TestArea>(1, 1, 1);
        auto mask = rt::make<TestMask>();
        mask->mask = rt::Dynamic(propAt(8, 8, 1));                 // the shell, a cube 7.5..8.5 x 7.5..8.5 x 1..2
        mask->models->items.emplace_back(propAt(8.45, 7.3, 1.2));  // half inside it, half in front
        area->masks->items.emplace_back(mask);
        auto deferred = rt::make<DeferredRenderer>();
        deferred->resize(kViewW, kViewH);
        auto view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), deferred);
        auto camera = rt::make<quonda::renderer::Camera>();
        camera->set_aspect(double(kViewW) / kViewH);
        camera->lookTo(7.6, 4.5, 2.1, 8, 8, 1.5);
        camera->updateView();

        // The water target's depth starts at 0: what the mask saves there is the scene's depth.
        auto w = deferred->water->get_g4();
        w->begin();
        w->clear(std::nullopt, 0.0, std::nullopt);
        w->end();

        auto g = deferred->normal->get_g4();
        DeferredRenderer::beginWith(g.get(), deferred->targets.get());
        g->clear(0xFF000000u, 1.0, 0);
        drawSceneDepth(*g);
        // Only the inner model leaves albedo: the depth pass's colour is wiped from that target.
        const float none[4] = {0, 0, 0, 1};
        glClearBufferfv(GL_COLOR, 1, none);
        before = readDepth(kViewW, kViewH);
        MyChunkRenderer& chunks = *view->renderer;
        chunks.start(g.get(), camera->transform.get());
        MyChunkRenderer::models = 0;
        auto back = view->renderMasks(g.get(), camera.get());
        drawn = MyChunkRenderer::models;
        after = readDepth(kViewW, kViewH);
        albedo.resize(size_t(kViewW * kViewH * 4));
        glReadBuffer(GL_COLOR_ATTACHMENT1);
        glReadPixels(0, 0, kViewW, kViewH, GL_RGBA, GL_FLOAT, albedo.data());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        quonda::renderer::shader::Shader::end(back.get());
        w = deferred->water->get_g4();
        w->begin();
        saved = readDepth(kViewW, kViewH);
        w->end();
    });
    ASSERT_EQ(after.size(), size_t(kViewW * kViewH));
    EXPECT_EQ(drawn, 2);  // the shell and the inner model
    int shellOnly = 0, inner = 0, innerUnderShell = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        const bool underShell = saved[i] > 0;
        const bool innerShows = albedo[i * 4] > 0.1f;
        if (underShell) {
            ASSERT_NEAR(saved[i], before[i], 1e-6) << "saved depth at pixel " << i;
        }
        if (innerShows) {
            ++inner;
            innerUnderShell += underShell;
            EXPECT_LT(after[i], before[i]) << "inner model at pixel " << i;
        } else {
            shellOnly += underShell;
            ASSERT_NEAR(after[i], before[i], 1e-6) << "pixel " << i << (underShell ? " under the shell" : " beside it");
        }
    }
    // The shell covers pixels the inner model leaves, and the inner model shows inside the shell.
    EXPECT_GT(shellOnly, 20);
    EXPECT_GT(inner, 20);
    EXPECT_GT(innerUnderShell, 5);
}

// The outline of a selection box drawn by the whole frame: its colour lands once on every
// pixel where some bar is visible, though bars cross on screen, and never where a model
// stands in front of it.
TEST_F(AreaMaskSelectGlTest, SelectionOutlineIsColouredOnceWhereVisible) {
    quonda::adv::AdvApp::settings->get(rt::String("bloom"))->setFloat(rt::Dynamic(0.0));
    quonda::adv::AdvApp::settings->get(rt::String("fxaa"))->setBool(rt::Dynamic(false));
    const double colour[3] = {0.2, 0.8, 0.4}, alpha = 0.5;
    const auto frame = [&](bool selected, bool occluder) {
        std::vector<uint8_t> rgba(size_t(kViewW * kViewH * 4));
        drawFrame([&](platform::graphics4::Graphics&) {
            auto area = rt::make<TestArea>(1, 1, 1);
            // Between the eye and the box's middle, where its hidden edges cross the front ones.
            if (occluder) {
                auto m = propAt(6.6, 6, 2.8);
                m->cutoffSq = 100;  // a buffer this small cuts the view off short of it
                area->models->items.emplace_back(m);
            }
            auto view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), rt::make<DeferredRenderer>());
            auto camera = rt::make<quonda::renderer::Camera>();
            camera->set_aspect(double(kViewW) / kViewH);
            camera->lookTo(4.5, 3, 4.5, 8, 8, 2.5);
            camera->updateView();
            rt::Dynamic selection;
            if (selected) {
                auto s = rt::make<FrameSelection>();
                s->bounds = rt::make<quonda::common::Bounds3D_Float>(7, 7, 1.5, 9, 9, 3.5);
                s->color = rt::make<quonda::renderer::Color>(colour[0], colour[1], colour[2], alpha);
                selection = rt::Dynamic(s);
            }
            auto rect = rt::make<rt::AnonObj>(
                std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"x", rt::Dynamic(0)},
                                                                                {"y", rt::Dynamic(0)},
                                                                                {"width", rt::Dynamic(kViewW)},
                                                                                {"height", rt::Dynamic(kViewH)}});
            auto target = platform::Image::createRenderTarget(kViewW, kViewH);
            auto g = target->get_g4();
            g->begin();
            g->clear(0xFF000000u);
            while (glGetError() != GL_NO_ERROR) {
            }
            view->render(rt::Dynamic(target), camera.get(), rt::make<quonda::renderer::Mat4>().get(), selection,
                         rt::Dynamic(rect));
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            quonda::renderer::shader::Shader::end(g.get());
            g->begin();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, kViewW, kViewH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            g->end();
            target->unload();
        });
        return rgba;
    };
    const auto plain = frame(false, true), whole = frame(true, false), hidden = frame(true, true);
    const auto black = [](const std::vector<uint8_t>& f, size_t i) {
        return f[i * 4] == 0 && f[i * 4 + 1] == 0 && f[i * 4 + 2] == 0;
    };
    const auto once = [&](const std::vector<uint8_t>& f, size_t i) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(f[i * 4 + size_t(c)] / 255.0 - colour[c] * alpha) > 2.0 / 255) return false;
        return true;
    };
    int outline = 0, covered = 0;
    for (size_t i = 0; i < size_t(kViewW * kViewH); ++i) {
        // Over the empty background every outline pixel carries the colour blended once.
        if (!black(whole, i)) {
            ++outline;
            EXPECT_TRUE(once(whole, i)) << "outline pixel " << i << ": " << int(whole[i * 4]) << ","
                                        << int(whole[i * 4 + 1]) << "," << int(whole[i * 4 + 2]);
        }
        if (!black(plain, i)) {
            // The model hides the outline behind it: its pixels are as without a selection.
            covered += !black(whole, i);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(hidden[i * 4 + size_t(c)], plain[i * 4 + size_t(c)]) << i;
        } else {
            for (int c = 0; c < 3; ++c) EXPECT_EQ(hidden[i * 4 + size_t(c)], whole[i * 4 + size_t(c)]) << i;
        }
    }
    EXPECT_GT(outline, 40);
    EXPECT_GT(covered, 5);  // some of the outline lies behind the model
}

}  // namespace
}  // namespace render::testing
