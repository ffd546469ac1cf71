// The graphics interface on the real back end (offscreen driver, software rasteriser):
// buffers, programs, blending and float textures as the GPU sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <epoxy/gl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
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

    static rt::Ref<IndexBuffer> quadIndices(int quads) { return testsupport::quadIndices(quads); }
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

// Making and filling another image between binding one and drawing leaves the bound one in
// place: images uploaded mid-frame (text, icons) must not replace what a program samples.
TEST_F(Graphics4GlTest, AnImageMadeAfterBindingLeavesTheBoundOne) {
    auto floatImage = [](float red) {
        auto image = Image::create(32, 2, TextureFormat::RGBA128, Usage::DynamicUsage);
        std::span<uint8_t> bytes = image->lock();
        const float texel[4] = {red, 0.4f, 0.8f, 1.0f};
        std::memcpy(bytes.data() + 512 + 5 * 16, texel, sizeof texel);
        image->unlock();
        return image;
    };
    auto bound = floatImage(0.2f);
    auto layout = rt::make<VertexStructure>();
    layout->add(rt::String("pos"), VertexData::Float32_2X);
    auto p = testsupport::compiledPipeline(layout, kPositionVertex, kTexelFragment);
    auto vb = rt::make<VertexBuffer>(4, layout);
    writeQuad(vb->lock()->data.data(), -1, -1, 1, 1);
    vb->unlock();
    auto ib = quadIndices(1);

    rt::Ref<Image> later;
    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setPipeline(p.get());
        g.setTexture(0, bound.get());
        later = floatImage(1.0f);
        g.setVertexBuffer(vb.get());
        g.setIndexBuffer(ib.get());
        g.drawIndexedVertices();
    });
    EXPECT_EQ(px.argbAt(32, 24), 0xFF3366CCu) << std::hex << px.argbAt(32, 24);
}

// A target given another's depth for a pass and then none draws without a depth again.
TEST_F(Graphics4GlTest, ADepthSharedForAWhileIsDroppedAgain) {
    auto colour = Image::createRenderTarget(16, 8);
    auto depth = Image::createRenderTarget(16, 8, TextureFormat::RGBA32, platform::DepthStencilFormat::Depth24);
    std::vector<GLint> attached;
    drawFrame([&](Graphics&) {
        const auto depthOf = [&] {
            auto g = colour->get_g4();
            g->begin();
            GLint type = -1;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            g->end();
            attached.push_back(type);
        };
        depthOf();
        colour->setDepthStencilFrom(depth.get());
        depthOf();
        colour->setDepthStencilFrom(nullptr);
        depthOf();
    });
    EXPECT_EQ(attached, (std::vector<GLint>{GL_NONE, GL_TEXTURE, GL_NONE}));
}

// The device counts what lives on the GPU: each texture and target once, with its mipmap
// levels and a target's own depth in its bytes, until it is released.
TEST_F(Graphics4GlTest, LiveTexturesAndTheirBytesAreCounted) {
    const int32_t textures = Device::textureCount();
    const int64_t bytes = Device::graphicsBytes();
    auto plain = Image::create(4, 4);
    plain->generateMipmaps(2);
    plain->texture();  // 4x4, 2x2 and 1x1 texels of 4 bytes
    auto target = Image::createRenderTarget(8, 8, TextureFormat::RGBA64, platform::DepthStencilFormat::Depth24);
    target->texture();  // 8 bytes a texel, and 4 of depth
    EXPECT_EQ(Device::textureCount(), textures + 2);
    EXPECT_EQ(Device::graphicsBytes(), bytes + (16 + 4 + 1) * 4 + 64 * (8 + 4));
    auto buffer = rt::make<VertexBuffer>(10, testsupport::colorStructure());
    buffer->unlock();  // 10 vertices of 6 floats
    EXPECT_EQ(Device::graphicsBytes(), bytes + (16 + 4 + 1) * 4 + 64 * (8 + 4) + 10 * 6 * 4);
    buffer->delete_();
    plain->unload();
    target->unload();
    EXPECT_EQ(Device::textureCount(), textures);
    EXPECT_EQ(Device::graphicsBytes(), bytes);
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

// A full-window quad drawn in a uniform colour, with the state the test sets on it.
constexpr const char* kUniformFragment = R"(#version 330
uniform vec4 tint;
uniform float weights[3];
uniform int flag;
out vec4 fragColor;
void main() {
    // Blue shows the missing fourth component read as 0; red and green the set ones.
    fragColor = vec4(tint.x + weights[2], tint.y, tint.w == 0.0 ? 1.0 : 0.0, flag == 2 ? 1.0 : 0.5);
})";

