#include <cmath>

#include "FocusFixture.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollKnob.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/Scrollbar.h"

namespace quonda::ui::test {
namespace {

using scroll::ScrollList;

// Cells 100 wide with a nominal row of 20; an item is its own height and a clickable of
// that height.
class RowRenderer : public rt::RefObj, public ListItemRenderer {
public:
    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override {
        auto c = rt::make<Clickable>(nullptr, 100, item.asNumber());
        c->set_x(x);
        c->set_y(y);
        return rt::Dynamic(c);
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 100; }
    double getHeight(const rt::Dynamic& item) override { return item.isNull() ? 20 : item.asNumber(); }
};

class ScrollListTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        touch = rt::make<TouchAdapter>();
        renderer = rt::make<RowRenderer>();
        skin = rt::make<scroll::DefaultScrollUI>();
        windowList = rt::make<ClickableList>();
    }
    void TearDown() override {
        touch = nullptr;
        TouchAdapter::instance() = nullptr;
        FocusFixture::TearDown();
    }
    // A list of the given viewport rows at (100, 50) on stage, filled with items of those
    // heights, one per row.
    rt::Ref<ScrollList> make(int32_t rows, std::initializer_list<double> heights) {
        auto l = rt::make<ScrollList>(region, windowList, display::InterfaceRef<ListItemRenderer>(renderer.get()), rows,
                                      1, display::InterfaceRef<scroll::ScrollUI>(skin.get()));
        l->mouse = true;
        l->scrollbar->knob->mouse = true;
        l->set_x(100);
        l->set_y(50);
        app->root->addChild(l.get());
        for (double h : heights) l->addItem(rt::Dynamic(h));
        return l;
    }
    double offset(ScrollList& l) { return -l.getScrollY(); }
    std::vector<bool> visibleItems(ScrollList& l) {
        std::vector<bool> out;
        for (int32_t i = 0; i < l.list->numChildren(); ++i) out.push_back(l.list->getChildAt(i)->visible);
        return out;
    }
    // A wheel turn at a stage point; true when it was cancelled.
    bool wheel(double x, double y, int32_t amount) {
        auto e = pointer(TouchAdapter::WHEEL, x, y, amount);
        touch->dispatchEvent(e.get());
        return e->cancelled;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }

    rt::Ref<TouchAdapter> touch;
    rt::Ref<RowRenderer> renderer;
    rt::Ref<scroll::DefaultScrollUI> skin;
    rt::Ref<ClickableList> windowList;
};

TEST_F(ScrollListTest, ScrollingRoundsToPixelsAndShowsOnlyTheRowsInView) {
    auto l = make(5, {30, 30, 20, 30, 30, 30});
    EXPECT_EQ(l->viewportHeight, 100);
    EXPECT_EQ(windowList->list->length(), 6);
    EXPECT_EQ(visibleItems(*l), (std::vector<bool>{true, true, true, true, false, false}));
    struct Case {
        double asked, got;
    } cases[] = {{12.5, 13}, {-0.5, 0}, {2.4, 2}};
    for (const Case& c : cases) {
        l->updateScroll(c.asked);
        EXPECT_EQ(offset(*l), c.got) << c.asked;
    }
    // Row ends [30, 60, 80, 110, 140], content 170: at offset 30 rows 1 to 4 show.
    l->updateScroll(30);
    EXPECT_EQ(visibleItems(*l), (std::vector<bool>{false, true, true, true, true, false}));
    l->updateScroll(0);
    EXPECT_EQ(visibleItems(*l), (std::vector<bool>{true, true, true, true, false, false}));
    // A jump longer than the viewport refreshes the old and the new view.
    l->scrollToBottom();
    EXPECT_EQ(offset(*l), 70);
    EXPECT_EQ(visibleItems(*l), (std::vector<bool>{false, false, true, true, true, true}));
    struct Row {
        double y;
        int32_t row;
    } rowsAt[] = {{29.995, 1}, {30, 1}, {70, 2}, {1000, 5}};
    for (const Row& r : rowsAt) EXPECT_EQ(l->yToRow(r.y), r.row) << r.y;
}

TEST_F(ScrollListTest, RowsTouchingAnEdgeAreHidden) {
    auto l = make(5, {30, 30, 20});
    l->setHeight(30);
    l->updateScroll(30);
    EXPECT_EQ(visibleItems(*l), (std::vector<bool>{false, true, false}));
}

TEST_F(ScrollListTest, WheelStepsHalfARowWhenOverTheListAndHeard) {
    auto l = make(5, {30, 30, 30, 30, 30, 30});
    std::vector<int32_t> fails;
    l->addEventListener(rt::String("wheel_fail"),
                        rt::makeFunction(
                            [&fails](rt::Args a) {
                                fails.push_back(a[0].as<event::ObjectEvent>()->object.asInt());
                                return rt::Dynamic();
                            },
                            1));
    l->updateScroll(35);
    EXPECT_TRUE(wheel(150, 60, 1));
    EXPECT_EQ(offset(*l), 45);
    wheel(150, 60, -3);
    wheel(150, 60, -1);
    EXPECT_EQ(offset(*l), 25) << "the amount counts only by its sign";
    // The bar is part of the list; its last 3 pixels and beyond are not.
    const double right = 100 + l->getWidth();
    EXPECT_TRUE(wheel(right - 0.5 - 0.1, 60, 1));
    EXPECT_FALSE(wheel(right, 60, 1));
    EXPECT_EQ(fails, std::vector<int32_t>{1});
    // A window opened above the list: the wheel is not its business any more.
    region->controls->counter += 2;
    EXPECT_FALSE(wheel(150, 60, 1));
    EXPECT_EQ(fails.size(), 1u);
}

