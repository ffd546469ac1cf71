// Drawing through the recording fake: what the text drawables send to the font shader.

#include <gtest/gtest.h>

#include "StageFixture.h"
#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/graphics4/FakeDevice.h"
#include "quonda/common/FontManager.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/text/FontShader2D.h"
#include "quonda/text/FormattedText.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/TextDisplayable.h"

namespace quonda::text {

using common::FontManager;

namespace {

using renderer::shader::Shader;
using text::FontShader2D;

// Draws straight into a framebuffer caught from one frame of the fake platform, then reads what
// the fake device recorded: draw calls, uploads and uniform values. The tests take a reference on
// a drawable before draw() and drop it when they are done.
class TextDrawTest : public test::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        forget();
        // Keeps the raw framebuffer pointer of the frame run below, so draw() can use it later,
        // outside a frame. The calls of that frame are cleared so that counts start with the test.
        platform::System::notifyOnFrames([this](std::span<platform::Framebuffer* const> fbs) { fb = fbs[0]; });
        platform::System::run(1);
        gpu().calls.clear();
    }
    void TearDown() override {
        // The statics let go of shaders and the index buffer before the base shuts the platform
        // down.
        forget();
        StageFixture::TearDown();
    }
    // These statics outlive an application. Kept over, they would hand the next test's device
    // pipelines and buffers made on the previous one.
    static void forget() {
        Shader::current = nullptr;
        Shader::bound = nullptr;
        FontShader2D::instance = nullptr;
        FontShader2D::wiggle_ct = -1;
        renderer::QuadRenderable::ibo = nullptr;
        renderer::QuadRenderable::ibo_count = 0;
    }
    static platform::graphics4::FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }
    static std::vector<float> constant(const std::string& name) {
        // Reads the pipeline of the bound shader, so it needs a draw first; at() throws for a name
        // that was not set.
        return gpu().pipelines[Shader::bound->pipeline->handle()].constants.at(name);
    }
    // The values a uniform received, in order, from the recorded calls.
    static std::vector<std::string> sent(const std::string& name) {
        std::vector<std::string> out;
        // The spaces around the name keep it from matching part of a longer one, and both are
        // skipped with it: a call ending in " wiggle 0 0.25" yields "0 0.25".
        for (const std::string& c : gpu().calls)
            if (c.rfind("setConstant ", 0) == 0 && c.find(" " + name + " ") != std::string::npos)
                out.push_back(c.substr(c.find(" " + name + " ") + name.size() + 2));
        return out;
    }
    void draw(display::Displayable* d) {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(fb);
        d->render(fb, matrix.get(), colors.get(), renderer::BlendMode::ALPHA().get());
    }

    platform::Framebuffer* fb = nullptr;
    rt::Ref<renderer::Matrix2D> matrix = rt::make<renderer::Matrix2D>();
    rt::Ref<renderer::ColorMatrix> colors = rt::make<renderer::ColorMatrix>();
};

TEST_F(TextDrawTest, PlainTextIsDrawnOpaqueInOneCall) {
    auto d = rt::make<TextDisplayable>(100, false, rt::String("ab"));
    // The alpha given is 0x80, yet the uniform's alpha must be 1.
    d->color = static_cast<int32_t>(0x80FF0000);
    d->incRef();
    draw(d.get());
    EXPECT_EQ(constant("color"), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(constant("wiggle")[1], 0);
    EXPECT_EQ(gpu().count("draw "), 1);
    // Released and shown again: the kept vertices are uploaded anew.
    d->decRef();
    d->incRef();
    gpu().calls.clear();
    draw(d.get());
    EXPECT_EQ(gpu().count("uploadVertices"), 1);
    d->decRef();
}

TEST_F(TextDrawTest, FormattedTextDrawsOneBatchPerColourAndShakeLevel) {
    auto t = rt::make<FormattedText>(rt::Dynamic(), 500, true, rt::String("a[color=ff0000]b[shake=2]c"));
    auto* d = dynamic_cast<FormattedTextDisplayable*>(t->displayable.get());
    d->incRef();
    draw(d);
    EXPECT_EQ(gpu().count("draw "), 3);
    const auto wiggles = sent("wiggle");
    ASSERT_FALSE(wiggles.empty());
    // Shake level 2 arrives as an amplitude of 2 * 0.125 = 0.25.
    EXPECT_NE(std::find_if(wiggles.begin(), wiggles.end(),
                           [](const std::string& v) { return v.find("0.25") != std::string::npos; }),
              wiggles.end());
    d->decRef();
}

TEST_F(TextDrawTest, FormattedTextDrawsOnceForEachFontColourAndShakeGroup) {
    auto big = test::letters(40, 30, 32);
    big->userData = rt::Dynamic(platform::Image::create(64, 32));
    FontManager::set("big", rt::Dynamic(big));
    // Draws follow distinct combinations, not runs: the third case has four runs in two colours
    // and so two draws, while in the last case each of the five letters differs from the others in
    // font, colour or shake.
    const std::pair<const char*, int> cases[] = {
        {"abc", 1},
        {"a[color=ff0000]b[/color]c", 2},
        // A style met again joins the batch of its first run.
        {"[color=ff0000]a[/color]b[color=ff0000]c[/color]d", 2},
        {"a[font=big]b[/font]c", 2},
        {"a[font=big]b[color=ff0000]c[shake=1]d[/shake][/color][/font][shake=1]e", 5},
    };
    for (const auto& [markup, groups] : cases) {
        auto t = rt::make<FormattedText>(rt::Dynamic(), 500, true, rt::String(markup));
        auto* d = dynamic_cast<FormattedTextDisplayable*>(t->displayable.get());
        d->incRef();
        gpu().calls.clear();
        draw(d);
        EXPECT_EQ(gpu().count("draw "), groups) << markup;
        d->decRef();
    }
}

}  // namespace
}  // namespace quonda::text
