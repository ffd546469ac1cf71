// A small display tree drawn on the real driver at 160 x 90 and read back: a rectangle, a
// gradient, a cropped bitmap, a clipped child and an inverting rectangle over white and
// black, each compared with the colour computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>

#include "DisplayFixture.h"
#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/app/Application.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/GradientDisplayable.h"
#include "quonda/display/InvertRectangle.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/BitmapShader2D.h"
#include "quonda/renderer/shader/Shader.h"

namespace quonda::display {

using app::Application;

namespace {

using renderer::shader::BitmapShader2D;

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFFFFFF00u, kMagenta = 0xFFFF00FFu, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

void expectNear(uint32_t got, uint32_t want, int x, int y, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            ADD_FAILURE() << "at (" << x << ", " << y << ") got " << std::hex << got << ", want " << want;
            return;
        }
    }
}

rt::Ref<DisplayObject> shape(Displayable* d, double x = 0, double y = 0) {
    auto node = rt::make<DisplayObject>(d);
    node->set_x(x);
    node->set_y(y);
    return node;
}

rt::Ref<Rectangle2D> rect(double x, double y, double w, double h) {
    return rt::make<Rectangle2D>(x, y, w, h);
}

class DisplayGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::registerDrawingClasses(); }
    void SetUp() override {
        platform::SystemOptions options;
        options.width = 160;
        options.height = 90;
        options.headless = true;
        options.framebuffer.verticalSync = false;
        testing::internal::CaptureStdout();
        platform::System::start(options);
        testing::internal::GetCapturedStdout();
        Application::setInstance(nullptr);
        test::forgetShaders();
        app = rt::make<Application>();
        // Drawn after the application's own frame: the tree again, read back before the
        // frame is shown.
        platform::System::notifyOnFrames([this](std::span<platform::Framebuffer* const> fbs) {
            auto& g = fbs[0]->g4();
            g.begin();
            g.clear(kBlack, std::nullopt, std::nullopt);
            app->renderRoot(fbs[0]);
            pixels = fbs[0]->readPixels();
            g.end();
            renderer::shader::Shader::current = nullptr;
        });
    }
    void TearDown() override {
        test::forgetShaders();
        app = nullptr;
        Application::setInstance(nullptr);
        platform::System::shutdown();
    }
    rt::Ref<Application> app;
    platform::Pixels pixels;
};

TEST_F(DisplayGlTest, TheTreeDrawsTheColoursComputedForIt) {
    auto& root = *app->root;
    root.addChild(
        shape(rt::make<RectangleDisplayable>(static_cast<int32_t>(kRed), rect(0, 0, 40, 30).get()).get()).get());
    root.addChild(shape(rt::make<GradientDisplayable>(static_cast<int32_t>(kBlue), static_cast<int32_t>(kGreen),
                                                      rect(40, 0, 40, 30).get())
                            .get())
                      .get());

    // A 4 x 4 image whose top left quarter is yellow, cropped to that quarter and
    // stretched over 20 x 20 pixels, sampled without filtering.
    auto image = platform::Image::create(4, 4);
    auto texels = image->lock();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t c = (x < 2 && y < 2) ? kYellow : kMagenta;
            uint8_t* p = &texels[static_cast<size_t>(y * 4 + x) * 4];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
            p[3] = 0xFF;
        }
    image->unlock();
    BitmapShader2D::linearDefault = false;
    auto bitmap = rt::make<BitmapDisplayable>(image.get());
    bitmap->setCrop(0, 0, 0.5, 0.5);
    bitmap->setSize(20, 20);
    root.addChild(shape(bitmap.get(), 80, 0).get());

    // A green square larger than its 20 x 20 clip.
    auto clip = rt::make<ScissorSprite>(20, 20);
    clip->set_x(110);
    clip->addChild(
        shape(rt::make<RectangleDisplayable>(static_cast<int32_t>(kGreen), rect(-10, -10, 60, 60).get()).get()).get());
    root.addChild(clip.get());

    // White under the left half of the inverting rectangle, black under its right half.
    root.addChild(
        shape(rt::make<RectangleDisplayable>(static_cast<int32_t>(kWhite), rect(0, 40, 80, 50).get()).get()).get());
    root.addChild(rt::make<InvertRectangle>(rect(60, 40, 40, 50).get()).get());

    ASSERT_EQ(platform::System::run(1), 1);
    ASSERT_EQ(pixels.width(), 160);
    struct Probe {
        int x, y;
        uint32_t want;
    };
    // The gradient at pixel row y samples its centre, (y + 0.5) / 30 of the way down.
    auto gradientAt = [](int y) {
        const double t = (y + 0.5) / 30.0;
        const auto blue = static_cast<uint32_t>(std::lround(255 * (1 - t)));
        const auto green = static_cast<uint32_t>(std::lround(255 * t));
        return 0xFF000000u | (green << 8) | blue;
    };
    const Probe probes[] = {
        {1, 1, kRed},     {38, 28, kRed},    {41, 0, gradientAt(0)}, {60, 15, gradientAt(15)}, {79, 29, gradientAt(29)},
        {81, 1, kYellow}, {99, 19, kYellow}, {90, 25, kBlack},       {111, 1, kGreen},         {129, 19, kGreen},
        {109, 5, kBlack}, {131, 5, kBlack},  {120, 21, kBlack},      {30, 60, kWhite},         {65, 60, kBlack},
        {90, 60, kWhite}, {110, 60, kBlack},
    };
    for (const Probe& p : probes) expectNear(pixels.argbAt(p.x, p.y), p.want, p.x, p.y);
    // The clip is off again once the frame is drawn.
    EXPECT_FALSE(ScissorSprite::currentScissor);
}

}  // namespace
}  // namespace quonda::display
