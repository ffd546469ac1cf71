#include "FocusFixture.h"
#include "quonda/display/Point2D.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/ScrollWindow.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "runtime/Values.h"

namespace quonda::ui::test {
namespace {

// Cells of 200 x 30, each a clickable.
class WideRenderer : public rt::RefObj, public ListItemRenderer {
public:
    rt::Dynamic create(const rt::Dynamic&, double x, double y) override {
        auto c = rt::make<Clickable>(nullptr, 200, 30);
        c->set_x(x);
        c->set_y(y);
        return rt::Dynamic(c);
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 200; }
    double getHeight(const rt::Dynamic&) override { return 30; }
};

class ScrollWindowTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        scroll::DefaultScrollUI::SCROLL = 16;
        cells = rt::make<WideRenderer>();
        skin = rt::make<scroll::DefaultScrollUI>();
    }
    void TearDown() override {
        scroll::DefaultScrollUI::SCROLL = 6;
        ScrollWindow::PAD = 4;
        cells = nullptr;
        skin = nullptr;
        FocusFixture::TearDown();
    }
    rt::Ref<ScrollWindow> make(const rt::Dynamic& padTop = rt::Dynamic()) {
        return rt::make<ScrollWindow>(region, rt::Dynamic(rt::make<SolidDrawableFactory>(0x202020)),
                                      display::InterfaceRef<ListItemRenderer>(cells.get()), 5, 1,
                                      display::InterfaceRef<scroll::ScrollUI>(skin.get()), 0.5, 0.5, true, true, false,
                                      false, padTop);
    }

    rt::Ref<WideRenderer> cells;
    rt::Ref<scroll::DefaultScrollUI> skin;
};

TEST_F(ScrollWindowTest, TheWindowIsSizedFromItsListAndItsMargins) {
    struct Case {
        int32_t pad;
        rt::Dynamic padTop;
        double w, h, listX, listY;
    } cases[] = {
        {4, rt::Dynamic(), 221, 158, 4, 4},
        {4, rt::Dynamic(20), 221, 190, 4, 20},
        {10, rt::Dynamic(), 233, 170, 10, 10},
    };
    for (const Case& c : cases) {
        ScrollWindow::PAD = c.pad;
        auto w = make(c.padTop);
        EXPECT_EQ(w->getWidth(), c.w) << c.pad;
        EXPECT_EQ(w->getHeight(), c.h) << c.pad;
        EXPECT_EQ(w->size->x, c.w);
        EXPECT_EQ(w->size->y, c.h);
        EXPECT_EQ(w->list->get_x(), c.listX);
        EXPECT_EQ(w->list->get_y(), c.listY);
        // Aligned in the 1280 x 720 region by its own size, not the region's.
        EXPECT_EQ(w->get_x(), (1280 - c.w) * 0.5);
        EXPECT_EQ(w->get_y(), (720 - c.h) * 0.5);
        EXPECT_EQ(rt::toNumber(w->displayable->getBounds()->width), c.w);
    }
}

TEST_F(ScrollWindowTest, RowsJoinTheWindowsFocusAndASwitchKeepsTheFocusInPlace) {
    auto w = make();
    app->root->addChild(w.get());
    for (int i = 0; i < 3; ++i) w->addItem(rt::Dynamic(i));
    EXPECT_EQ(w->clickables->clickables->list->length(), 3);
    region->controls->send("tap", "down");
    auto* second = w->clickables->selected.get();
    ASSERT_NE(second, nullptr);

    // Another grid of the same rows: the row at the old place is selected there.
    auto grid = rt::make<scroll::ListGrid>(200, w->list->viewportHeight, w->list.get(), rt::Dynamic(w->list),
                                           w->clickables->clickables);
    for (int i = 0; i < 3; ++i) grid->addItem(display::InterfaceRef<ListItemRenderer>(cells.get()), rt::Dynamic(i), 1);
    w->switchList(grid);
    EXPECT_EQ(w->list->list, grid);
    ASSERT_NE(w->clickables->selected, nullptr);
    EXPECT_NE(w->clickables->selected.get(), second);
    EXPECT_EQ(w->clickables->selected->get_y(), second->get_y());
    w->remove();  // the test region's controls are out of the collector's sight
}

}  // namespace
}  // namespace quonda::ui::test
