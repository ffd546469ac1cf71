/*
 * Follows a clickable menu sprite from being put on stage to being taken off: the priority counter
 * it raises, the presses it stops or turns into a cancel, and the swapping of its handler. Adding
 * the sprite to the root raises the region's shared counter by 2 and makes its handler the active
 * one; removing it lowers the counter again. Presses travel through a TouchAdapter to listeners
 * ordered by priority, and the reactions land in the calls log. Tests call take() between steps,
 * since leftover entries would spoil the next comparison.
 */
#include "FocusFixture.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ClickableSprite.h"
#include "quonda/ui/ClickableWindow.h"
#include "runtime/Reflect.h"
#include "quonda/ui/TouchAdapter.h"

namespace quonda::ui::test {
namespace {

class ClickableSpriteTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        touch = rt::make<TouchAdapter>();
        for (const char* type : {"open_window", "close_window"}) {
            app->addEventListener(rt::String(type), rt::makeFunction(
                                                        [this, type](rt::Args) {
                                                            calls.emplace_back(type);
                                                            return rt::Dynamic();
                                                        },
                                                        1));
        }
    }
    // The static instance would outlive the test, so it is emptied along with the fixture's own
    // reference before the base class takes down the rest.
    void TearDown() override {
        touch = nullptr;
        TouchAdapter::instance() = nullptr;
        FocusFixture::TearDown();
    }
    // A pointer menu at (200, 100) with one element at its origin.
    rt::Ref<ClickableSprite> menu() {
        // The item covers x 200 to 240 and y 100 to 120 on stage, and the presses in the tests are
        // placed against that box. The mouse flag is off by default and must be set for the menu
        // to react to the pointer.
        auto s = rt::make<ClickableSprite>(region);
        s->mouse = true;
        s->set_x(200);
        s->set_y(100);
        s->addClickable(rt::make<Probe>(&calls, "item", 40, 20));
        return s;
    }
    // Sends a press through the pointer adapter; true when something cancelled it.
    bool press(double x, double y) {
        // The event is held in a variable because the flag that a listener sets on it during the
        // dispatch is the result.
        auto e = pointer(TouchAdapter::DOWN, x, y);
        touch->dispatchEvent(e.get());
        return e->cancelled;
    }

    rt::Ref<TouchAdapter> touch;
};

TEST_F(ClickableSpriteTest, OnStageItRaisesItsPlayerAndLeavesTheCounterAsItFoundIt) {
    region->controls->counter = 10;
    auto s = menu();
    app->root->addChild(s.get());
    EXPECT_EQ(region->controls->counter, 12);
    EXPECT_EQ(s->clickables->priority, 12);
    EXPECT_EQ(ClickableHandler::getActive(region->controls), s->clickables);
    EXPECT_EQ(take(), (std::vector<std::string>{"open_window", "item hover 1"}));

    // The pointer reaches it at 12: a listener at 13 still hears, one at 11 does not.
    std::vector<int> heard;
    // The listener at 11 is added first, so priority and not the order of adding decides who
    // hears. Both hold heard by reference, so no press may be sent once this test body has ended.
    for (int p : {11, 13}) {
        touch->addEventListener(rt::String(TouchAdapter::DOWN),
                                rt::makeFunction(
                                    [&heard, p](rt::Args) {
                                        heard.push_back(p);
                                        return rt::Dynamic();
                                    },
                                    1),
                                p);
    }
    // (0, 0) misses the item, yet the menu still keeps the press from lower priorities.
    EXPECT_TRUE(press(0, 0));
    EXPECT_EQ(heard, std::vector<int>{13});

    app->root->removeChild(s.get());
    EXPECT_EQ(region->controls->counter, 10);
    EXPECT_EQ(s->clickables->priority, -1);
    // The hover entry stems from the press at (0, 0), which was off the item; the removal itself
    // adds just close_window.
    EXPECT_EQ(take(), (std::vector<std::string>{"item hover 0 p", "close_window"}));
    heard.clear();
    // With the menu gone nothing cancels the press, and it reaches both listeners, the higher
    // priority first.
    EXPECT_FALSE(press(0, 0));
    EXPECT_EQ(heard, (std::vector<int>{13, 11}));
}

