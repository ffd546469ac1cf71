/*
 * Follows a StaticButton through presses, releases, hover, auto-repeat and removal from the stage.
 * Pointer events go through the TouchAdapter and frames through the app, and the button answers by
 * its callbacks, its visible layers and the id of the touch it holds. Callbacks and window hooks
 * write to one log, so each expected list checks their order too, and most entries carry the frame
 * tick. The touch id links a press to its release: a release with another id does not end the
 * hold.
 */
#include "WidgetFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/StaticButton.h"
#include "quonda/ui/TouchAdapter.h"

namespace quonda::ui::test {
namespace {

// A button skin with the four state layers.
class FourLayers : public rt::RefObj, public ButtonFactory {
public:
    double defaultWidth() override { return 99; }
    double defaultHeight() override { return 30; }
    // Each state gets a rectangle of its own with the same bounds, so the layers differ only in
    // which one the button makes visible; look() reads just that.
    rt::Dynamic createBG(double w, double h) override { return rect(w, h); }
    rt::Dynamic createHover(double w, double h) override { return rect(w, h); }
    rt::Dynamic createPressed(double w, double h) override { return rect(w, h); }
    rt::Dynamic createDisabled(double w, double h) override { return rect(w, h); }
    int32_t getTextColor() override { return -1; }
    int32_t getTextSize() override { return -1; }
    int32_t getTextAlign() override { return 1; }
    rt::Dynamic getFont() override { return {}; }
    double getDropShadow() override { return 0; }
    int32_t getDropShadowColor() override { return 0; }
    rt::Ref<renderer::BlendMode> getBlendMode() override { return nullptr; }
    double getPressY() override { return 0; }

private:
    static rt::Dynamic rect(double w, double h) {
        return rt::Dynamic(
            rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(0, 0, w, h).get()));
    }
};

class StaticButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        touch = rt::make<TouchAdapter>();
        // A static flag that an alternate click leaves set, so it is cleared here to keep " alt"
        // out of the next test's log.
        ClickableHandler::ALTERNATE = false;
        logHooks();
    }
    void TearDown() override {
        touch = nullptr;
        TouchAdapter::instance() = nullptr;
        WidgetFixture::TearDown();
    }
    // A 100 x 20 button at (10, 10) on the stage, taking the pointer, logging its callbacks
    // with the frame tick at which they ran.
    rt::Ref<StaticButton> button(bool autoRepeat = false, bool maxPriority = false, bool mouse = true) {
        auto b = rt::make<StaticButton>(rt::Ref<controls::IControls>(region->controls), 10, 10, 100, 20,
                                        rt::Dynamic(rt::make<FourLayers>()), nullptr);
        // These three are set before the button joins the stage, because that is when it starts to
        // listen and needs to know at which priority.
        b->mouse = mouse;
        b->autoRepeat = autoRepeat;
        b->max_priority = maxPriority;
        b->onClickFunc = logger("click");
        b->onPressFunc = logger("pressed");
        b->onReleaseFunc = rt::makeFunction(
            [this](rt::Args a) {
                // A release caused by the pointer passes its event; a hold ended some other way
                // passes null. The log keeps the two apart.
                calls.push_back(std::string("released ") + (a.size() && !a[0].isNull() ? "event" : "null"));
                return rt::Dynamic();
            },
            1);
        app->root->addChild(b.get());
        return b;
    }
    rt::Dynamic logger(const char* name) {
        return rt::makeFunction(
            [this, name](rt::Args) {
                // The tick and the flag are read when the callback runs, not when it is made. The
                // name is kept as a bare pointer, so pass string literals, which outlive the
                // button.
                calls.push_back(std::string(name) + " " + std::to_string(ticks) +
                                (ClickableHandler::ALTERNATE ? " alt" : ""));
                return rt::Dynamic();
            },
            0);
    }
    bool send(const char* type, double x, double y, int32_t id = 0) {
        auto e = pointer(type, x, y, id);
        touch->dispatchEvent(e.get());
        return e->cancelled;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the event goes out, so a callback in the first frame logs 1.
            ++ticks;
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
    // One letter per visible layer: n for normal, h for hover, p for pressed. More than one letter
    // would mean that layers overlap.
    static std::string look(const rt::Ref<StaticButton>& b) {
        std::string s;
        if (b->bg->visible) s += 'n';
        if (b->hover->visible) s += 'h';
        if (b->press->visible) s += 'p';
        return s;
    }

    rt::Ref<TouchAdapter> touch;
    int ticks = 0;
};

