#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "render/AreaRenderer.h"
#include "render/Bloom.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/Register.h"
#include "render/RenderFixture.h"
#include "render/TestArea.h"
#include "render/WindowOutput.h"
#include "runtime/AnonObj.h"
#include "support/OffscreenGpu.h"

namespace render::testing {
namespace {

class AreaFrameGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        registerTestArea();
        rt::registerClass<WindowOutput>();
        OffscreenFrameTest::SetUp();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-frame-gl-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
    }
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        for (auto* s : {&AreaRenderer::ambient, &AreaRenderer::copy, &AreaRenderer::fxaa1, &AreaRenderer::fxaa2,
                        &AreaRenderer::select, &AreaRenderer::selectStencil, &AreaRenderer::overlay})
            *s = nullptr;
        Bloom::back = Bloom::front = nullptr;
        Bloom::horizontal = Bloom::vertical = nullptr;
        forgetPassShaders();
        OffscreenFrameTest::TearDown();
    }
    // One frame of an empty area without a sky; returns the pixels and the GL error state.
    platform::Pixels frame(bool& drewWater, GLenum& error) {
        return drawFrame([&](platform::graphics4::Graphics& g) {
            auto area = rt::make<TestArea>(1, 1, 1);
            auto view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), rt::make<DeferredRenderer>());
            auto out = rt::make<WindowOutput>();
            out->g4 = rt::Ref<platform::graphics4::Graphics>(&g);
            out->width = 64;
            out->height = 48;
            auto camera = rt::make<quonda::renderer::Camera>();
            camera->setPos(8, -20, 8);
            auto rect = rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                {"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}, {"width", rt::Dynamic(64)}, {"height", rt::Dynamic(48)}});
            while (glGetError() != GL_NO_ERROR) {
            }
            drewWater = view->render(rt::Dynamic(out), camera.get(), rt::make<quonda::renderer::Mat4>().get(),
                                     rt::Dynamic(), rt::Dynamic(rect));
            error = glGetError();
        });
    }
};

TEST_F(AreaFrameGlTest, EmptyAreaWithoutSkyIsBlackAndDrawsWithoutErrors) {
    quonda::adv::AdvApp::settings->get(rt::String("bloom"))->setFloat(rt::Dynamic(0.0));
    quonda::adv::AdvApp::settings->get(rt::String("fxaa"))->setBool(rt::Dynamic(false));
    bool water = true;
    GLenum error = GL_INVALID_ENUM;
    const platform::Pixels px = frame(water, error);
    EXPECT_EQ(error, GLenum(GL_NO_ERROR));
    EXPECT_FALSE(water);
    ASSERT_FALSE(px.empty());
    const auto& rgba = px.rgba();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_EQ(rgba[i], 0) << i / 4;
        ASSERT_EQ(rgba[i + 1], 0) << i / 4;
        ASSERT_EQ(rgba[i + 2], 0) << i / 4;
    }
}

TEST_F(AreaFrameGlTest, DefaultSettingsDrawWithoutErrors) {
    bool water = true;
    GLenum error = GL_INVALID_ENUM;
    frame(water, error);
    EXPECT_EQ(error, GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace render::testing