// Every destroy lowers the counter by 2, also one a script calls by hand: the sprite keeps no
// account of its own raise, as windows keep none.
TEST_F(ClickableSpriteTest, EveryDestroyLowersTheCounterByTwo) {
    auto first = menu(), second = menu();
    app->root->addChild(first.get());
    app->root->addChild(second.get());
    EXPECT_EQ(region->controls->counter, 4);
    EXPECT_EQ(second->clickables->priority, 4);
    app->root->removeChild(first.get());
    EXPECT_EQ(region->controls->counter, 2);
    const rt::Dynamic none[] = {rt::Dynamic()};
    rt::callMethod(rt::Dynamic(second), "destroy", rt::Args(none));
    EXPECT_EQ(region->controls->counter, 0);
    app->root->removeChild(second.get());
    // The destroy called by hand took 2 off and the removal takes 2 more, so the counter goes 2,
    // 0, -2. It is not held at zero.
    EXPECT_EQ(region->controls->counter, -2);
    // Added again after all that, it raises by 2 once more.
    app->root->addChild(first.get());
    EXPECT_EQ(region->controls->counter, 0);
    app->root->removeChild(first.get());
    EXPECT_EQ(region->controls->counter, -2);
}

TEST_F(ClickableSpriteTest, APressOutsideItsAreaCancelsIt) {
    logHooks();
    auto s = menu();
    app->root->addChild(s.get());
    take();
    press(900, 600);
    EXPECT_EQ(take(), (std::vector<std::string>{"item hover 0 p"})) << "no size: never a cancel";

    s->size = rt::make<renderer::Point2D>(100, 50);
    // With a size of 100 x 50 at (200, 100) and a margin of 32, the area runs from 168 to 332
    // across and from 68 to 182 down. This press is exactly on the corner (168, 182) and counts as
    // inside; x 167 is one step out.
    press(200 - 32, 100 + 82);
    EXPECT_TRUE(take().empty()) << "inside the inclusive margin";
    press(200 - 33, 100);
    EXPECT_EQ(take(), (std::vector<std::string>{"hook cancel"}));
    // The margin is the windows' one, whatever a script made it.
    const int32_t pad = ClickableWindow::PAD;
    // PAD is shared static state, so it is saved above and put back below; an ASSERT in between
    // could return early and leave 10 behind for later tests. x 180 lay inside the margin of 32
    // but is outside the new edge at 190, which shows that the margin is read at each press.
    ClickableWindow::PAD = 10;
    press(200 - 20, 100);
    EXPECT_EQ(take(), (std::vector<std::string>{"hook cancel"}));
    press(200 - 10, 100 + 60);
    EXPECT_TRUE(take().empty());
    ClickableWindow::PAD = pad;
    press(210, 105);
    EXPECT_EQ(take(), (std::vector<std::string>{"item hover 1 p", "item press p"})) << "an element was hit";

    // No frame is dispatched after this, so the tween is still running for the checks below. The
    // take() drops whatever starting it logged.
    s->lerp(rt::make<lerp::keyframe::XKeyframe>(300), 10);
    take();
    press(900, 600);
    EXPECT_EQ(take(), (std::vector<std::string>{"item hover 0 p"})) << "no cancel while a tween runs";
    EXPECT_FALSE(s->canSelect(s->clickables->clickables->list->items[0].as<Clickable>()));
    EXPECT_FALSE(s->canSelect(nullptr));
}

TEST_F(ClickableSpriteTest, APadMenuIgnoresThePointer) {
    auto s = rt::make<ClickableSprite>(region);
    EXPECT_FALSE(s->mouse);
    app->root->addChild(s.get());
    EXPECT_FALSE(press(0, 0));
    // A pad menu raises the counter all the same; the mouse flag affects the handling of presses,
    // not the priority.
    EXPECT_EQ(region->controls->counter, 2);
}

TEST_F(ClickableSpriteTest, SwappingWithoutAHandlerEmptiesTheMenu) {
    auto s = menu();
    app->root->addChild(s.get());
    auto old = s->clickables;
    auto item = rt::Ref<Clickable>(old->clickables->list->items[0].as<Clickable>());
    // Called without a handler, the swap gives the sprite a fresh empty one and returns the one it
    // replaces. That one keeps its priority, so it is up to the caller to destroy it, as happens
    // below.
    EXPECT_EQ(s->swapClickables(region), old);
    EXPECT_EQ(item->parent, nullptr);
    EXPECT_NE(s->clickables, old);
    EXPECT_EQ(s->clickables->clickables->list->length(), 0);
    EXPECT_EQ(old->priority, 2) << "the old handler is left as it was";
    old->destroy();
    // Swapping back puts the elements under the menu again.
    s->swapClickables(region, old);
    // destroy() left the old handler's element list in place, so the item comes back with it.
    EXPECT_EQ(item->parent.get(), s.get());
}

}  // namespace
}  // namespace quonda::ui::test
