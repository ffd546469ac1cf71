#pragma once

// Drawing on a GPU in tests: pipelines made from program texts, and a fixture that runs
// the real back end on the offscreen driver and reads each drawn frame back.

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "platform/Framebuffer.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/PipelineState.h"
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
