/*
 * Runs scripts with dialogue and menu elements and inspects the boxes and choice windows they ask
 * for. The handler collects these in lists, and the tests play the user by calling the action and
 * close functions stored in them. What the scripts note goes to the log, so its order shows what
 * waited for what: a modal dialogue or an open menu holds the chain until its close function is
 * called. The windows named "dialogue" and "shout" are registered before each test and supply
 * default settings that element attributes may override.
 */
#include <gtest/gtest.h>

#include "AdvNodeFixture.h"

namespace advtest {
namespace {

class DialogueAndMenuTest : public AdvNodeTest {
protected:
    void SetUp() override {
        AdvNodeTest::SetUp();
        // The description used by a dialogue that names no window. Its ui is the name of a skin,
        // which the skin test looks up.
        addWindow("dialogue", "<w ui='plain'/>");
        addWindow("shout", "<w animate='false'/>");
    }
    // Null entries come out as the text "null", so a missing tooltip keeps its place in the list.
    static std::vector<std::string> texts(const rt::Dynamic& list) {
        std::vector<std::string> out;
        for (const rt::Dynamic& v : list.as<rt::ArrayObj>()->items)
            out.push_back(v.isNull() ? "null" : rt::toText(v).str());
        return out;
    }
    // Runs the option's action and then the window's close, as the choice window does.
    static void pick(const rt::Dynamic& choice, size_t index) {
        // The entry must hold a function: a disabled option has null here and cannot be picked.
        rt::call(field(choice, "actions").as<rt::ArrayObj>()->items.at(index), {});
        rt::call(field(choice, "close"), {});
    }
};

TEST_F(DialogueAndMenuTest, ADialogueWaitsForItsBoxUnlessNotModal) {
    auto h = run("<e><dialogue var='box' text='hi'/><script>note('after')</script></e>");
    ASSERT_EQ(h->boxes.size(), 1u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(vars->get("box").asObject(), h->boxes[0].asObject());
    // The box gets the registered description itself, not a copy, hence the comparison by
    // identity.
    EXPECT_EQ(field(h->boxes[0], "xml").asObject(),
              quonda::data::ModHandler::getWindow(rt::String("dialogue")).asObject());
    EXPECT_EQ(app->screen->shown.size(), 1u);  // placed in the UI layer
    // Closing the box calls its resume, which lets the chain run to its end.
    rt::call(field(h->boxes[0], "close"), {});
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));

