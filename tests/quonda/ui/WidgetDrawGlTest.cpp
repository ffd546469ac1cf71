// Widgets drawn on the real driver and read back: a horizontal and a vertical progress bar
// filled part way, a toggle showing its check mark from the tile the data names, and a
// tooltip on its popup box.

#include <gtest/gtest.h>

#include "../text/TextFixture.h"
#include "RootDrawGlFixture.h"
#include "TestRegion.h"
#include "WidgetFixture.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/Register.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Register.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/ProgressBar.h"
#include "quonda/ui/Register.h"
#include "quonda/ui/RegisterWidgets.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/ToggleButton.h"
#include "quonda/ui/Tooltip.h"
#include "runtime/Register.h"
#include "runtime/StringMap.h"

namespace quonda::ui {

using data::ModHandler;

namespace {

using test::kBlack;

constexpr uint32_t kWhite = 0xFFFFFFFFu, kFill = 0xFF336699u, kCheck = 0xFF20D060u, kToggleFace = 0xFFC02020u;
constexpr uint32_t kPopup = 0xFF283848u;

class WidgetDrawGlTest : public test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() {
        test::registerUiDrawingClasses();
        registerWidgets();
    }
    void SetUp() override {
        start(200, 100);
        tile::Tile::reset();
        // The check box marks, cut from a sheet of two 16-pixel cells: empty black, set green.
        auto sheet = rt::make<tile::AutoTileBitmap>(rt::String("checks.png"), rt::Dynamic(), 16, 16);
        sheet->imageLoaded(rt::Dynamic(test::paint(32, 16, [](int x, int) { return x < 16 ? kBlack : kCheck; })));
        tile::Tile::setFromSheet(rt::String("checkbox.off"), sheet, 0, 0);
        tile::Tile::setFromSheet(rt::String("checkbox.on"), sheet, 1, 0);
        ModHandler::window_ui = rt::make<rt::StringMap>();
        ModHandler::window_ui->set(rt::String("popup"), rt::Dynamic(rt::make<SolidDrawableFactory>(kPopup)));
        test::useWhiteLetters();
    }
    void TearDown() override {
        RootDrawGlFixture::TearDown();
        common::FontManager::reset();
        ModHandler::window_ui = nullptr;
        tile::Tile::reset();
    }
};

TEST_F(WidgetDrawGlTest, BarsFillTheirShareTheToggleShowsItsMarkAndTheTooltipItsBox) {
    const rt::Dynamic barSkin(rt::make<test::LogSkin>());
    // Half of a 100 x 10 bar at (10, 10): the fill from x 10 to 60, the track after it.
    auto across = rt::make<ProgressBar>(100, 10, barSkin, static_cast<int32_t>(kFill & 0xFFFFFF), 0.5);
    across->set_x(10);
    across->set_y(10);
    app->root->addChild(across.get());
    // A quarter of a 10 x 60 upright bar at (130, 10): the fill from y 55 to 70.
    auto upright =
        rt::make<ProgressBar>(10, 60, barSkin, static_cast<int32_t>(kFill & 0xFFFFFF), 0.25, true, true);
    upright->set_x(130);
    upright->set_y(10);
    app->root->addChild(upright.get());

    // A toggle of 80 x 30 at (10, 40) that is on: its 16-pixel mark at (26, 47).
    auto flag = rt::make<common::mutable_::Mutable>();
    flag->set(rt::Dynamic(true));
    auto toggle = rt::make<ToggleButton>(rt::make<MutableBoolValue>(rt::String("flag"), flag), 10, 40, 80, 30,
                                         rt::Dynamic(rt::make<test::StateSkin>(kToggleFace, kToggleFace, kToggleFace)), nullptr,
                                         rt::Dynamic());
    app->root->addChild(toggle.get());

    // A tooltip at (120, 80): its box reaches 2 pixels beyond the text on every side.
    auto message = rt::make<common::mutable_::Mutable>();
    message->set(rt::Dynamic("Hi"));
    auto region = rt::make<test::TestRegion>();
    auto tip = rt::make<Tooltip>(region, 120, 80, message, 0xFFFFFF, nullptr, false, false, 1, false);
    app->root->addChild(tip.get());
    ASSERT_TRUE(tip->text && tip->text->displayable);
    rt::Ref<display::Rectangle2D> b = tip->text->displayable->getBounds();
    ASSERT_TRUE(b);
    const int boxX = static_cast<int>(120 + tip->text->get_x() + rt::toNumber(b->x) - 1);
    const int boxY = static_cast<int>(80 + tip->text->get_y() + rt::toNumber(b->y) - 1);

    drawAndCheck({
        {15, 15, kFill},  {59, 15, kFill},     {61, 15, kWhite},  {105, 15, kWhite}, {111, 15, kBlack},
        {135, 65, kFill}, {135, 56, kFill},    {135, 50, kWhite}, {135, 12, kWhite}, {34, 55, kCheck},
        {70, 55, kToggleFace},  {boxX, boxY, kPopup}, {boxX - 3, boxY, kBlack},
    });
}

}  // namespace
}  // namespace quonda::ui
