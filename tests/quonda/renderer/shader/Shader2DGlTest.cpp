// The 2D shaders on the real driver: what their programs draw, read back from the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "quonda/renderer/shader/GradColorShader2D.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "support/OffscreenGpu.h"

namespace quonda::renderer::shader {
namespace {

using platform::graphics4::Graphics;
using platform::graphics4::IndexBuffer;
using platform::graphics4::VertexBuffer;
using platform::graphics4::VertexStructure;

class Shader2DGlTest : public testsupport::OffscreenFrameTest {
protected:
    static void SetUpTestSuite() {
        renderer::registerClasses();
        shader::registerClasses();
    }
    void SetUp() override {
        OffscreenFrameTest::SetUp();
        forget();
        transform = rt::make<renderer::Matrix2D>();
        colors = rt::make<ColorMatrix>();
        indices = rt::make<IndexBuffer>(6);
        const uint32_t six[] = {0, 1, 2, 2, 1, 3};
        std::copy(six, six + 6, indices->lock()->data.begin());
        indices->unlock();
    }
    void TearDown() override {
        forget();
        OffscreenFrameTest::TearDown();
    }
    static void forget() {
        Shader::current = nullptr;
        Shader::bound = nullptr;
        SolidColorShader2D::instance = nullptr;
        SolidColorShader2DAlpha::instance = nullptr;
        GradColorShader2D::instance = nullptr;
        BitmapShader2D::instance = nullptr;
        UVBitmapShader2DAlpha::instance = nullptr;
    }

    // One quad from (-1, -1) to (1, 1), corners bottom left, bottom right, top left, top
    // right, each followed by its extra floats.
    rt::Ref<VertexBuffer> quad(rt::Ref<VertexStructure> layout, std::vector<std::vector<float>> extra = {}) {
        auto vb = rt::make<VertexBuffer>(4, layout);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        auto a = vb->lock();
        size_t at = 0;
        for (int k = 0; k < 4; ++k) {
            a->data[at++] = corners[k][0];
            a->data[at++] = corners[k][1];
            if (!extra.empty())
                for (float f : extra[static_cast<size_t>(k)]) a->data[at++] = f;
        }
        vb->unlock();
        return vb;
    }
    void draw(Graphics& g, VertexBuffer* vb) {
        g.setVertexBuffer(vb);
        g.setIndexBuffer(indices.get());
        g.drawIndexedVertices();
    }
    static void expectNear(uint32_t got, uint32_t want) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((got >> shift) & 255u), b = static_cast<int>((want >> shift) & 255u);
            EXPECT_LE(std::abs(a - b), 1) << std::hex << got << " vs " << want;
        }
    }

    rt::Ref<renderer::Matrix2D> transform;
    rt::Ref<ColorMatrix> colors;
    rt::Ref<IndexBuffer> indices;
};

TEST_F(Shader2DGlTest, ColourShadersDrawPremultipliedColours) {
    auto plain = quad(SolidColorShader2D::getStructure());
    // Alpha per vertex: 0.75 on every corner scales all four components.
    auto alpha = quad(SolidColorShader2DAlpha::getStructure(), {{0.75f}, {0.75f}, {0.75f}, {0.75f}});
    // Half the window wide, on its left.
    auto left = rt::make<renderer::Matrix2D>(0.5, 0, 0, 1, -0.5, 0);
    platform::Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        SolidColorShader2D::get(&g, left.get(), colors.get(), BlendMode::PREMULTIPLIED_ALPHA().get())
            ->setColor(&g, static_cast<int32_t>(0x80FF0000u));
        draw(g, plain.get());
        auto right = rt::make<renderer::Matrix2D>(0.5, 0, 0, 1, 0.5, 0);
        SolidColorShader2DAlpha::get(&g, right.get(), colors.get(), BlendMode::NONE().get());
        SolidColorShader2D::instance->setColor(&g, static_cast<int32_t>(0xFFFFFFFFu));
        draw(g, alpha.get());
    });
    expectNear(px.argbAt(16, 24), 0xFF800000u);  // half red over black
    expectNear(px.argbAt(48, 24), 0xBFBFBFBFu);  // 0.75 of white, alpha too

    px = drawFrame([&](Graphics& g) {
        GradColorShader2D::get(&g, transform.get(), colors.get(), BlendMode::NONE().get())
            ->setColor(&g, static_cast<int32_t>(0xFFFF0000u), static_cast<int32_t>(0xFF0000FFu));
        draw(g, plain.get());
    });
    // From at the bottom, to at the top: the rows between blend evenly (row 24's centre
    // lies at y = -1/48, so red is 255 · (0.5 + 1/96)).
    expectNear(px.argbAt(32, 47), 0xFFFC0003u);
    expectNear(px.argbAt(32, 0), 0xFF0300FCu);
    const uint32_t middle = px.argbAt(32, 24);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 255u), 130, 1) << std::hex << middle;
}

TEST_F(Shader2DGlTest, BitmapsShowTheirCropTopRowUp) {
    // 2 x 2 texels: top row red, green; bottom row blue, white.
    auto image = platform::Image::create(2, 2);
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::memcpy(image->lock().data(), texels, sizeof texels);
    image->unlock();
    auto plain = quad(SolidColorShader2D::getStructure());
    platform::Pixels px = drawFrame([&](Graphics& g) {
        BitmapShader2D::get(&g, transform.get(), colors.get(), BlendMode::NONE().get(), image.get(), true, false)
            ->setCrop(&g, 0.5, 0, 0.5, 1);  // the right column
        draw(g, plain.get());
    });
    // The crop's v = 0 is the image's top row, drawn at the quad's y = -1: here the window's
    // bottom; under the display tree's root transform (y downwards) the top.
    expectNear(px.argbAt(8, 4), 0xFFFFFFFFu);
    expectNear(px.argbAt(56, 44), 0xFF00FF00u);

    // Per-vertex coordinates and alpha.
    auto uv = quad(UVBitmapShader2DAlpha::getStructure(), {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f}});
    BitmapShader2D::linearDefault = false;
    px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        UVBitmapShader2DAlpha::get(&g, transform.get(), colors.get(), BlendMode::NONE().get(), image.get());
        draw(g, uv.get());
    });
    BitmapShader2D::linearDefault = true;
    expectNear(px.argbAt(8, 44), 0x80800000u);
    expectNear(px.argbAt(56, 4), 0x80808080u);
}

}  // namespace
}  // namespace quonda::renderer::shader
