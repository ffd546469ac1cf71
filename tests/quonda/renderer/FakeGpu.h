#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/Register.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/Values.h"
#include "support/OffscreenGpu.h"

namespace quonda::renderer::test {

// Runs each test on the recording fake's GPU. The quad batch's class-wide buffers belong
// to one system run, so each test starts without them.
class FakeGpuTest : public ::testing::Test {
public:
    static platform::graphics4::FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }

    // A structure of the given float counts per element.
    static rt::Ref<platform::graphics4::VertexStructure> floats(std::vector<int> perElement) {
        auto s = rt::make<platform::graphics4::VertexStructure>();
        for (size_t i = 0; i < perElement.size(); ++i)
            s->add(rt::String("e" + std::to_string(i)),
                   static_cast<platform::graphics4::VertexData>(perElement[i] - 1));
        return s;
    }

    // A pipeline the fake compiles, so that draws reach its record.
    static rt::Ref<platform::graphics4::PipelineState> compiledPipeline(std::vector<int> layout) {
        return testsupport::compiledPipeline(floats(std::move(layout)), "v", "f");
    }

protected:
    static void SetUpTestSuite() {
        platform::graphics4::registerClasses();
        registerClasses();
    }
    void SetUp() override {
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        resetSharedQuads();
    }
    void TearDown() override {
        resetSharedQuads();
        platform::System::shutdown();
    }

    static void resetSharedQuads() {
        if (QuadRenderable::SCREEN_QUAD) QuadRenderable::SCREEN_QUAD->dispose();
        QuadRenderable::SCREEN_QUAD = nullptr;
        QuadRenderable::ibo = nullptr;
        QuadRenderable::ibo_count = -1;
    }
};

}  // namespace quonda::renderer::test