class PipelineStateGlTest : public Graphics4GlTest {
protected:
    void SetUp() override {
        Graphics4GlTest::SetUp();
        layout_ = rt::make<VertexStructure>();
        layout_->add(rt::String("pos"), VertexData::Float32_2X);
        quad_ = rt::make<VertexBuffer>(4, layout_);
        writeQuad(quad_->lock()->data.data(), -1, -1, 1, 1);
        quad_->unlock();
        indices_ = quadIndices(1);
    }

    rt::Ref<PipelineState> pipeline(const char* fragment, const std::function<void(PipelineState&)>& setUp = {}) {
        auto p = rt::make<PipelineState>();
        p->inputLayout = layout_;
        p->vertexShader = rt::make<VertexShader>(rt::String(kPositionVertex));
        p->fragmentShader = rt::make<FragmentShader>(rt::String(fragment));
        if (setUp) setUp(*p);
        p->compile();
        return p;
    }

    void drawQuad(Graphics& g, PipelineState* p, rt::Ref<IndexBuffer> indices = nullptr) {
        g.setPipeline(p);
        g.setVertexBuffer(quad_.get());
        g.setIndexBuffer(indices ? indices.get() : indices_.get());
        g.drawIndexedVertices();
    }

    rt::Ref<VertexStructure> layout_;
    rt::Ref<VertexBuffer> quad_;
    rt::Ref<IndexBuffer> indices_;
};

TEST_F(PipelineStateGlTest, UniformsAreWrittenAsDeclared) {
    auto p = pipeline(kUniformFragment);
    auto tint = p->getConstantLocation(rt::String("tint"));
    auto weights = p->getConstantLocation(rt::String("weights"));
    auto flag = p->getConstantLocation(rt::String("flag"));
    EXPECT_TRUE(tint->declared());
    EXPECT_EQ(weights->slot().size, 3);
    EXPECT_FALSE(p->getConstantLocation(rt::String("absent"))->declared());
    auto five = rt::make<rt::Float32Array>(5);
    five->data = {0.0f, 0.0f, 0.5f, 9.0f, 9.0f};  // the extras must be dropped, not read on

    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setFloat3(tint.get(), 0.25, 1.0, 7.0);  // a vec4 set with three floats
        g.setFloats(weights.get(), five.get());
        g.setFloat(flag.get(), 2.0);  // an int set as a float still arrives
        g.setFloat(p->getConstantLocation(rt::String("absent")).get(), 1.0);
        drawQuad(g, p.get());
    });
    EXPECT_EQ(px.argbAt(32, 24), 0xFFBFFFFFu) << std::hex << px.argbAt(32, 24);

    auto one = rt::make<rt::Float32Array>(1);  // shorter than the array: the rest is 0
    px = drawFrame([&](Graphics& g) {
        g.clear(0xFF000000u);
        g.setFloat4(tint.get(), 0.0, 0.0, 0.0, 1.0);
        g.setFloats(weights.get(), one.get());
        g.setInt(flag.get(), 1);
        drawQuad(g, p.get());
    });
    EXPECT_EQ(px.argbAt(32, 24), 0x80000000u) << std::hex << px.argbAt(32, 24);
}

constexpr const char* kWhiteFragment = R"(#version 330
out vec4 fragColor;
void main() { fragColor = vec4(1.0); })";

