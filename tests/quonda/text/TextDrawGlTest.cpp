// Formatted text drawn on the real driver and read back. The font's glyphs are solid cells
// of a white page, so every pixel is either inside a glyph quad, in the colour of its batch,
// or the clear colour; the quads come from the batches' own vertices, moved by the shake
// the font shader applies at the clock of the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Registered.h"
#include "TextFixture.h"
#include "platform/System.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/RootDrawGlFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/text/FontShader2D.h"
#include "quonda/text/FormattedText.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/Text.h"
#include "runtime/ObjectMap.h"
#include "runtime/StringMap.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::FontManager;

namespace {

using text::FontShader2D;

constexpr int kWidth = 160, kHeight = 60;
constexpr uint32_t kBlack = display::test::kBlack, kWhite = 0xFFFFFFFFu;
// Pixels whose centre lies closer than this to a quad's edge are not judged.
constexpr double kEdge = 0.3;

// One glyph quad on screen and the colour it is drawn in.
struct Quad {
    double left, top, right, bottom;
    uint32_t colour;
};

class TextDrawGlTest : public display::test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() { test::registerTextTestClasses(); }
    void SetUp() override {
        // The clock's listener belongs to another test's application.
        FontShader2D::wiggle_ct = -1;
        start(kWidth, kHeight);
        FontManager::font_map = rt::make<rt::StringMap>();
        FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
        auto font = test::letters();
        font->smooth = false;
        // A white page: every glyph cell is solid.
        font->userData = rt::Dynamic(display::test::paint(16, 16, [](int, int) { return kWhite; }));
        FontManager::set("default", rt::Dynamic(font));
    }
    void TearDown() override {
        if (app) app->root->removeAll(0);
        FontManager::font_map = nullptr;
        FontManager::defaultFont = nullptr;
        RootDrawGlFixture::TearDown();
        FontShader2D::wiggle_ct = -1;
    }

    rt::Ref<FormattedText> show(const char* markup, double x, double y) {
        auto t = rt::make<FormattedText>(rt::Dynamic(), kWidth, false, rt::String(markup));
        t->set_x(x);
        t->set_y(y);
        app->root->addChild(t.get());
        return t;
    }

    // The quads of every batch of t, on screen, each moved as the font shader moves a glyph
    // of its shake level at the phase of the last frame drawn.
    std::vector<Quad> quads(FormattedText& t) const {
        std::vector<Quad> out;
        auto* drawable = dynamic_cast<FormattedTextDisplayable*>(t.displayable.get());
        for (const rt::Dynamic& font : drawable->text->mapKeys()) {
            auto* colours = drawable->text->mapGet(font).as<rt::MapObj>();
            for (const rt::Dynamic& colour : colours->mapKeys()) {
                auto* shakes = colours->mapGet(colour).as<rt::MapObj>();
                for (const rt::Dynamic& shake : shakes->mapKeys()) {
                    const auto& v = shakes->mapGet(shake).as<Text>()->vertices->data->data;
                    const float amplitude = 0.125f * static_cast<float>(rt::toInt(shake));
                    for (size_t q = 0; q * 20 < v.size(); ++q) {
                        const float* p = &v[q * 20];
                        const float a = p[4] * 8.664139f + phase;
                        const double dx = t.get_x() + amplitude * std::cos(a), dy = t.get_y() + amplitude * std::sin(a);
                        out.push_back({p[0] + dx, p[1] + dy, p[15] + dx, p[16] + dy,
                                       static_cast<uint32_t>(rt::toInt(colour)) | kBlack});
                    }
                }
            }
        }
        return out;
    }

    // Checks every pixel clear of a quad edge; returns how many lay inside a quad.
    int checkPixels(const std::vector<Quad>& qs) const {
        int inside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                uint32_t want = kBlack;
                bool nearEdge = false;
                for (const Quad& q : qs) {
                    const double d = std::min({cx - q.left, q.right - cx, cy - q.top, q.bottom - cy});
                    if (std::abs(d) < kEdge) nearEdge = true;
                    if (d > 0) want = q.colour;
                }
                if (nearEdge) continue;
                inside += want != kBlack;
                display::test::expectColour(pixels.argbAt(x, y), want, x, y);
            }
        return inside;
    }

    // One frame of the application, whose clock moved the font shader's phase by about one
    // radian since the last one.
    void frame() {
        auto tick = rt::make<event::FloatEvent>("enterFrame", 1.5);
        app->dispatchEvent(tick.get());
        ASSERT_EQ(platform::System::run(1), 1);
        // Only "enterFrame" moves the clock: the value the frame drew with.
        phase = static_cast<float>(std::fmod(FontShader2D::wiggle_ct, 2.0 * std::numbers::pi));
    }

    float phase = 0;
};

TEST_F(TextDrawGlTest, GlyphsFillTheirQuadsInTheColourOfTheirRun) {
    auto line = show("[color=00ff00]ab[/color] [color=ff0000]cd[/color]", 10.5, 12);
    frame();
    const std::vector<Quad> qs = quads(*line);
    ASSERT_EQ(qs.size(), 4u);
    // Four glyphs of 8 x 10 page pixels, each mostly judged.
    EXPECT_GT(checkPixels(qs), 4 * 8 * 10 / 2);
}

TEST_F(TextDrawGlTest, AShakingRunMovesFromFrameToFrameAndAPlainOneStays) {
    auto plain = show("[color=00ffff]ab[/color]", 4, 8);
    auto shaking = show("[color=ffff00][shake=16]ab[/shake][/color]", 60, 30);
    std::vector<std::vector<Quad>> shaken;
    std::vector<platform::Pixels> frames;
    for (int i = 0; i < 2; ++i) {
        frame();
        std::vector<Quad> qs = quads(*plain), moved = quads(*shaking);
        shaken.push_back(moved);
        qs.insert(qs.end(), moved.begin(), moved.end());
        EXPECT_GT(checkPixels(qs), 4 * 8 * 10 / 2);
        frames.push_back(pixels);
    }
    // The shaking glyphs moved by more than a pixel; the plain ones drew the same pixels.
    EXPECT_GT(std::hypot(shaken[1][0].left - shaken[0][0].left, shaken[1][0].top - shaken[0][0].top), 1.0);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < kWidth; ++x) EXPECT_EQ(frames[0].argbAt(x, y), frames[1].argbAt(x, y)) << x << ", " << y;
}

}  // namespace
}  // namespace quonda::text
