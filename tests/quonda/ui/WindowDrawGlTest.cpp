// A darkened window over a scrolling list, drawn on the real driver and read back: the list
// shows only the rows inside its clip, darkened, and the window's buttons show their hover
// and disabled looks undarkened.

#include <gtest/gtest.h>

#include "RootDrawGlFixture.h"
#include "TestRegion.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/Register.h"
#include "quonda/display/DisplayFixture.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/Register.h"
#include "quonda/lerp/Register.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/tile/Register.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/Register.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "runtime/Register.h"

namespace quonda::ui {
namespace {

using test::kBlack;

constexpr uint32_t kRowA = 0xFFE0C020u, kRowB = 0xFF20C0E0u;
constexpr uint32_t kBase = 0xFFC02020u, kHover = 0xFF20C040u, kDisabled = 0xFF808080u;
// The darkening layer: black at alpha 0x40.
constexpr double kShade = 0x40 / 255.0;

// c drawn under the darkening layer.
uint32_t darkened(uint32_t c) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = ((c >> shift) & 0xFF) * (1 - kShade);
        out |= static_cast<uint32_t>(v + 0.5) << shift;
    }
    return out;
}

// Rows 100 x 20, alternating in colour.
class StripeRows : public rt::RefObj, public ListItemRenderer {
public:
    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override {
        auto c = rt::make<Clickable>(nullptr, 100, 20);
        c->set_displayable(test::solidRect(item.asInt() % 2 ? kRowB : kRowA, 100, 20).as<display::Displayable>());
        c->set_x(x);
        c->set_y(y);
        return rt::Dynamic(c);
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 100; }
    double getHeight(const rt::Dynamic&) override { return 20; }
};


class WindowDrawGlTest : public test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() {
        test::registerUiDrawingClasses();
    }
    void SetUp() override { start(320, 180); }
};

TEST_F(WindowDrawGlTest, ADarkenedWindowOverAClippedListShowsItsButtonsLooks) {
    auto screen = rt::make<test::ScreenRegion>(320, 180);
    // A list of 6 rows at (10, 10), 3 in view (60 high), scrolled by 10: rows 0 to 3 show in
    // part or whole, clipped to y 10..70.
    auto rows = rt::make<StripeRows>();
    auto scrollSkin = rt::make<scroll::DefaultScrollUI>();
    auto list = rt::make<scroll::ScrollList>(screen, rt::make<ClickableList>(),
                                             display::InterfaceRef<ListItemRenderer>(rows.get()), 3, 1,
                                             display::InterfaceRef<scroll::ScrollUI>(scrollSkin.get()));
    list->set_x(10);
    list->set_y(10);
    app->root->addChild(list.get());
    for (int i = 0; i < 6; ++i) list->addItem(rt::Dynamic(i));
    list->updateScroll(10);

    // A darkened window of 120 x 40 at (160, 100): the first button hovered (a window's
    // focus starts on its leftmost element), the second disabled.
    auto window =
        rt::make<ClickableWindow>(screen, rt::make<renderer::Point2D>(120, 40), nullptr, true, true, false, 0, 0);
    window->set_x(160);
    window->set_y(100);
    const rt::Dynamic skin(rt::make<test::StateSkin>(kBase, kHover, kDisabled));
    auto hovered = rt::make<Button>(0, 0, 50, 30, skin, nullptr, rt::Dynamic());
    auto disabled = rt::make<Button>(60, 0, 50, 30, skin, nullptr, rt::Dynamic());
    disabled->setEnabled(false);
    window->addClickable(hovered);
    window->addClickable(disabled);
    app->root->addChild(window.get());
    ASSERT_EQ(window->clickables->selected.get(), static_cast<Clickable*>(hovered.get()));

    drawAndCheck({
        {20, 12, darkened(kRowA)}, {20, 19, darkened(kRowA)}, {20, 21, darkened(kRowB)}, {60, 45, darkened(kRowA)},
        {20, 69, darkened(kRowB)}, {20, 71, kBlack},          {20, 8, kBlack},           {175, 115, kHover},
        {235, 115, kDisabled},     {300, 170, kBlack},        {155, 115, kBlack},
    });
    window->doClose();
    list->remove();
}

}  // namespace
}  // namespace quonda::ui
