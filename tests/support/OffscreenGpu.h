#pragma once

// Drawing on a GPU in tests: pipelines made from program texts, and a fixture that runs
// the real back end on the offscreen driver and reads each drawn frame back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"

namespace testsupport {

// Programs for a vertex of a two-float "pos" and a four-float "color", drawn in that colour.
inline constexpr const char* kColorVertexProgram = R"(#version 330
in vec2 pos;
in vec4 color;
out vec4 vColor;
void main() {
    vColor = color;
    gl_Position = vec4(pos, 0.0, 1.0);
})";

inline constexpr const char* kColorFragmentProgram = R"(#version 330
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

// The layout the colour programs read.
inline rt::Ref<platform::graphics4::VertexStructure> colorStructure() {
    auto s = rt::make<platform::graphics4::VertexStructure>();
    s->add(rt::String("pos"), platform::graphics4::VertexData::Float32_2X);
    s->add(rt::String("color"), platform::graphics4::VertexData::Float32_4X);
    return s;
}

// A compiled pipeline; colour and alpha blend alike with the factor codes given (by
// default the source replaces what is there).
inline rt::Ref<platform::graphics4::PipelineState> compiledPipeline(
    rt::Ref<platform::graphics4::VertexStructure> layout, const char* vertex, const char* fragment, int32_t source = 1,
    int32_t destination = 2) {
    auto p = rt::make<platform::graphics4::PipelineState>();
    p->inputLayout = std::move(layout);
    p->vertexShader = rt::make<platform::graphics4::VertexShader>(rt::String(vertex));
    p->fragmentShader = rt::make<platform::graphics4::FragmentShader>(rt::String(fragment));
    p->blendSource = p->alphaBlendSource = source;
    p->blendDestination = p->alphaBlendDestination = destination;
    p->compile();
    return p;
}

// Indices of `quads` quads of four vertices each, as two triangles 0 1 2 and 2 1 3.
inline rt::Ref<platform::graphics4::IndexBuffer> quadIndices(int quads) {
    auto ib = rt::make<platform::graphics4::IndexBuffer>(6 * quads);
    auto indices = ib->lock();
    for (int q = 0; q < quads; ++q) {
        const uint32_t v = 4u * static_cast<uint32_t>(q);
        const uint32_t six[] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
        std::copy(six, six + 6, indices->data.begin() + 6 * q);
    }
    ib->unlock();
    return ib;
}

// Draws quads of four whole vertices each (every float of a vertex in layout order) with
// the pipeline already set. The graphics holds the buffers until the draw is done.
inline void drawQuadList(platform::graphics4::Graphics& g,
                         const rt::Ref<platform::graphics4::VertexStructure>& structure,
                         const std::vector<float>& floats) {
    const int vertices = static_cast<int>(floats.size()) / (structure->byteSize() / 4);
    auto vb = rt::make<platform::graphics4::VertexBuffer>(vertices, structure);
    std::copy(floats.begin(), floats.end(), vb->lock()->data.begin());
    vb->unlock();
    auto ib = quadIndices(vertices / 4);
    g.setVertexBuffer(vb.get());
    g.setIndexBuffer(ib.get());
    g.drawIndexedVertices();
}

// A 64 x 48 window on the offscreen driver; drawFrame runs one frame and returns what it
// drew, read back before the frame is shown.
class OffscreenFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SystemOptions options;
        options.width = 64;
        options.height = 48;
        options.headless = true;
        options.framebuffer.verticalSync = false;
        testing::internal::CaptureStdout();
        platform::System::start(options);
        testing::internal::GetCapturedStdout();
        // One listener serves every frame of the test.
        platform::System::notifyOnFrames([this](std::span<platform::Framebuffer* const> fbs) {
            platform::graphics4::Graphics& g = fbs[0]->g4();
            g.begin();
            draw_(g);
            frame_ = fbs[0]->readPixels();
            g.end();
        });
    }
    void TearDown() override { platform::System::shutdown(); }

    platform::Pixels drawFrame(std::function<void(platform::graphics4::Graphics&)> draw) {
        draw_ = std::move(draw);
        EXPECT_EQ(platform::System::run(1), 1);
        return frame_;
    }

private:
    std::function<void(platform::graphics4::Graphics&)> draw_;
    platform::Pixels frame_;
};

}  // namespace testsupport
