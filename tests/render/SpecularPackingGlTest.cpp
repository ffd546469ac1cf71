// Specular packing where an image keeps no texels, drawn on the offscreen driver.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "render/AreaRenderer.h"
#include "render/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/ObjectMap.h"
#include "support/OffscreenGpu.h"

namespace render::testing {
namespace {

class SpecularPackingGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        render::registerClasses();
        OffscreenFrameTest::SetUp();
        forget();
    }
    void TearDown() override {
        forget();
        OffscreenFrameTest::TearDown();
    }
    // The packing program and the screen quad belong to one test's device.
    static void forget() {
        AreaRenderer::pack_specular = rt::Dynamic();
        AreaRenderer::packed = rt::make<rt::ArrayObj>();
        AreaRenderer::packed_specular = rt::Dynamic(rt::make<rt::ObjectMap>());
        quonda::renderer::shader::Shader::current = nullptr;
        if (quonda::renderer::QuadRenderable::SCREEN_QUAD) quonda::renderer::QuadRenderable::SCREEN_QUAD->dispose();
        quonda::renderer::QuadRenderable::SCREEN_QUAD = nullptr;
        quonda::renderer::QuadRenderable::ibo = nullptr;
        quonda::renderer::QuadRenderable::ibo_count = 0;
    }
    // A render target of two columns, black and white.
    static rt::Ref<platform::Image> columnsTarget() {
        auto target = platform::Image::createRenderTarget(2, 2);
        platform::Framebuffer frame(target);
        platform::graphics4::Graphics& g = frame.g4();
        auto layout = testsupport::colorStructure();
        auto white = testsupport::compiledPipeline(layout, testsupport::kColorVertexProgram,
                                                   testsupport::kColorFragmentProgram);
        g.begin();
        g.clear(0xFF000000u);
        g.setPipeline(white.get());
        testsupport::drawQuadList(g, layout, {0, -1, 1, 1, 1, 1, 1, -1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1,
                                              1, 1, 1, 1, 1, 1});
        g.end();
        return target;
    }
    static std::array<uint8_t, 4> alphas(const std::vector<uint8_t>& rgba, size_t row) {
        return {rgba[row * 16 + 3], rgba[row * 16 + 7], rgba[row * 16 + 11], rgba[row * 16 + 15]};
    }
};

// The GPU filters a target's specular map as the CPU does an image's, into a normal map
// that keeps texels, or into one that is a render target itself.
TEST_F(SpecularPackingGlTest, RenderTargetsArePackedOnTheGpuWithLinearFiltering) {
    auto normal = platform::Image::create(4, 4);
    for (size_t i = 0; i < normal->lock().size(); ++i) normal->lock()[i] = i % 4 == 3 ? 7 : 128;
    normal->unlock();
    AreaRenderer::packSpecular(normal, columnsTarget(), 1);
    ASSERT_EQ(AreaRenderer::packed->length(), 1);
    const std::vector<uint8_t> texels(normal->lock().begin(), normal->lock().end());
    for (size_t row = 0; row < 4; ++row) {
        const auto a = alphas(texels, row);
        EXPECT_EQ(a[0], 0);
        EXPECT_NEAR(a[1], 64, 1);
        EXPECT_NEAR(a[2], 191, 1);
        EXPECT_EQ(a[3], 255);
        EXPECT_EQ(texels[row * 16], 128);  // the normal itself is kept
    }

    auto target = platform::Image::createRenderTarget(4, 4, platform::TextureFormat::RGBA64);
    AreaRenderer::packSpecular(target, columnsTarget(), 1);
    ASSERT_EQ(AreaRenderer::packed->length(), 2);
    const platform::Pixels px = target->readPixels();
    ASSERT_EQ(px.width(), 4);
    const auto a = alphas(px.rgba(), 2);
    EXPECT_EQ(a[0], 0);
    EXPECT_NEAR(a[1], 64, 1);
    EXPECT_NEAR(a[2], 191, 1);
    EXPECT_EQ(a[3], 255);
}

}  // namespace
}  // namespace render::testing