    log.clear();
    auto free = run("<e><dialogue modal='false' var='box' window='shout'/><script>note('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    // A box that holds nothing up has no resume to call.
    EXPECT_TRUE(field(free->boxes[0], "onClose").isNull());
    EXPECT_FALSE(rt::toBool(field(free->boxes[0], "animate")));  // the description's animate wins
    EXPECT_EQ(vars->get("box").asObject(), free->boxes[0].asObject());
}

TEST_F(DialogueAndMenuTest, TheElementsSkinWinsOverTheDescriptions) {
    quonda::data::ModHandler::window_ui = rt::make<rt::StringMap>();
    const rt::Dynamic plain(rt::String("plain skin"));
    const rt::Dynamic mine(rt::String("my skin"));
    quonda::data::ModHandler::window_ui->set(rt::String("plain"), plain);
    quonda::data::ModHandler::window_ui->set(rt::String("mine"), mine);
    // The ui attribute is an expression that gives "mine". The first dialogue has none and falls
    // back to the "plain" of its window description.
    auto h = run("<e><dialogue modal='false'/><dialogue modal='false' ui='\"mi\" + \"ne\"'/></e>");
    // The table is static and would outlive this test. It is cleared before the ASSERT below,
    // which leaves the function when it fails.
    quonda::data::ModHandler::window_ui = nullptr;
    ASSERT_EQ(h->boxes.size(), 2u);
    EXPECT_EQ(rt::toText(field(h->boxes[0], "ui")).str(), "plain skin");
    EXPECT_EQ(rt::toText(field(h->boxes[1], "ui")).str(), "my skin");
}

TEST_F(DialogueAndMenuTest, TheBoxSeesItsSpeakerAndParamsOnlyWhileItIsBuilt) {
    // The handler is made but not started, so that a local named params can be set first. The
    // box's own params must hide that local just while it is built.
    auto h = handler("<e><dialogue speaker='who' window='shout' mood='grim'/></e>");
    vars->set("who", rt::Dynamic(rt::String("Ann")));
    h->setLocal(rt::String("params"), rt::Dynamic(rt::String("mine")));
    h->start();
    const rt::Dynamic box = h->boxes.at(0);
    // The box recorded the evaluated speaker during its construction, whereas its params keep the
    // attribute as written, "who".
    EXPECT_EQ(rt::toText(field(box, "seenSpeaker")).str(), "Ann");
    EXPECT_EQ(rt::toText(field(field(box, "seenParams"), "mood")).str(), "grim");
    EXPECT_EQ(rt::toText(field(field(box, "params"), "speaker")).str(), "who");  // attribute texts
    // Once the box is built the temporary speaker is gone and the earlier params value is back.
    EXPECT_FALSE(vars->exists(rt::String("speaker")));
    EXPECT_EQ(rt::toText(h->eval(rt::String("params"))).str(), "mine");
}

TEST_F(DialogueAndMenuTest, SeveralSpeakersShareOneLineAndTheFirstBoxClosesThemAll) {
    vars->set("a", rt::Dynamic(rt::String("A")));
    vars->set("b", rt::Dynamic(rt::String("B")));
    vars->set("c", rt::Dynamic(rt::String("C")));
    auto h = run("<e><dialogue speakers='[a, b, c]'/><script>note('after')</script></e>");
    ASSERT_EQ(h->boxes.size(), 3u);
    EXPECT_EQ(rt::toText(field(h->boxes[0], "speaker")).str(), "B");
    EXPECT_EQ(rt::toText(field(h->boxes[1], "speaker")).str(), "C");
    EXPECT_EQ(rt::toText(field(h->boxes[2], "speaker")).str(), "A");  // the first speaker's box comes last
    // The last box, which belongs to the first speaker, is the one that resumes the chain, and it
    // takes the other two with it.
    rt::call(field(h->boxes[2], "close"), {});
    EXPECT_TRUE(rt::toBool(field(h->boxes[0], "closed")));
    EXPECT_TRUE(rt::toBool(field(h->boxes[1], "closed")));
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));

    // An empty list still shows the line, in one box without a speaker.
    auto none = run("<e><dialogue speakers='[]'/></e>");
    ASSERT_EQ(none->boxes.size(), 1u);
    EXPECT_TRUE(field(none->boxes[0], "speaker").isNull());
}

TEST_F(DialogueAndMenuTest, AMenuListsItsOptionsAndRunsThePickedOneBeforeWhatFollows) {
    auto h =
        run("<e><menu width='300'>"
            "<choice id='first'><script>note('first')</script></choice>"
            "<choice id='hidden' if='false'/>"
            "<choice id='\"n\" + value' values='[1, 2, 3].iterator()' tooltip='null'>"
            "<script>note('picked ' + value)</script></choice>"
            "<choice id='off' enabled='false'/>"
            "</menu><script>note('after')</script></e>");
    ASSERT_EQ(h->choices.size(), 1u);
    const rt::Dynamic choice = h->choices[0];
    // The hidden option is left out and the one with three values becomes three options, each
    // labelled with its own value. The disabled option stays in the list.
    EXPECT_EQ(texts(field(choice, "labels")), (std::vector<std::string>{"first", "n1", "n2", "n3", "off"}));
    EXPECT_EQ(texts(field(choice, "tooltips")), (std::vector<std::string>{"null", "null", "null", "null", "null"}));
    // Index 4 is the disabled option, listed without an action.
    EXPECT_TRUE(field(choice, "actions").as<rt::ArrayObj>()->items.at(4).isNull());
    EXPECT_EQ(rt::toInt(field(choice, "width")), 300);
    EXPECT_FALSE(rt::toBool(field(choice, "autoSelect")));
    EXPECT_TRUE(log.empty());
    // Index 2 is the option made for value 2 (after "first" and "n1"). Its script must see that
    // value even though the iteration finished long ago.
    pick(choice, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"picked 2", "after", "done"}));
}