TEST_F(PipelineStateGlTest, StencilActionsOnTheLowestAndHighestValue) {
    // Code, then the value it leaves from 0 and from 255 (reference 1).
    const int expected[8][3] = {{0, 0, 255}, {1, 0, 0},     {2, 1, 1},   {3, 1, 0},
                                {4, 1, 255}, {5, 255, 254}, {6, 0, 254}, {7, 255, 0}};
    for (const auto& row : expected) {
        for (int from = 0; from < 2; ++from) {
            auto write = pipeline(kWhiteFragment, [&](PipelineState& s) {
                s.stencilFrontBothPass = s.stencilBackBothPass = row[0];
                s.stencilReferenceValue = 1;
                s.colorWriteMasksRed.fill(false);
                s.colorWriteMasksGreen.fill(false);
                s.colorWriteMasksBlue.fill(false);
            });
            auto check = pipeline(kWhiteFragment, [&](PipelineState& s) {
                s.stencilFrontMode = s.stencilBackMode = 2;  // equal
                s.stencilReferenceValue = row[1 + from];
            });
            Pixels px = drawFrame([&](Graphics& g) {
                g.clear(0xFF000000u, std::nullopt, from == 0 ? 0 : 255);
                drawQuad(g, write.get());
                drawQuad(g, check.get());
            });
            EXPECT_EQ(px.argbAt(32, 24), 0xFFFFFFFFu) << "code " << row[0] << " from " << (from == 0 ? 0 : 255);
        }
    }
}

TEST_F(PipelineStateGlTest, ColourMasksScissorAndCulling) {
    auto masked = pipeline(kWhiteFragment, [](PipelineState& s) {
        s.colorWriteMasksGreen.fill(false);
        s.colorWriteMasksAlpha.fill(false);
    });
    Pixels px = drawFrame([&](Graphics& g) {
        g.clear(0x40000000u);
        g.scissor(8, 4, 16, 10);  // rows from the top of the window
        drawQuad(g, masked.get());
        g.disableScissor();
    });
    EXPECT_EQ(px.argbAt(8, 4), 0x40FF00FFu) << std::hex << px.argbAt(8, 4);
    EXPECT_EQ(px.argbAt(23, 13), 0x40FF00FFu);
    for (auto [x, y] : {std::pair{7, 4}, {8, 3}, {24, 13}, {23, 14}})
        EXPECT_EQ(px.argbAt(x, y), 0x40000000u) << x << "," << y;

    // The quad's corners (-1,-1), (1,-1), (-1,1), (1,1): triangle 0 1 2 turns
    // counter-clockwise on the window, 0 2 1 clockwise. Cull 0 drops the clockwise one.
    auto ib = rt::make<IndexBuffer>(6);
    auto a = ib->lock();
    const uint32_t six[] = {0, 1, 2, 1, 2, 3};  // left-bottom half CCW, right-top half CW
    std::copy(six, six + 6, a->data.begin());
    ib->unlock();
    const std::pair<int32_t, uint32_t> cases[] = {{0, 0xFF000000u}, {1, 0xFFFFFFFFu}, {2, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        // Named apart, since a lambda does not take a structured binding with every compiler.
        const int32_t cull = c.first;
        const uint32_t topRight = c.second;
        auto p = pipeline(kWhiteFragment, [&](PipelineState& s) { s.cullMode = cull; });
        px = drawFrame([&](Graphics& g) {
            g.clear(0xFF000000u);
            drawQuad(g, p.get(), ib);
        });
        EXPECT_EQ(px.argbAt(56, 8), topRight) << "cull " << cull;
        EXPECT_EQ(px.argbAt(8, 40), cull == 1 ? 0xFF000000u : 0xFFFFFFFFu) << "cull " << cull;
    }
}

// A count gives the samples that passed every test: the depth before the program, the
// stencil and the scissor; and it waits for the draws it counts.
TEST_F(PipelineStateGlTest, SampleCountsGiveTheSamplesThatPassedTheirTests) {
    auto less = pipeline(kWhiteFragment, [](PipelineState& s) { s.depthMode = 4; });
    auto stencilled = pipeline(kWhiteFragment, [](PipelineState& s) {
        s.stencilFrontMode = s.stencilBackMode = 2;  // equal to 1
        s.stencilReferenceValue = 1;
    });
    struct Case {
        const char* name;
        double depth;  // cleared to; the quad lies at 0.5
        int stencil;
        bool scissored;  // to 8 x 4 pixels
        PipelineState* p;
        int64_t passed;
    };
    const Case cases[] = {{"in front", 1.0, 0, false, less.get(), 64 * 48},
                          {"behind", 0.25, 0, false, less.get(), 0},
                          {"stencil kept", 1.0, 1, false, stencilled.get(), 64 * 48},
                          {"stencil failing", 1.0, 0, false, stencilled.get(), 0},
                          {"scissored", 1.0, 0, true, less.get(), 8 * 4}};
    for (const Case& c : cases) {
        int64_t passed = -2;
        drawFrame([&](Graphics& g) {
            g.clear(0xFF000000u, c.depth, c.stencil);
            if (c.scissored) g.scissor(10, 10, 8, 4);
            g.beginSampleCount();
            drawQuad(g, c.p);
            passed = g.endSampleCount();
            g.disableScissor();
        });
        EXPECT_EQ(passed, c.passed) << c.name;
    }
    // Nothing drawn passes nothing; an end without a begin cannot tell.
    drawFrame([&](Graphics& g) {
        g.beginSampleCount();
        EXPECT_EQ(g.endSampleCount(), 0);
        EXPECT_EQ(g.endSampleCount(), -1);
    });
}

// A render target's depth reads back in rows from the top, as the scissor counts them; a
// target without depth, and the window, read nothing.
TEST_F(PipelineStateGlTest, DepthReadsBackInRowsFromTheTop) {
    auto depth = Image::createRenderTarget(64, 48, TextureFormat::DEPTH16);
    auto colour = Image::createRenderTarget(64, 48);
    auto always = pipeline(kWhiteFragment, [](PipelineState& s) {
        s.depthMode = 0;
        s.depthWrite = true;
    });
    std::vector<uint16_t> read, none, window = {1};
    drawFrame([&](Graphics& w) {
        EXPECT_FALSE(w.readDepth(window));
        auto g = depth->get_g4();
        g->begin();
        g->clear(std::nullopt, 1.0, std::nullopt);
        g->scissor(4, 2, 8, 3);  // rows 2 to 4 from the top
        drawQuad(*g, always.get());
        g->disableScissor();
        EXPECT_TRUE(g->readDepth(read));
        g->end();
        auto c = colour->get_g4();
        c->begin();
        EXPECT_FALSE(c->readDepth(none));
        c->end();
    });
    ASSERT_EQ(read.size(), size_t(64 * 48));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(window.empty());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool drawn = x >= 4 && x < 12 && y >= 2 && y < 5;
            EXPECT_EQ(read[size_t(y * 64 + x)], drawn ? 32768 : 65535) << x << "," << y;
        }
}

