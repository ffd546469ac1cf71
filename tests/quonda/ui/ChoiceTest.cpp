// The choice window: single choice closes and then runs the option's callback; multiple
// choice ticks options and confirms exactly the asked number; cancel and tooltips.

#include "OptionFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringButton.h"

namespace quonda::ui::test {
namespace {

class ChoiceTest : public OptionFixture {
protected:
    // The name is copied into the callback, since callers may pass a temporary string.
    rt::Dynamic logs(const std::string& what) {
        return rt::makeFunction([this, what](rt::Args) {
            calls.push_back(what);
            return rt::Dynamic();
        });
    }
    rt::Ref<Choice> choice(int32_t count, bool closeButton = true) {
        auto options = rt::makeArray({rt::Dynamic("a"), rt::Dynamic("b"), rt::Dynamic("c")});
        // Option "b" has no callback, which makes it an option that cannot be chosen in a single
        // choice. The arrays match by position.
        auto callbacks = rt::makeArray({logs("a"), rt::Dynamic(), logs("c")});
        auto c = rt::make<Choice>(rt::Ref<Container>(region), rt::Dynamic(skin), rt::String("s"), options, nullptr,
                                  callbacks, 200, count, closeButton);
        // Stands for a close handler that was set from outside. The window must still run it,
        // after the callbacks of the chosen options.
        c->onClose = logs("earlier");
        app->root->addChild(c.get());
        frames(10);
        return c;
    }
    // Opening and closing go on over frames, so tests advance them by hand. Ten frames are enough
    // for the window to leave the stage.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
};

TEST_F(ChoiceTest, ASingleChoiceRunsTheOptionAfterClosingAndIgnoresOptionsWithoutCallback) {
    rt::Ref<Choice> c = choice(1);
    EXPECT_FALSE(c->selected);
    EXPECT_FALSE(c->isEnabled(rt::Dynamic("b")));
    // An option without a callback is ignored outright: even after ten frames the window is still
    // on the stage.
    c->onSelect(rt::Dynamic("b"), rt::Dynamic());
    frames(10);
    EXPECT_EQ(c->parent, app->root);
    c->onSelect(rt::Dynamic("c"), rt::Dynamic());
    // Nothing has run yet, because the callback waits until the window has closed.
    EXPECT_TRUE(calls.empty());
    frames(10);
    EXPECT_FALSE(c->parent);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "earlier"}));
}

TEST_F(ChoiceTest, AMultipleChoiceConfirmsOnlyTheAskedNumberLastTickedFirst) {
    rt::Ref<Choice> c = choice(2);
    ASSERT_TRUE(c->confirmButton);
    EXPECT_FALSE(c->confirmButton->isEnabled());
    c->setSelected(rt::String("a"), true);
    // Ticking an option twice must not list it twice, or "a" alone would pass for the two options
    // asked for.
    c->setSelected(rt::String("a"), true);
    EXPECT_EQ(c->selected->length(), 1);
    c->onSelect(rt::Dynamic(), rt::Dynamic());  // one of two: nothing
    frames(10);
    EXPECT_EQ(c->parent, app->root);
    c->setSelected(rt::String("c"), true);
    EXPECT_TRUE(c->confirmButton->isEnabled());
    c->onSelect(rt::Dynamic(), rt::Dynamic());
    frames(10);
    // The callbacks run from the last tick back to the first, so ticking "a" and then "c" gives
    // "c", "a".
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "a", "earlier"}));
}

TEST_F(ChoiceTest, CountZeroConfirmsAnyNumber) {
    rt::Ref<Choice> c = choice(0);
    // With a count of 0 no number is demanded, so the button is enabled before anything is ticked,
    // and confirming then just closes the window.
    EXPECT_TRUE(c->confirmButton->isEnabled());
    c->onSelect(rt::Dynamic(), rt::Dynamic());
    frames(10);
    EXPECT_FALSE(c->parent);
    EXPECT_EQ(calls, std::vector<std::string>{"earlier"});
}

TEST_F(ChoiceTest, CancelClosesWithTheCloseButtonOrTheCloseEntryAndOtherwiseStays) {
    rt::Ref<Choice> stays = choice(1, false);
    // Without a close button there is no way to cancel, so the call is ignored until a "__close"
    // entry gives it something to run.
    stays->onCancel();
    frames(10);
    EXPECT_EQ(stays->parent, app->root);
    stays->functionMap->set(rt::String("__close"), logs("close"));
    stays->onCancel();
    frames(10);
    EXPECT_FALSE(stays->parent);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "earlier"}));
    // The log is emptied so that the second window is judged by its own calls.
    calls.clear();
    rt::Ref<Choice> closes = choice(1, true);
    closes->onCancel();
    frames(10);
    EXPECT_FALSE(closes->parent);
    EXPECT_EQ(calls, std::vector<std::string>{"earlier"});
}

TEST_F(ChoiceTest, NoColumnsOrFewerGiveTheOneColumnWindow) {
    auto make = [this](int32_t cols) {
        auto options = rt::makeArray({rt::Dynamic("a"), rt::Dynamic("b")});
        return rt::make<Choice>(rt::Ref<Container>(region), rt::Dynamic(skin), rt::String("s"), options, nullptr,
                                rt::makeArray(), 200, 1, true, 0.5, 0.5, cols);
    };
    // The one-column window serves as the measure. It is wider than the 200 passed in, and column
    // counts of 0 and -3 must give exactly its size.
    rt::Ref<Choice> one = make(1);
    EXPECT_GT(one->getWidth(), 200);
    for (int32_t cols : {0, -3}) {
        rt::Ref<Choice> c = make(cols);
        EXPECT_DOUBLE_EQ(c->getWidth(), one->getWidth()) << cols;
        EXPECT_DOUBLE_EQ(c->getHeight(), one->getHeight()) << cols;
    }
}

}  // namespace
}  // namespace quonda::ui::test
