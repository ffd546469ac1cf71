// The developer console and the debug overlay drawn on the real driver at 320 x 180 over a
// white clear colour and read back: the console's three-quarter black leaves a quarter of
// the white on the rows it covers, its prompt is drawn, and the overlay's panel darkens its
// own rectangle once more.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ConsoleSupport.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/console/DebugInfo.h"
#include "quonda/console/DebugInfoText.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/MyTextField.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RootDrawGlFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Collector.h"
#include "runtime/Values.h"
#include "support/TempPath.h"

namespace quonda {

using app::Application;
using console::DebugInfoText;
using console::DeveloperConsole;

namespace {

using display::test::expectColour;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// White under 0xBF000000 once, and twice.
constexpr uint32_t kQuarter = 0xFF404040u, kSixteenth = 0xFF101010u;

class DeveloperConsoleGlTest : public display::test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() {
        display::test::registerDrawingClasses();
        test::registerConsoleClasses();
    }
    void SetUp() override {
        home = testsupport::tempPath("console-gl-home");
        std::filesystem::remove_all(home);
        ::setenv("QUONDA_HOME", home.c_str(), 1);
        common::Settings::settings = nullptr;
        start(320, 180, kWhite);
        // Solid glyphs: every glyph cell of the page is white.
        auto font = test::asciiFont();
        font->smooth = false;
        font->userData = rt::Dynamic(display::test::paint(16, 16, [](int, int) { return kWhite; }));
        DeveloperConsole::begin(rt::Dynamic(font));
    }
    void TearDown() override {
        if (app) app->root->removeAll(0);
        common::TraceOutput::set(rt::Dynamic());
        DeveloperConsole::instance() = nullptr;
        DeveloperConsole::items() = nullptr;
        DeveloperConsole::handleAction() = rt::Dynamic();
        DeveloperConsole::oldTrace() = rt::Dynamic();
        DeveloperConsole::font() = rt::Dynamic();
        Application::setCriticalError(rt::Dynamic());
        common::Settings::settings = nullptr;
        rt::Collector::collect();
        RootDrawGlFixture::TearDown();
        std::filesystem::remove_all(home);
    }
    // The window pixel a point of node lands on; the world transform ends in clip space.
    std::pair<int, int> onScreen(display::DisplayObject& node, double x, double y) const {
        auto p = rt::make<renderer::Point2D>(x, y);
        auto clip = node.localToGlobal(p.get());
        return {static_cast<int>((rt::toNumber(clip->x) + 1) / 2 * pixels.width()),
                static_cast<int>((1 - rt::toNumber(clip->y)) / 2 * pixels.height())};
    }

    std::string home;
};

TEST_F(DeveloperConsoleGlTest, TheConsoleDarkensTheRowsItCoversAndTheOverlayPanelSitsAboveIt) {
    DeveloperConsole::toggle();
    // Ten frames of sliding down, each one tick long.
    for (int i = 0; i < 10; ++i) {
        auto tick = rt::make<event::FloatEvent>("enterFrame", 1.0);
        app->dispatchEvent(tick.get());
    }
    rt::Ref<DeveloperConsole> console = DeveloperConsole::instance();
    ASSERT_EQ(console->get_y(), 0);
    const double covered = console->getHeight() * console->get_scaleY();
    ASSERT_GT(covered, 100);
    ASSERT_LT(covered, 170);
    // Drawn once, so that every world transform is known.
    ASSERT_EQ(platform::System::run(1), 1);
    // The prompt's glyph, in the middle of its quad.
    auto& prompt = *console->bottom->getChildAt(0);
    const auto glyph = prompt.displayable->getBounds();
    const auto [px, py] = onScreen(prompt, rt::toNumber(glyph->x) + rt::toNumber(glyph->width) / 2,
                                   rt::toNumber(glyph->y) + rt::toNumber(glyph->height) / 2);
    const int below = static_cast<int>(std::ceil(covered)) + 2;
    drawAndCheck({{150, 2, kQuarter},
                  {150, static_cast<int>(covered) - 2, kQuarter},
                  {200, 60, kQuarter},
                  {px, py, kWhite},
                  {px + 6, py, kQuarter},
                  {250, below, kWhite},
                  {250, 178, kWhite}});

    console->text->setText(rt::String("debug"));
    console->text->keyDown(13);
    auto* overlay = dynamic_cast<DebugInfoText*>(console->debug_info->getChildAt(0).get());
    ASSERT_NE(overlay, nullptr);
    const int h = overlay->_height;
    ASSERT_GT(h, 0);
    ASSERT_LT(h + 14, static_cast<int>(covered));
    // The panel covers (8, 8) to (264, h + 12); its text starts at (10, 10) and ends h lower.
    drawAndCheck({{8, 8, kSixteenth},
                  {9, h + 11, kSixteenth},
                  {263, 8, kSixteenth},
                  {263, h + 11, kSixteenth},
                  {7, 20, kQuarter},
                  {264, 20, kQuarter},
                  {100, 7, kQuarter},
                  {100, h + 12, kQuarter}});
}

}  // namespace
}  // namespace quonda
