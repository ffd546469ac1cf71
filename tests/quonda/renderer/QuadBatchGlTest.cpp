// Quad batches and indexed meshes drawn by the real back end (offscreen driver, software
// rasteriser) and read back from the frame.
#include <gtest/gtest.h>

#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/Register.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/Register.h"
#include "support/OffscreenGpu.h"

namespace quonda::renderer {
namespace {

using platform::Pixels;
using platform::graphics4::Graphics;

constexpr const char* kSolidVertex = R"(#version 330
in vec2 vPos;
void main() { gl_Position = vec4(vPos, 0.0, 1.0); })";

constexpr const char* kSolidFragment = R"(#version 330
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.4, 0.0, 0.6); })";

class QuadBatchGlTest : public testsupport::OffscreenFrameTest {
protected:
    static void SetUpTestSuite() {
        platform::graphics4::registerClasses();
        registerClasses();
    }
    // The shared quad buffers belong to one system run.
    void TearDown() override {
        QuadRenderable::ibo = nullptr;
        QuadRenderable::ibo_count = -1;
        if (QuadRenderable::SCREEN_QUAD) QuadRenderable::SCREEN_QUAD->dispose();
        QuadRenderable::SCREEN_QUAD = nullptr;
        OffscreenFrameTest::TearDown();
    }
};

TEST_F(QuadBatchGlTest, BatchWrittenWithTheCornerWritersDrawsEachQuadWhereItWasPut) {
    auto layout = testsupport::colorStructure();
    auto p =
        testsupport::compiledPipeline(layout, testsupport::kColorVertexProgram, testsupport::kColorFragmentProgram);
    // Quad 0: the left half in red; quad 1: the top-right quarter in blue; positions at
    // offset 0 and the colour's four channels at offsets 2 to 5 of a 6-float vertex.
    auto batch = rt::make<QuadRenderable>(2, layout);
    rt::Ref<rt::Float32Array> a = batch->lock();
    QuadRenderable::setQuad(a.get(), 0, -1, -1, 0, 1, 6, 0);
    QuadRenderable::setQuad(a.get(), 1, 0, 0, 1, 1, 6, 0);
    const double colors[2][4] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    for (int q = 0; q < 2; ++q)
        for (int c = 0; c < 4; ++c) {
            const double v = colors[q][c];
            QuadRenderable::setQuadData(a.get(), q, v, v, v, v, 6, 2 + c);
        }
    batch->unlock();

    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(p.get());
        batch->render(&g);
    });
    EXPECT_EQ(px.argbAt(10, 10), 0xFFFF0000u) << std::hex << px.argbAt(10, 10);
    EXPECT_EQ(px.argbAt(10, 40), 0xFFFF0000u);
    EXPECT_EQ(px.argbAt(50, 10), 0xFF0000FFu) << std::hex << px.argbAt(50, 10);
    EXPECT_EQ(px.argbAt(50, 40), 0xFF000000u);

    // One quad fewer: the same buffers, the second quad no longer drawn.
    batch->ensureSize(1);
    px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(p.get());
        batch->render(&g);
    });
    EXPECT_EQ(px.argbAt(10, 10), 0xFFFF0000u);
    EXPECT_EQ(px.argbAt(50, 10), 0xFF000000u);
    batch->dispose();
}

TEST_F(QuadBatchGlTest, ScreenQuadCoversTheFrameAndBlendsOverIt) {
    // Premultiplied alpha: 0.4 green at alpha 0.6 over white keeps 0.4 of the white.
    auto p = testsupport::compiledPipeline(QuadRenderable::screenQuad()->vertices->structure, kSolidVertex,
                                           kSolidFragment, 1, 5);
    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFFFFFFFFu);
        g.setPipeline(p.get());
        QuadRenderable::screenQuad()->render(&g);
    });
    int wrong = 0;
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x) wrong += px.argbAt(x, y) != 0xFF66CC66u;
    EXPECT_EQ(wrong, 0) << std::hex << px.argbAt(0, 0);
}

TEST_F(QuadBatchGlTest, IndexedMeshDrawsItsTriangle) {
    // One green triangle over the lower-left half of the frame.
    auto layout = testsupport::colorStructure();
    auto mesh = rt::make<IndexedRenderable>(3, 3, layout);
    const float vertices[3][6] = {{-1, -1, 0, 1, 0, 1}, {1, -1, 0, 1, 0, 1}, {-1, 1, 0, 1, 0, 1}};
    auto& floats = mesh->vertices->lock()->data;
    std::copy(&vertices[0][0], &vertices[0][0] + 18, floats.begin());
    mesh->vertices->unlock();
    mesh->indices->lock()->data = {0, 1, 2};
    mesh->indices->unlock();
    auto p =
        testsupport::compiledPipeline(layout, testsupport::kColorVertexProgram, testsupport::kColorFragmentProgram);
    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(p.get());
        mesh->render(&g);
    });
    EXPECT_EQ(px.argbAt(5, 42), 0xFF00FF00u) << std::hex << px.argbAt(5, 42);  // bottom left
    EXPECT_EQ(px.argbAt(58, 5), 0xFF000000u);                                  // top right
    mesh->dispose();
}

}  // namespace
}  // namespace quonda::renderer