TEST_F(ScrollListTest, ShortContentTakesTheWheelWithoutMoving) {
    auto l = make(5, {30});
    int fails = 0;
    l->addEventListener(rt::String("wheel_fail"), rt::makeFunction(
                                                      [&fails](rt::Args) {
                                                          ++fails;
                                                          return rt::Dynamic();
                                                      },
                                                      1));
    EXPECT_TRUE(wheel(150, 60, 1));
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(offset(*l), 0);
    l->scrollToBottom();
    EXPECT_EQ(offset(*l), -70) << "the end meets the viewport's bottom";
    EXPECT_FALSE(l->scrollbar->visible);
}

TEST_F(ScrollListTest, TheSelectionIsKeptInView) {
    auto l = make(5, {30, 30, 30, 30, 30, 30});
    auto handler =
        rt::make<ClickableHandler>(region, display::InterfaceRef<Listener>(rt::make<Owner>(&calls).get()), windowList);
    auto item = [&](int i) { return rt::Ref<Clickable>(windowList->list->items[i].as<Clickable>()); };
    handler->setSelected(item(3));
    EXPECT_EQ(offset(*l), 20) << "bottom aligned with the viewport's bottom";
    handler->setSelected(item(0));
    EXPECT_EQ(offset(*l), 0) << "top aligned with the viewport's top";
    auto stranger = element("stranger", 0, 0, 10, 10);
    handler->setSelected(stranger);
    EXPECT_EQ(offset(*l), 0);
    // The focus follows the screen position across a refill.
    handler->setSelected(item(1));
    rt::Ref<renderer::Point2D> at = ScrollList::preSwitch(handler);
    ASSERT_NE(at, nullptr);
    EXPECT_DOUBLE_EQ(at->y, 50 + 45);
    ScrollList::postSwitch(handler, at);
    EXPECT_EQ(handler->selected, item(1));
    handler->setSelected(nullptr);
    EXPECT_EQ(ScrollList::preSwitch(handler), nullptr);
}

TEST_F(ScrollListTest, KnobShowsTheShareAndPlaceOfTheView) {
    auto l = make(5, {20, 20, 20, 20, 20});
    auto& bar = *l->scrollbar;
    auto& knob = *bar.knob;
    EXPECT_FALSE(bar.visible) << "content of exactly the viewport's height fits";
    l->addItem(rt::Dynamic(1.0));
    EXPECT_TRUE(bar.visible);
    l->clear();
    for (int i = 0; i < 5; ++i) l->addItem(rt::Dynamic(30.0));
    EXPECT_EQ(knob._height, 50);
    l->updateScroll(25);
    EXPECT_EQ(knob.get_y(), 25);
    l->updateScroll(50);
    EXPECT_EQ(knob.get_y(), 50);
    // The knob's mapping back onto the offset.
    bar.setKnobPos(-5);
    EXPECT_EQ(knob.get_y(), 0);
    EXPECT_EQ(offset(*l), 0);
    bar.setKnobPos(53);
    EXPECT_EQ(knob.get_y(), 50);
    EXPECT_EQ(offset(*l), 50);
    bar.setKnobPos(12.4);
    EXPECT_EQ(knob.get_y(), 12);
    EXPECT_EQ(offset(*l), 12);
    for (int i = 0; i < 5; ++i) l->addItem(rt::Dynamic(30.0));
    EXPECT_EQ(knob._height, 10) << "a long list shows the smallest knob";
    EXPECT_EQ(knob.MAX_MOVE, 40);
}

TEST_F(ScrollListTest, TrackPressPagesTowardThePointerAndHoldsTheActions) {
    auto l = make(5, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30});  // knob 10, travel 90
    auto& knob = *l->scrollbar->knob;
    const double barX = 100 + 100;
    auto press = pointer(TouchAdapter::DOWN, barX + 3, 50 + 95);
    touch->dispatchEvent(press.get());
    EXPECT_TRUE(press->cancelled);
    EXPECT_TRUE(region->controls->send("tap", "down")) << "actions are held while the bar is";
    frames(1);
    EXPECT_EQ(knob.get_y(), 40);
    frames(19);
    EXPECT_EQ(knob.get_y(), 40);
    frames(1);
    EXPECT_EQ(knob.get_y(), 80);
    frames(5);
    EXPECT_EQ(knob.get_y(), 90) << "stops at the end of the track";
    auto release = pointer(TouchAdapter::UP, 0, 0);
    touch->dispatchEvent(release.get());
    EXPECT_TRUE(release->cancelled);
    EXPECT_FALSE(region->controls->send("tap", "down"));
    // Exactly on the bar's edges still counts.
    auto edge = pointer(TouchAdapter::DOWN, barX, 50);
    touch->dispatchEvent(edge.get());
    EXPECT_TRUE(edge->cancelled);
    touch->dispatchEvent(pointer(TouchAdapter::UP, 0, 0).get());
    auto outside = pointer(TouchAdapter::DOWN, barX + 7, 60);
    touch->dispatchEvent(outside.get());
    EXPECT_FALSE(outside->cancelled);
}

