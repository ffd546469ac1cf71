#pragma once

// The display tree over the recording fake: a started 1280 x 720 fake system, the
// application (whose root is the stage), the frame buffer the platform draws into, and a
// drawable that records how it is counted and drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Framebuffer.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/ManagedDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/Register.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/event/Event.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/GradColorShader2D.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/renderer/shader/SolidColorShader2DTint.h"
#include "quonda/renderer/shader/UVBitmapShader2D.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "quonda/renderer/shader/UVBitmapShader2DTint.h"
#include "quonda/text/FontShader2D.h"
#include "runtime/Function.h"
#include "support/HeadlessApp.h"

namespace quonda::display::test {

using Log = std::vector<std::string>;

// A drawable that logs its draws ("name a b c d tx ty" of the transform it got, and
// "blend" when the blend mode is not premultiplied alpha) and its create and destroy.
class ProbeDrawable final : public ManagedDisplayable {
public:
    ProbeDrawable(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

    bool ready = true;
    int creates = 0;
    int destroys = 0;
    rt::Ref<renderer::Matrix2D> lastTransform = rt::make<renderer::Matrix2D>();
    renderer::BlendMode* lastBlend = nullptr;
    rt::Ref<Rectangle2D> bounds = rt::make<Rectangle2D>(0, 0, 10, 10);

    bool canRender() override { return ready; }
    void render(platform::Framebuffer*, renderer::Matrix2D* transform, renderer::ColorMatrix*,
                renderer::BlendMode* blend) override {
        lastTransform->copy(transform);
        lastBlend = blend;
        if (log_) log_->push_back(name_);
    }
    rt::Ref<Rectangle2D> getBounds() override { return bounds; }
    void destroy() override { ++destroys; }
    void incRef(int32_t count = 1) override {
        if (refCount == 0) ++creates;
        ManagedDisplayable::incRef(count);
    }

private:
    std::string name_;
    Log* log_;
};

// The classes a drawn tree uses, registered once per process.
inline void registerDrawingClasses() {
    platform::registerClasses();
    platform::graphics4::registerClasses();
    event::registerClasses();
    quonda::registerClasses();
    display::registerClasses();
    renderer::registerClasses();
    renderer::shader::registerClasses();
}

// No shader bound and no shared 2D instance left from another test.
inline void forgetShaders() {
    using namespace renderer::shader;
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
}

class DisplayFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerDrawingClasses(); }
    void SetUp() override {
        platform::SystemOptions options;
        options.width = 1280;
        options.height = 720;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        app::Application::setInstance(nullptr);
        forgetShaders();
        // The first listener only remembers the frame buffer the platform draws into.
        platform::System::notifyOnFrames([this](std::span<platform::Framebuffer* const> fbs) { fb = fbs[0]; });
        platform::System::run(1);
        app = rt::make<app::Application>();
        gpu().calls.clear();
    }
    void TearDown() override {
        forgetShaders();
        ScissorSprite::currentScissor = nullptr;
        TransformedDisplayable::setTemp(nullptr);
        app = nullptr;
        testsupport::HeadlessApp::stop();
    }
    static platform::graphics4::FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }
    // The GPU calls that start with prefix, in order.
    static Log gpuCalls(const std::string& prefix) {
        Log out;
        for (const auto& c : gpu().calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    // The values the uniform of the pipeline bound last received.
    static std::vector<float> constant(const std::string& name) {
        return gpu().pipelines[renderer::shader::Shader::bound->pipeline->handle()].constants.at(name);
    }
    // The last sampler settings sent: "U V W MIN MAG MIP COMPARE".
    static std::string lastSampler() {
        for (auto it = gpu().calls.rbegin(); it != gpu().calls.rend(); ++it)
            if (it->rfind("setSampler ", 0) == 0) return it->substr(it->find(' ', 11) + 1);
        return "";
    }

    // Listens for the four attachment events on node, logging "name type".
    void listen(DisplayObject* node, const std::string& name) {
        for (const char* type : {event::Event::ADDED, event::Event::REMOVED, event::Event::ADDED_TO_STAGE,
                                 event::Event::REMOVED_FROM_STAGE}) {
            node->addEventListener(rt::String(type), rt::makeFunction(
                                                         [this, name, type](rt::Args) {
                                                             log.push_back(name + " " + type);
                                                             return rt::Dynamic();
                                                         },
                                                         1));
        }
    }

    rt::Ref<ProbeDrawable> probe(const std::string& name) { return rt::make<ProbeDrawable>(name, &log); }

    void drawRoot() { app->renderRoot(fb); }

    platform::Framebuffer* fb = nullptr;
    rt::Ref<app::Application> app;
    Log log;
};

}  // namespace quonda::display::test