TEST_F(StaticButtonTest, APressThatBeganOnTheButtonClicksItWhereverItIsReleased) {
    auto b = button();
    EXPECT_FALSE(send(TouchAdapter::DOWN, 5, 5));  // missed: left for what lies below
    EXPECT_EQ(b->touch, StaticButton::NO_TOUCH);
    EXPECT_TRUE(send(TouchAdapter::DOWN, 20, 15));
    EXPECT_EQ(look(b), "p");
    EXPECT_EQ(b->priority, 0);
    // The press first showed the hover of where the pointer was, then the press.
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed 0"}));

    // Held: moves are swallowed and leave the look alone; a release of another button passes.
    EXPECT_TRUE(send(TouchAdapter::MOVE, 300, 300));
    EXPECT_EQ(look(b), "p");
    // The hover state is still tracked during the hold, although the layers do not show it.
    EXPECT_FALSE(b->mouseOver);
    // The button holds touch 0, so the release of touch -1 is not its own.
    EXPECT_FALSE(send(TouchAdapter::UP, 300, 300, -1));
    EXPECT_TRUE(take().empty());

    EXPECT_TRUE(send(TouchAdapter::UP, 300, 300));
    // The pointer is far outside, yet the click runs: only the place of the press counts. The
    // release callback comes before the click, and the window's select hook last.
    EXPECT_EQ(take(), (std::vector<std::string>{"released event", "click 0", "hook select"}));
    EXPECT_EQ(b->touch, StaticButton::NO_TOUCH);
    EXPECT_FALSE(send(TouchAdapter::UP, 300, 300));  // nothing held any more

    // Free again: moves update the hover, and are not cancelled, so the window sees them too.
    EXPECT_FALSE(send(TouchAdapter::MOVE, 30, 15));
    EXPECT_TRUE(b->mouseOver);
    EXPECT_EQ(look(b), "h");
    EXPECT_EQ(take(), (std::vector<std::string>{"hook move"}));
    // Still inside the button, so the move hook, which ran on entering, does not run again.
    send(TouchAdapter::MOVE, 31, 15);
    EXPECT_TRUE(take().empty());
}

TEST_F(StaticButtonTest, TheRightButtonClicksAsAnAlternate) {
    auto b = button();
    // Press and release carry the same id, -1, as the hold requires.
    EXPECT_TRUE(send(TouchAdapter::DOWN, 20, 15, -1));
    EXPECT_TRUE(send(TouchAdapter::UP, 20, 15, -1));
    EXPECT_TRUE(b->alt);
    // The flag is set between the press and the click, so only the click is marked.
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed 0", "released event", "click 0 alt", "hook select"}));
}

TEST_F(StaticButtonTest, AnInvisibleTransparentOrGamepadButtonLeavesThePointerAlone) {
    auto hidden = button();
    hidden->set_visible(false);
    EXPECT_FALSE(send(TouchAdapter::DOWN, 20, 15));
    hidden->set_visible(true);
    hidden->set_alpha(0);
    EXPECT_FALSE(send(TouchAdapter::DOWN, 20, 15));
    // Taken away so that the next button is the only one at this spot.
    app->root->removeChild(hidden.get());

    auto pad = button(false, false, false);
    EXPECT_FALSE(send(TouchAdapter::DOWN, 20, 15));
    // With the pointer switched off even hovering is ignored, not just pressing.
    EXPECT_FALSE(send(TouchAdapter::MOVE, 20, 15));
    EXPECT_FALSE(pad->mouseOver);
    EXPECT_EQ(pad->touch, StaticButton::NO_TOUCH);
    EXPECT_EQ(take(), (std::vector<std::string>{}));
}

TEST_F(StaticButtonTest, AutoRepeatClicksAtThePressThenAfterTwentyTicksThenEverySix) {
    auto b = button(true);
    EXPECT_TRUE(send(TouchAdapter::DOWN, 20, 15));
    frames(50);
    send(TouchAdapter::UP, 20, 15);
    frames(20);
    // With auto-repeat the first click comes at the press, ahead of the press callback. The next
    // follows at tick 20, then 26 and so on up to 20 + 5 * 6 = 50. The release adds no click, and
    // the 20 frames after it stay silent.
    EXPECT_EQ(take(), (std::vector<std::string>{"click 0", "pressed 0", "click 20", "click 26", "click 32", "click 38",
                                                "click 44", "click 50", "released event"}));
}