TEST_F(ScrollListTest, AWheelStepOnALongListRefreshesOnlyTheRowsAtItsEdges) {
    auto l = make(20, {});
    constexpr int kRows = 10000;
    for (int i = 0; i < kRows; ++i) l->addItem(rt::Dynamic(20.0));
    // Every row is given the look it must not have after the step: a row the step refreshes
    // is put right, every other one stays wrong.
    const double after = 10;
    auto inViewAfter = [&](int i) { return i * 20 - after < 400 && (i + 1) * 20 - after > 0; };
    for (int i = 0; i < kRows; ++i) l->list->getChildAt(i)->visible = !inViewAfter(i);
    ASSERT_TRUE(wheel(150, 60, 1));
    ASSERT_EQ(offset(*l), after);
    int refreshed = 0;
    for (int i = 0; i < kRows; ++i) refreshed += l->list->getChildAt(i)->visible == inViewAfter(i);
    EXPECT_GT(refreshed, 0);
    EXPECT_LE(refreshed, 20 + 2);
}

// A row that counts how often its class is asked for, which every search of a list of
// elements does once per element it passes.
class CountedRow : public Clickable {
public:
    explicit CountedRow(int64_t* asked) : Clickable(nullptr, 100, 20), asked_(asked) {}
    const rt::ClassInfo* classInfo() const override {
        ++*asked_;
        return Clickable::classInfo();
    }

private:
    int64_t* asked_;
};

class CountedRows : public RowRenderer {
public:
    int64_t asked = 0;
    rt::Dynamic create(const rt::Dynamic&, double x, double y) override {
        auto c = rt::make<CountedRow>(&asked);
        c->set_x(x);
        c->set_y(y);
        return rt::Dynamic(c);
    }
};

TEST_F(ScrollListTest, FillingALongListLooksAtEachRowABoundedNumberOfTimes) {
    // Rows a mod hands over must cost the same each however many came before: a list that
    // searched the focus list or the frame listeners for every new row would ask each row
    // about n / 2 times.
    auto rows = rt::make<CountedRows>();
    renderer = rows;
    auto l = make(20, {});
    constexpr int kRows = 2000;
    for (int i = 0; i < kRows; ++i) l->addItem(rt::Dynamic(20.0));
    EXPECT_EQ(windowList->list->items.size(), static_cast<size_t>(kRows));
    EXPECT_LE(rows->asked, 20 * kRows);
    l->remove();
}

// A skin whose track always shows: only the knob hides when the content fits.
class TrackSkin : public scroll::DefaultScrollUI {
public:
    bool isAlwaysVisible() override { return true; }
};

TEST_F(ScrollListTest, AReleaseEndsADragWhoseKnobHidMeanwhile) {
    skin = rt::make<TrackSkin>();
    auto l = make(5, {30, 30, 30, 30, 30, 30});  // knob 40 at the top of the bar
    auto& knob = *l->scrollbar->knob;
    const double barX = 100 + 100;
    auto press = pointer(TouchAdapter::DOWN, barX + 3, 50 + 10);
    touch->dispatchEvent(press.get());
    ASSERT_TRUE(press->cancelled);
    EXPECT_TRUE(region->controls->send("tap", "down"));
    l->clear();
    l->addItem(rt::Dynamic(30.0));
    ASSERT_FALSE(knob.visible) << "the content fits now";
    auto release = pointer(TouchAdapter::UP, 0, 0);
    touch->dispatchEvent(release.get());
    EXPECT_FALSE(release->cancelled) << "a hidden knob leaves the release to others";
    EXPECT_EQ(knob.pressed, nullptr);
    EXPECT_FALSE(region->controls->send("tap", "down")) << "the actions pass again";
}

TEST_F(ScrollListTest, ATargetThatIsNotANumberLeavesTheListWhereItIs) {
    auto l = make(5, {30, 30, 30, 30, 30, 30});
    l->updateScroll(20);
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        l->updateScroll(bad);
        EXPECT_EQ(offset(*l), 20) << bad;
    }
    // A renderer whose nominal height is not a number: the wheel moves nothing.
    struct NanRows : RowRenderer {
        double getHeight(const rt::Dynamic& item) override { return item.isNull() ? std::nan("") : item.asNumber(); }
    };
    l->renderer = display::InterfaceRef<ListItemRenderer>(rt::make<NanRows>().get());
    wheel(150, 60, 1);
    EXPECT_EQ(offset(*l), 20);
    EXPECT_EQ(visibleItems(*l), (std::vector<bool>{true, true, true, true, false, false}));
}

}  // namespace
}  // namespace quonda::ui::test
