/*
 * Runs scripts with window elements and checks which window opens, what it is given and when the
 * chain moves on. A window that waits holds the chain until it closes; the tests then call its
 * functions directly, as a button would, and read the log to see whether the element's children
 * and the following script ran. Layout windows are found in the handler's windows list, count
 * windows and prompts through the recording screen.
 */
#include <gtest/gtest.h>

#include "AdvNodeFixture.h"
#include "quonda/common/Pair.h"
#include "quonda/ui/CountWindow.h"

namespace advtest {
namespace {

// Adds a layout "shop" with its animation off, so that a test can close the window in a single
// call without playing frames.
class WindowNodeTest : public AdvNodeTest {
protected:
    void SetUp() override {
        AdvNodeTest::SetUp();
        addWindow("shop", "<w animate='false'/>");
    }
};

TEST_F(WindowNodeTest, ALayoutWindowHoldsTheChainUntilItCloses) {
    auto h = run("<e><window id='shop' var='w'/><script>note('after')</script></e>");
    ASSERT_EQ(h->windows.size(), 1u);
    const rt::Dynamic w = h->windows[0];
    // The var attribute names the variable that receives the window, the same object as in the
    // handler's list.
    EXPECT_EQ(vars->get("w").asObject(), w.asObject());
    EXPECT_FALSE(rt::toBool(field(w, "animate")));  // the layout's
    EXPECT_TRUE(rt::toBool(field(w, "modal")));
    EXPECT_TRUE(rt::isFunctionValue(field(w, "enterChild")));  // the layout's scripts can reach it
    // The element's own attributes reach the window as params.
    EXPECT_EQ(rt::toText(field(field(w, "params"), "id")).str(), "shop");
    ASSERT_EQ(app->screen->shown.size(), 1u);
    EXPECT_EQ(app->screen->shown[0].layer, 4);
    EXPECT_TRUE(log.empty());
    // The rest of the chain runs inside this call, so the log can be read straight after it.
    rt::call(field(w, "close"), {});
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    EXPECT_FALSE(vars->exists(rt::String("enterChild")));
}

TEST_F(WindowNodeTest, TheChainGoesOnWhenTheWindowDoesNotWait) {
    // The modal attribute is evaluated as an expression: 1 == 2 is false, and it then outweighs
    // wait='true'.
    for (const char* attrs : {"wait='false'", "modal='false'", "modal='1 == 2' wait='true'"}) {
        SCOPED_TRACE(attrs);
        log.clear();
        auto h = run(std::string("<e><window id='shop' ") + attrs + "/><script>note('after')</script></e>");
        ASSERT_EQ(h->windows.size(), 1u);
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
        EXPECT_FALSE(vars->exists(rt::String("enterChild")));
    }
}

TEST_F(WindowNodeTest, NoWindowMeansTheChainGoesOn) {
    // An unknown layout, an unknown type and an element with neither all end the same way: no
    // window, and no wait for one.
    for (const char* node : {"<window id='nowhere'/>", "<window type='unknown'/>", "<window/>"}) {
        SCOPED_TRACE(node);
        log.clear();
        auto h = run(std::string("<e>") + node + "<script>note('after')</script></e>");
        EXPECT_TRUE(h->windows.empty());
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
        EXPECT_FALSE(vars->exists(rt::String("enterChild")));
    }
}

TEST_F(WindowNodeTest, AnInlineLayoutEntersItsChildrenWhenAButtonAsks) {
    auto h =
        run("<e><window type='xml' ui='x'><script>note('choice ' + choice)</script></window>"
            "<script>note('after')</script></e>");
    ASSERT_EQ(h->windows.size(), 1u);
    const rt::Dynamic w = h->windows[0];
    // A button's script: enterChild('choice', 3), then the window closes.
    rt::call(field(w, "enterChild"), {rt::Dynamic(rt::String("choice")), rt::Dynamic(3)});
    // The request is only remembered. The children run once the window closes, with choice set to
    // 3, and before the elements that follow.
    EXPECT_TRUE(log.empty());
    rt::call(field(w, "close"), {});
    EXPECT_EQ(log, (std::vector<std::string>{"choice 3", "after", "done"}));
}

TEST_F(WindowNodeTest, TheLayoutIdWinsOverATypedWindow) {
    // An element with both attributes makes one window, not two.
    auto h = run("<e><window id='shop' type='count'/></e>");
    EXPECT_EQ(h->windows.size(), 1u);
}

TEST_F(WindowNodeTest, ACountWindowKeepsTheLastQuantityInTheLocalCount) {
    auto h = run(
        "<e><window type='count' max='9' title='>>How many?'><cost tile='gem' count='2'/><cost tile='ore' count='1+4'/>"
        "</window><script>note('count ' + count)</script></e>");
    auto w = app->screen->last<quonda::ui::CountWindow>();
    ASSERT_NE(w, nullptr);
    // Asserted before the loop, so that the comparison of amounts speaks of the two cost elements.
    ASSERT_EQ(w->costs->items.size(), 2u);
    std::vector<std::string> amounts;  // the window keeps each line's amount beside its text
    for (const rt::Dynamic& c : w->costs->items) {
        auto* pair = c.as<quonda::common::Pair>();
        ASSERT_NE(pair, nullptr);
        amounts.push_back(rt::toText(pair->second).str());
    }
    // The counts are evaluated, so 1+4 arrives as 5.
    EXPECT_EQ(amounts, (std::vector<std::string>{"2", "5"}));
    // The variable exists with 0 before anything is reported, so a script can read it even then.
    EXPECT_TRUE(rt::dynamicEquals(h->eval(rt::String("count")), rt::Dynamic(0)));
    // The window may report several quantities before it closes: the chain reads the last.
    for (int quantity : {4, 7}) {
        rt::call(w->onComplete, {rt::Dynamic(quantity)});
        EXPECT_TRUE(rt::dynamicEquals(h->eval(rt::String("count")), rt::Dynamic(quantity)));
    }
    // Reporting a quantity does not release the chain; only closing the window does.
    EXPECT_TRUE(log.empty());
    w->doClose();
    EXPECT_EQ(log, (std::vector<std::string>{"count 7", "done"}));
}

// One prompt per test: an answer by a button (0 yes, 1 no) or by cancel (-1), and whether
// the element's children run on it.
struct PromptCase {
    // The whole attribute as text, or empty for the default, which is to run on yes.
    const char* on;
    int button;
    bool runs;
};

// Takes its case table through WithParamInterface because its base is an ordinary fixture and not
// a parameterised one.
class PromptNodeTest : public WindowNodeTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptNodeTest, APromptRunsItsChildrenOnTheAnswerItIsOn) {
    const PromptCase& c = GetParam();
    run(std::string("<e><window type='prompt' message='>>Sure?' ") + c.on +
        "><script>note('answered')</script></window><script>note('after')</script></e>");
    auto prompt = app->screen->last<quonda::ui::Prompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(log.empty());
    // Buttons go through press(), which puts the prompt on the stage and finishes its slide-out;
    // cancel has no button and repeats those steps by hand.
    if (c.button >= 0) {
        press(prompt, c.button);
    } else {
        // What cancel does on a modal prompt: its action at once, then the close.
        app->root->addChild(prompt.get());
        // A prompt may have no cancel action, and then cancelling just closes it.
        if (!prompt->_onCancel.isNull()) rt::call(prompt->_onCancel, {});
        prompt->close();
        // The chain resumes when the slide-out ends, so it is completed here without playing
        // frames.
        prompt->finishMove();
    }
    if (c.runs)
        EXPECT_EQ(log, (std::vector<std::string>{"answered", "after", "done"}));
    else
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

// Cancel counts as no: with on='no' both 1 and -1 run the children, while by default only 0 does.
INSTANTIATE_TEST_SUITE_P(Answers, PromptNodeTest,
                         ::testing::Values(PromptCase{"", 0, true}, PromptCase{"", 1, false}, PromptCase{"", -1, false},
                                           PromptCase{"on='no'", 0, false}, PromptCase{"on='no'", 1, true},
                                           PromptCase{"on='no'", -1, true}));

TEST_F(WindowNodeTest, APromptWhoseMessageNamesNoTextIsNotMade) {
    // A name without a text, no message at all and an expression that yields null: each leaves the
    // prompt without words, so nothing is shown and the chain is not held.
    for (const char* message : {"message='common.nosuch'", "", "eval='null'"}) {
        SCOPED_TRACE(message);
        log.clear();
        run(std::string("<e><window type='prompt' ") + message + "/><script>note('after')</script></e>");
        EXPECT_TRUE(app->screen->shown.empty());
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    }
}

}  // namespace
}  // namespace advtest