TEST_F(StaticButtonTest, AWindowOpeningAboveAHeldRepeatEndsTheHoldOnTheNextFrame) {
    auto b = button(true);
    send(TouchAdapter::DOWN, 20, 15);
    frames(5);
    // Raises the counter above the level at which the button was pressed, as an opening window
    // does.
    region->controls->incPriority(2);
    frames(30);
    EXPECT_EQ(b->touch, StaticButton::NO_TOUCH);
    // The hold ends before tick 20, so the repeat due then never runs. No pointer event ended it,
    // hence null, and the later release finds nothing to take.
    EXPECT_EQ(take(), (std::vector<std::string>{"click 0", "pressed 0", "released null"}));
    EXPECT_FALSE(send(TouchAdapter::UP, 20, 15));

    // At the top priority the counter of the player's windows does not matter.
    region->controls->counter = 0;
    app->root->removeChild(b.get());
    auto top = button(true, true);
    send(TouchAdapter::DOWN, 20, 15);
    region->controls->incPriority(2);
    frames(20);
    EXPECT_EQ(top->touch, 0);
    // The tick count goes on from the 5 + 30 frames above: the press is at 35 and the first repeat
    // at 35 + 20 = 55, despite the raised counter.
    EXPECT_EQ(take(), (std::vector<std::string>{"click 35", "pressed 35", "click 55"}));
}

TEST_F(StaticButtonTest, ItListensOneStepAboveItsControlsOrAboveTheTop) {
    // Adds a listener at the given priority that only logs and never cancels. The number is
    // captured by value, since the lambda lives on after this helper returns.
    auto heard = [this](int32_t at) {
        touch->addEventListener(rt::String(TouchAdapter::DOWN),
                                rt::makeFunction(
                                    [this, at](rt::Args) {
                                        calls.push_back("below " + std::to_string(at));
                                        return rt::Dynamic();
                                    },
                                    1),
                                at);
    };
    region->controls->counter = 4;
    auto b = button();
    heard(4);     // the window's handler at the counter: hidden by the button
    heard(1001);  // above the button
    send(TouchAdapter::DOWN, 20, 15);
    send(TouchAdapter::UP, 20, 15);
    // Drops the log of the first round, so the check below sees only the second press.
    take();
    app->root->removeChild(b.get());

    auto top = button(false, true);
    heard(1000);  // the focus handler's release catchers: below the top button
    send(TouchAdapter::DOWN, 20, 15);
    // The listener at 1001 is reached before the button. Once the button takes the press, those at
    // 1000 and 4, both still registered, hear nothing.
    EXPECT_EQ(take(), (std::vector<std::string>{"below 1001", "pressed 0"}));
}

TEST_F(StaticButtonTest, LeavingTheStageEndsAnyHoldAndStopsListening) {
    for (int32_t id : {0, -2}) {
        SCOPED_TRACE(id);
        auto b = button(true);
        send(TouchAdapter::DOWN, 20, 15, id);
        app->root->removeChild(b.get());
        EXPECT_EQ(b->touch, StaticButton::NO_TOUCH);
        // Longer than the 20 ticks before a repeat, so a hold that survived the removal would add
        // a click and break the count below.
        frames(30);
        EXPECT_FALSE(send(TouchAdapter::DOWN, 20, 15, id));
        std::vector<std::string> got = take();
        // Ends the test before got[2] is read from a shorter list. The first two entries carry a
        // tick that differs between the rounds, so only the last is compared.
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[2], "released null");
    }
    // Added again, a button listens once.
    ClickableHandler::ALTERNATE = false;
    auto b = button();
    app->root->removeChild(b.get());
    app->root->addChild(b.get());
    // A further init on a button that already listens. A second registration would show as doubled
    // entries in the log; the 60 comes from two rounds of 30 frames.
    b->init(nullptr);
    send(TouchAdapter::DOWN, 20, 15);
    send(TouchAdapter::UP, 20, 15);
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed 60", "released event", "click 60", "hook select"}));
}

}  // namespace
}  // namespace quonda::ui::test
