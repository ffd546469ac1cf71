// Game screens drawn on the real driver: two players' screens side by side in a 160 x 90
// window, each drawing its 3D view and its layers only inside its own half.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "platform/Framebuffer.h"
#include "platform/Pixels.h"
#include "platform/System.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "tests/game/GameRootFixture.h"
#include "ui/GameScreen.h"
#include "ui/SplitScreen.h"

namespace {

class ScreensGlTest : public gameroottest::GameRootTest {
protected:
    platform::SystemOptions systemOptions() const override {
        platform::SystemOptions options;
        options.width = 160;
        options.height = 90;
        options.headless = true;
        options.framebuffer.verticalSync = false;
        options.fixedFrameSeconds = 1.0 / 50;
        return options;
    }
    void SetUp() override {
        GameRootTest::SetUp();
        // After the root's own listener: what the frame drew, before it is shown.
        platform::System::notifyOnFrames(
            [this](std::span<platform::Framebuffer* const> frames) { frame = frames[0]->readPixels(); });
    }
    // A band over the upper half of the screen's layers, reaching far past its sides.
    static void band(ui::GameScreen& screen, uint32_t colour) {
        auto rect = rt::make<quonda::display::RectangleDisplayable>(
            int32_t(colour), rt::make<quonda::display::Rectangle2D>(-20000, 0, 40000, screen.getHeight() * 0.5).get());
        screen.addDisplay(rt::Dynamic(rt::make<quonda::display::DisplayObject>(rect.get())), 1);
    }
    // The pixels of the window's columns [x0, x1) and rows [y0, y1) that are not the colour.
    int notColoured(int x0, int x1, int y0, int y1, uint32_t colour) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += frame.argbAt(x, y) != colour;
        return n;
    }

    platform::Pixels frame;
};

// Each screen draws its view in its half and, over the upper half of it, a band that would
// reach across the whole window if nothing held it. Whichever screen draws last, the other
// half keeps its own band and view: neither the later view nor the later band spills.
TEST_F(ScreensGlTest, TwoScreensSideBySideDrawOnlyInsideTheirHalves) {
    auto state = game(2, 2);
    root->startGame(rt::Dynamic(state), controls(2));
    auto* split = game::Main::screen.as<ui::SplitScreen>();
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->screens->length(), 2);
    ui::GameScreen* screens[] = {split->screens->items[0].as<ui::GameScreen>(),
                                 split->screens->items[1].as<ui::GameScreen>()};
    const uint32_t bands[] = {0xFFFF0000u, 0xFF0000FFu};
    for (int i = 0; i < 2; ++i) band(*screens[i], bands[i]);
    auto* top = screens[0]->parent.get();
    ASSERT_NE(top, nullptr);
    for (int last = 0; last < 2; ++last) {
        SCOPED_TRACE(last == 0 ? "the left screen drawn last" : "the right screen drawn last");
        const rt::Ref<quonda::display::DisplayObjectContainer> moved = screens[last];
        top->removeChild(moved.get());
        top->addChildAt(moved.get(), top->getChildIndex(screens[1 - last]) + 1);
        ASSERT_GT(top->getChildIndex(screens[last]), top->getChildIndex(screens[1 - last]));
        platform::System::run(1);
        ASSERT_EQ(frame.width(), 160);
        ASSERT_EQ(frame.height(), 90);
        const uint32_t view = frame.argbAt(40, 65);
        EXPECT_NE(view, bands[0]);
        EXPECT_NE(view, bands[1]);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "left half" : "right half");
            const int x0 = 80 * i;
            // The band covers 45 rows at this scale; one row of rounding is left out.
            EXPECT_EQ(notColoured(x0, x0 + 80, 0, 44, bands[i]), 0);
            // Under it the view, clear of the HUD's own elements along the bottom edge.
            EXPECT_EQ(notColoured(x0 + 16, x0 + 80, 46, 80, view), 0);
        }
    }
}

}  // namespace
