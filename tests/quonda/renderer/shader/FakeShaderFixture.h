#pragma once

// Shaders over the recording fake: a started fake system with its programs made, no shader
// bound and no shared 2D instance left from another test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/display/Register.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "quonda/renderer/shader/GradColorShader2D.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/renderer/shader/SolidColorShader2DTint.h"
#include "quonda/renderer/shader/UVBitmapShader2D.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "quonda/renderer/shader/UVBitmapShader2DTint.h"
#include "quonda/text/FontShader2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader::test {

class FakeShaderFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::registerClasses();
        platform::graphics4::registerClasses();
        quonda::registerClasses();
        display::registerClasses();
        renderer::registerClasses();
        shader::registerClasses();
        // The font shader lives with the text, which registers it in the game.
        rt::registerClass<text::FontShader2D>();
    }
    void SetUp() override {
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        gpu().calls.clear();  // the start linked the registry's programs
        forgetShaders();
        Shader::count = 0;
        g = rt::make<platform::graphics4::Graphics>();
    }
    void TearDown() override {
        forgetShaders();
        platform::System::shutdown();
    }
    static void forgetShaders() {
        Shader::current = nullptr;
        Shader::bound = nullptr;
        SolidColorShader2D::instance = nullptr;
        SolidColorShader2DAlpha::instance = nullptr;
        SolidColorShader2DTint::instance = nullptr;
        GradColorShader2D::instance = nullptr;
        BitmapShader2D::instance = nullptr;
        UVBitmapShader2D::instance = nullptr;
        UVBitmapShader2DAlpha::instance = nullptr;
        UVBitmapShader2DTint::instance = nullptr;
        text::FontShader2D::instance = nullptr;
        BitmapShader2D::linearDefault = true;
        text::FontShader2D::wiggle_ct = -1.0;
    }

    static platform::graphics4::FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }
    // The fake's record of the pipeline bound last, and the values a uniform of it got.
    static const platform::graphics4::FakeDevice::Pipeline& gpuPipeline() {
        return gpu().pipelines[Shader::bound->pipeline->handle()];
    }
    static std::vector<float> constant(const std::string& name) { return gpuPipeline().constants.at(name); }

    rt::Ref<platform::graphics4::Graphics> g;
};

}  // namespace quonda::renderer::shader::test
