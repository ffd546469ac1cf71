// The font shader over the recording fake: the per-frame wiggle phase, the colour with
// and without alpha, and the font's page sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "FakeShaderFixture.h"
#include "platform/FakeBackend.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Shaders.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/Register.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/common/Font.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "quonda/text/FontShader2D.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::renderer::shader {

using app::Application;
using text::FontShader2D;

namespace {

using platform::graphics4::FakeDevice;
using platform::graphics4::Graphics;
using testsupport::expectScriptError;

// Adds an application to the fake graphics setup, because the shader's wiggle phase advances with
// the application's frame events.
class FontShader2DTest : public test::FakeShaderFixture {
protected:
    void SetUp() override {
        FakeShaderFixture::SetUp();
        // Drops any application left in the static slot before making a new one. The tests rely on
        // the new one being where get hooks its listener.
        Application::setInstance(nullptr);
        app = rt::make<Application>();
        transform = rt::make<renderer::Matrix2D>();
        colors = rt::make<ColorMatrix>();
    }
    void TearDown() override {
        Application::setInstance(nullptr);
        // Lets go of the application while the fake system is still running; the base shuts it
        // down next.
        app = nullptr;
        FakeShaderFixture::TearDown();
    }

    // The result is a raw pointer to the shared instance, which the static keeps alive.
    FontShader2D* get() { return FontShader2D::get(g.get(), transform.get(), colors.get(), BlendMode::ALPHA().get()); }
    // The temporary event lives to the end of the statement, so the raw pointer stays valid during
    // the dispatch.
    void frame(double value) { app->dispatchEvent(rt::make<event::FloatEvent>(rt::String("enterFrame"), value).get()); }

    // Builds a font without glyphs from the smallest description. The page is a Dynamic so that a
    // test can also pass something that isn't an image.
    static rt::Ref<common::Font> font(bool smooth, rt::Dynamic page) {
        auto f = rt::make<common::Font>(
            platform::Xml::parse(rt::String("<font><info size='16'/><common lineHeight='20'/><pages><page "
                                            "file='p.png'/></pages><chars/></font>"))
                ->firstElement(),
            rt::String(""));
        // Set after construction, so these values are the ones setFont sees.
        f->smooth = smooth;
        f->userData = std::move(page);
        return f;
    }

    rt::Ref<Application> app;
    rt::Ref<renderer::Matrix2D> transform;
    rt::Ref<ColorMatrix> colors;
};

TEST_F(FontShader2DTest, TheFirstGetHooksTheFramePhaseOnce) {
    frame(1);
    EXPECT_EQ(FontShader2D::wiggle_ct, -1.0);  // nothing hooked before the first get
    get();
    // The phase leaves its initial -1 for 0 at the first get, and the listener is added then.
    EXPECT_EQ(FontShader2D::wiggle_ct, 0.0);
    get();
    frame(1);
    // A frame adds its value divided by 1.5, so 1 gives 2/3. A second listener would have made it
    // 4/3.
    EXPECT_NEAR(FontShader2D::wiggle_ct, 2.0 / 3.0, 1e-12);  // one listener, not two
    frame(2);
    // 2/3 + 2/1.5 = 2.
    EXPECT_NEAR(FontShader2D::wiggle_ct, 2.0, 1e-12);

    // Every get resets the amplitude, bound or not; setWiggle sets it.
    FontShader2D::instance->setWiggle(g.get(), 3);
    get();
    // The uniform holds the phase, then the amplitude, which get has put back from 3 to 0.
    EXPECT_EQ(constant("wiggle"), (std::vector<float>{2.0f, 0.0f}));
    FontShader2D::instance->setWiggle(g.get(), 3);
    EXPECT_EQ(constant("wiggle"), (std::vector<float>{2.0f, 3.0f}));

    // After a day of frames the phase still goes up finely: reduced to one turn.
    FontShader2D::wiggle_ct = 50.0 / 1.5 * 86400 + 0.25;
    get();
    EXPECT_EQ(constant("wiggle")[0], static_cast<float>(std::fmod(FontShader2D::wiggle_ct, 2 * std::numbers::pi)));
    EXPECT_EQ(FontShader2D::wiggle_ct, 50.0 / 1.5 * 86400 + 0.25);  // the static keeps its value

    Application::setInstance(nullptr);
    // At -1 the next get hooks again, and that needs an application.
    FontShader2D::wiggle_ct = -1;
    expectScriptError([&] { get(); }, "Null Object Reference");
}

TEST_F(FontShader2DTest, ColourAndFont) {
    auto* s = get();
    s->setColor(g.get(), 0x00336699, false);
    // 0x33, 0x66 and 0x99 over 255 are 0.2, 0.4 and 0.6. With false the zero alpha byte is ignored
    // and 1 is sent.
    EXPECT_EQ(constant("color"), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f}));
    s->setColor(g.get(), 0x00336699);
    // By default the alpha counts, and multiplying by 0 clears all four components.
    EXPECT_EQ(constant("color"), (std::vector<float>{0, 0, 0, 0}));
    rt::callFunction(
        rt::Dynamic(FontShader2D::instance), rt::Dynamic("setColor"),
        rt::Args(std::vector<rt::Dynamic>{rt::Dynamic(g), rt::Dynamic(0x00336699), rt::Dynamic()}.data(), 3));
    EXPECT_EQ(constant("color"), (std::vector<float>{0, 0, 0, 0}));  // null keeps the alpha

    auto page = platform::Image::create(8, 8);
    const std::string tex = std::to_string(page->texture());
    gpu().calls.clear();
    s->setFont(g.get(), font(true, rt::Dynamic(page)).get());
    s->setFont(g.get(), font(false, rt::Dynamic(page)).get());
    s->setFont(g.get(), font(true, rt::Dynamic(rt::String("not an image"))).get());
    std::vector<std::string> sent;
    // Cuts the second word, the unit's handle, from each recorded call: "setTexture 3 7" becomes
    // "setTexture 7". This needs at least two spaces in a call; with fewer, substr would throw.
    for (const std::string& c : gpu().calls)
        sent.push_back(c.substr(0, c.find(' ')) + c.substr(c.find(' ', c.find(' ') + 1)));
    // A smooth font sends 1 1 2 for minifying, magnifying and mipmaps, a plain one 0 0 0. A page
    // that isn't an image binds texture 0 but still sends its sampler settings.
    EXPECT_EQ(sent, (std::vector<std::string>{"setTexture " + tex, "setSampler 2 2 2 1 1 2 0", "setTexture " + tex,
                                              "setSampler 2 2 2 0 0 0 0", "setTexture 0", "setSampler 2 2 2 1 1 2 0"}));
    expectScriptError([&] { s->setFont(g.get(), nullptr); }, "Null Object Reference");
    // One shared layout object, so both shaders take the same vertex buffers.
    EXPECT_EQ(FontShader2D::getStructure(), UVBitmapShader2DAlpha::getStructure());
}

}  // namespace
}  // namespace quonda::renderer::shader
