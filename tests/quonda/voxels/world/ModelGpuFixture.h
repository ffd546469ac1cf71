/*
 * Gives drawing tests a platform whose graphics calls are recorded for inspection instead of
 * reaching a GPU. Classes are registered once per suite; after that each test starts its own
 * system on the fake backend, empties the call record and makes a Graphics, and teardown shuts the
 * system down. Shader::current and Shader::bound are static, so they are cleared on both sides of
 * a test to keep one test's shader out of the next. A test binds a shader, draws, and then reads
 * the calls, draws and pipelines of the device.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "platform/graphics4/VertexShader.h"
#include "quonda/common/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/Register.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/Register.h"

namespace quonda::voxels::world::test {

// Models over the recording fake: a started fake system, no shader bound.
class ModelGpuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::registerClasses();
        platform::graphics4::registerClasses();
        common::registerClasses();
        quonda::renderer::registerClasses();
        quonda::renderer::shader::registerClasses();
        registerClasses();
        animation::registerClasses();
    }
    void SetUp() override {
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        // Drops anything recorded during the start, so that counts in a test cover its own calls
        // only.
        gpu().calls.clear();
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        g = rt::make<platform::graphics4::Graphics>();
    }
    void TearDown() override {
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        platform::System::shutdown();
    }
    // A shader in the static object layout that tests depth (which culls clockwise faces).
    static rt::Ref<quonda::renderer::shader::Shader> objectShader() {
        return rt::make<quonda::renderer::shader::Shader>(
            rt::make<platform::graphics4::VertexShader>(rt::String("v")),
            rt::make<platform::graphics4::FragmentShader>(rt::String("f")), ObjectRenderable::getFormat(false), 5);
    }
    // Binds a new object shader, so that draws reach the fake's record.
    rt::Ref<quonda::renderer::shader::Shader> bindObjectShader() {
        auto s = objectShader();
        s->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
        return s;
    }
    // Looks the backend up on each call, since every test starts a new system; it needs one that
    // is running.
    static platform::graphics4::FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }

    rt::Ref<platform::graphics4::Graphics> g;
};

}  // namespace quonda::voxels::world::test