constexpr const char* kTintFragment = R"(#version 330
uniform vec4 tint;
out vec4 fragColor;
void main() { fragColor = tint; })";

// The texel under the fragment, scaled.
constexpr const char* kCopyFragment = R"(#version 330
uniform sampler2D tex;
uniform float scale;
out vec4 fragColor;
void main() { fragColor = texture(tex, gl_FragCoord.xy / vec2(64.0, 48.0)) * scale; })";

TEST_F(PipelineStateGlTest, RenderTargetsKeepWhatIsDrawnIntoThem) {
    auto bytes = Image::createRenderTarget(64, 48);
    auto floats = Image::createRenderTarget(64, 48, TextureFormat::RGBA128);
    auto tint = pipeline(kTintFragment);
    auto copy = pipeline(kCopyFragment);
    auto tintAt = tint->getConstantLocation(rt::String("tint"));
    auto scale = copy->getConstantLocation(rt::String("scale"));
    auto fill = [&](Image& target, double r, double g, double b) {
        auto tg = target.get_g4();
        tg->begin();
        tg->clear(0xFF000000u);
        tg->setFloat4(tintAt.get(), r, g, b, 1.0);
        drawQuad(*tg, tint.get());
        tg->end();
    };
    auto show = [&](Graphics& g, Image& target, double factor) {
        g.setTexture(0, &target);
        g.setFloat(scale.get(), factor);
        drawQuad(g, copy.get());
    };
    Pixels px = drawFrame([&](Graphics& g) {
        fill(*bytes, 0.2, 0.4, 0.6);
        g.clear(0xFF000000u);  // the window is drawn again after the pass
        show(g, *bytes, 1.0);
    });
    EXPECT_EQ(px.argbAt(5, 40), 0xFF336699u) << std::hex << px.argbAt(5, 40);

    // A float target keeps values above 1.
    px = drawFrame([&](Graphics& g) {
        fill(*floats, 2.0, 0.0, 0.0);
        show(g, *floats, 0.25);
    });
    EXPECT_EQ(px.argbAt(60, 2) & 0x00FFFFFFu, 0x800000u) << std::hex << px.argbAt(60, 2);
}

}  // namespace
}  // namespace platform::graphics4
