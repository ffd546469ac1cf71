// The graphics interface on the real back end (offscreen driver, software rasteriser):
// buffers, programs, blending and float textures as the GPU sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/ScriptException.h"
#include "support/OffscreenGpu.h"

namespace platform::graphics4 {
namespace {

constexpr const char* kPositionVertex = R"(#version 330
in vec2 pos;
void main() { gl_Position = vec4(pos, 0.0, 1.0); })";

// Texel 5 of row 1 of a float texture, as a colour.
constexpr const char* kTexelFragment = R"(#version 330
uniform sampler2D tex;
out vec4 fragColor;
void main() { fragColor = texelFetch(tex, ivec2(5, 1), 0); })";

class Graphics4GlTest : public testsupport::OffscreenFrameTest {
protected:
    // Quad q of a two-float position structure, corners in the order the engine writes.
    static void writeQuad(float* f, float x1, float y1, float x2, float y2) {
        const float corners[] = {x1, y1, x2, y1, x1, y2, x2, y2};
        std::memcpy(f, corners, sizeof corners);
    }

    static rt::Ref<IndexBuffer> quadIndices(int quads) {
        auto ib = rt::make<IndexBuffer>(6 * quads);
        auto a = ib->lock();
        for (int q = 0; q < quads; ++q) {
            const uint32_t v = 4u * static_cast<uint32_t>(q);
            const uint32_t six[] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
            std::copy(six, six + 6, a->data.begin() + 6 * q);
        }
        ib->unlock();
        return ib;
    }
};

TEST_F(Graphics4GlTest, IndexedQuadsDrawWithTheirAttributesAndBlend) {
    auto layout = testsupport::colorStructure();
    // Additive, so the clear colour shows what blending did.
    auto p = testsupport::compiledPipeline(layout, testsupport::kColorVertexProgram, testsupport::kColorFragmentProgram,
                                           1, 1);

    // Quad 0 (red) covers the left half, quad 1 (green) the bottom-right quarter.
    auto vb = rt::make<VertexBuffer>(8, layout);
    auto floats = vb->lock();
    const float quads[2][8] = {{-1, -1, 0, 1, 1, 0, 0, 1}, {0, -1, 1, 0, 0, 1, 0, 1}};
    for (int q = 0; q < 2; ++q) {
        float pos[8];
        writeQuad(pos, quads[q][0], quads[q][1], quads[q][2], quads[q][3]);
        for (int k = 0; k < 4; ++k) {
            float* v = floats->data.data() + (4 * q + k) * 6;
            v[0] = pos[2 * k];
            v[1] = pos[2 * k + 1];
            std::copy(quads[q] + 4, quads[q] + 8, v + 2);
        }
    }
    vb->unlock();
    auto ib = quadIndices(2);

    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000040u);
        g.setPipeline(p.get());
        g.setVertexBuffer(vb.get());
        g.setIndexBuffer(ib.get());
        g.drawIndexedVertices(0, 12);
    });
    EXPECT_EQ(px.argbAt(16, 12), 0xFFFF0040u) << std::hex << px.argbAt(16, 12);  // top left
    EXPECT_EQ(px.argbAt(16, 36), 0xFFFF0040u);                                   // bottom left
    EXPECT_EQ(px.argbAt(48, 36), 0xFF00FF40u) << std::hex << px.argbAt(48, 36);  // bottom right
    EXPECT_EQ(px.argbAt(48, 12), 0xFF000040u) << std::hex << px.argbAt(48, 12);  // untouched

    // A range of the index buffer draws only its quads.
    px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(p.get());
        g.setVertexBuffer(vb.get());
        g.setIndexBuffer(ib.get());
        g.drawIndexedVertices(6, 6);
    });
    EXPECT_EQ(px.argbAt(16, 36), 0xFF000000u);
    EXPECT_EQ(px.argbAt(48, 36), 0xFF00FF00u);
}

TEST_F(Graphics4GlTest, FloatTextureWithoutMipmapsIsReadExactly) {
    // Without GL_TEXTURE_MAX_LEVEL 0 the texture would be incomplete and read as black.
    auto image = Image::create(32, 2, TextureFormat::RGBA128, Usage::DynamicUsage);
    std::span<uint8_t> bytes = image->lock();
    const float texel[4] = {0.2f, 0.4f, 0.8f, 1.0f};
    std::memcpy(bytes.data() + 512 + 5 * 16, texel, sizeof texel);
    image->unlock();

    auto layout = rt::make<VertexStructure>();
    layout->add(rt::String("pos"), VertexData::Float32_2X);
    auto p = testsupport::compiledPipeline(layout, kPositionVertex, kTexelFragment);
    auto vb = rt::make<VertexBuffer>(4, layout);
    writeQuad(vb->lock()->data.data(), -1, -1, 1, 1);
    vb->unlock();
    auto ib = quadIndices(1);

    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(p.get());
        g.setTexture(0, image.get());
        g.setVertexBuffer(vb.get());
        g.setIndexBuffer(ib.get());
        g.drawIndexedVertices();
    });
    EXPECT_EQ(px.argbAt(32, 24), 0xFF3366CCu) << std::hex << px.argbAt(32, 24);
}

TEST_F(Graphics4GlTest, ProgramErrorsAreScriptErrorsWithTheDriverMessage) {
    auto layout = rt::make<VertexStructure>();
    layout->add(rt::String("pos"), VertexData::Float32_2X);
    auto p = rt::make<PipelineState>();
    p->inputLayout = layout;
    p->vertexShader = rt::make<VertexShader>(rt::String(kPositionVertex));
    p->fragmentShader = rt::make<FragmentShader>(rt::String("#version 330\nvoid main() { nonsense; }"));
    try {
        p->compile();
        ADD_FAILURE() << "a broken program compiled";
    } catch (const rt::ScriptException& e) {
        EXPECT_NE(std::string(e.what()).find("fragment program does not compile"), std::string::npos) << e.what();
    }
    EXPECT_EQ(p->handle(), 0u);
}

}  // namespace
}  // namespace platform::graphics4