TEST_F(DialogueAndMenuTest, ASingleOptionRunsAtOnceAndRemovesTheLine) {
    auto h =
        run("<e><menu><dialogue text='q'/><choice id='only'><script>note('only')</script></choice>"
            "<choice id='no' if='false'/></menu><script>note('after')</script></e>");
    // With one option left there is nothing to ask, so no choice window opens.
    EXPECT_TRUE(h->choices.empty());
    ASSERT_EQ(h->boxes.size(), 1u);
    // The line is taken away rather than closed, since the user did not dismiss it.
    EXPECT_TRUE(rt::toBool(field(h->boxes[0], "removed")));
    EXPECT_FALSE(rt::toBool(field(h->boxes[0], "closed")));
    EXPECT_EQ(log, (std::vector<std::string>{"only", "after", "done"}));

    log.clear();
    // A disabled option left alone is not run on the user's behalf, but the chain does not get
    // stuck on it either.
    run("<e><menu><choice id='off' enabled='false'><script>note('never')</script></choice></menu>"
        "<script>note('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

TEST_F(DialogueAndMenuTest, ClosingTheMenuClosesItsLine) {
    auto h =
        run("<e><menu><dialogue if='false'/><dialogue/><choice id='a'/><choice id='b'/></menu>"
            "<script>note('after')</script></e>");
    EXPECT_TRUE(h->boxes.empty());  // only the first dialogue child is looked at

    auto with =
        run("<e><menu><dialogue text='q'/><choice id='a'/><choice id='b'/></menu>"
            "<script>note('after')</script></e>");
    ASSERT_EQ(with->boxes.size(), 1u);
    const rt::Dynamic box = with->boxes[0];
    EXPECT_TRUE(field(box, "onClose").isNull());  // the line does not wait
    const rt::Dynamic choice = with->choices.at(0);
    // The line is given the choice window among its params, so it can refer to the open menu.
    EXPECT_EQ(field(field(box, "params"), "choice").asObject(), choice.asObject());
    pick(choice, 0);
    // The test closes the choice window alone, and the line follows it.
    EXPECT_TRUE(rt::toBool(field(box, "closed")));
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
}

TEST_F(DialogueAndMenuTest, CancellingRunsTheFirstCloseWhoseConditionHolds) {
    auto h =
        run("<e><menu><choice id='a'/><choice id='b'/>"
            "<close if='false'><script>note('first close')</script></close>"
            "<close><script>note('second close ' + value)</script></close>"
            "</menu><script>note('after')</script></e>");
    const rt::Dynamic choice = h->choices.at(0);
    // The cancel action is stored under this fixed key, apart from the options' actions.
    const rt::Dynamic cancel = field(choice, "functionMap").as<rt::StringMap>()->get(rt::String("__close"));
    ASSERT_TRUE(rt::isFunctionValue(cancel));
    rt::call(cancel, {});
    // The cancel function runs the children of the close element. The chain goes on when the
    // window closes, as with a picked option.
    rt::call(field(choice, "close"), {});
    // The first close is skipped because its condition fails. No option was picked, so value is
    // null.
    EXPECT_EQ(log, (std::vector<std::string>{"second close null", "after", "done"}));
}

TEST_F(DialogueAndMenuTest, SelectKeepsThatManyOptionsInDocumentOrder) {
    const std::vector<std::string> all{"a", "b", "c", "d", "e"};
    for (const char* select : {"2", "5", "0"}) {
        SCOPED_TRACE(select);
        auto h = run(std::string("<e><menu select='") + select +
                     "'><choice id='a'/><choice id='b'/><choice id='c'/><choice id='d'/><choice id='e'/></menu></e>");
        const std::vector<std::string> kept = texts(field(h->choices.at(0), "labels"));
        // A select of 0 keeps everything, as does 5, which equals the number of options. For 2 the
        // test fixes the count and not which two remain.
        EXPECT_EQ(kept.size(), std::string(select) == "2" ? 2u : 5u);
        // The kept options keep their order.
        size_t at = 0;
        // The position moves forward only, so an option out of order runs it to the end and fails
        // the check. If b and d are kept, it stops at 1 and then at 3.
        for (const std::string& k : kept) {
            while (at < all.size() && all[at] != k) ++at;
            EXPECT_LT(at, all.size()) << k;
        }
    }
}

}  // namespace
}  // namespace advtest
