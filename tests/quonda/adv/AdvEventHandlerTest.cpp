/*
 * Runs scripts through the event handler and checks the order in which the chain of elements
 * proceeds, waits, forks or is dropped. Scripts call note() to write to a shared log, and "done"
 * is logged when the main chain ends, so the log's order shows what held what. Time moves only
 * when a test sends frame events or advances a sprite, which makes the state between two steps
 * observable. Tests that loop over cases clear the log first, since it keeps growing across runs.
 */
#include <gtest/gtest.h>

#include "AdvNodeFixture.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/ui/InvokeLater.h"

namespace advtest {
namespace {

using quonda::lerp::LerpSprite;

class AdvEventHandlerTest : public AdvNodeTest {};

TEST_F(AdvEventHandlerTest, LayerNodesAreMatchedExactlyAndOthersGoToTheEngine) {
    // "Dialogue" is no dialogue node: the engine's runner passes it by.
    run("<e><Dialogue/><script>note('script')</script><menu/><script>note('after menu')</script></e>");
    // A menu without options shows nothing and the chain goes on.
    EXPECT_EQ(log, (std::vector<std::string>{"script", "after menu", "done"}));
}

TEST_F(AdvEventHandlerTest, AFailingNodeIsReportedAndTheChainGoesOn) {
    // The failure happens while the menu is handled, yet the script after it still runs and the
    // error reaches only the trace output.
    run("<e><menu><choice id='a' values='5'/></menu><script>note('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    ASSERT_FALSE(traces.empty());
    EXPECT_NE(traces.back().find("Null Object Reference"), std::string::npos) << traces.back();
}

TEST_F(AdvEventHandlerTest, AForkRunsBesideTheChainOrHoldsItWhenModal) {
    // The forked chain waits two frames, so the order shows who waited for whom.
    const char* fork =
        "<fork %s count='3'><wait modal='false' frames='2'/>"
        "<script>note('forked ' + count)</script></fork>"
        "<script>note('after')</script>";
    // atOnce is the log as run() returns, later the log after the two frames that the forked wait
    // needs.
    struct Case {
        const char* modal;
        std::vector<std::string> atOnce;
        std::vector<std::string> later;
    };
    for (const Case& c : {Case{"", {"after", "done"}, {"after", "done", "forked 3"}},
                          Case{"modal='true'", {}, {"forked 3", "after", "done"}}}) {
        SCOPED_TRACE(c.modal);
        log.clear();
        char text[512];
        // The %s in the fork text takes the modal attribute; snprintf cuts at the buffer size,
        // which the short text stays well below.
        std::snprintf(text, sizeof text, fork, c.modal);
        run(std::string("<e>") + text + "</e>");
        // For the modal fork this is empty, without even "done": the outer chain is still held.
        EXPECT_EQ(log, c.atOnce);
        frames("enterFrame", 2);
        EXPECT_EQ(log, c.later);
    }
}

TEST_F(AdvEventHandlerTest, ForkedChainsStartWithFreshVariables) {
    vars->set("mine", rt::Dynamic(1));
    // The fork's attributes become variables of its chain, and count arrives as a number: 3 + 1
    // logs "4", where joined text would log "31".
    run("<e><fork modal='true' count='3'><script>note(count + 1); note(modal); note(mine)</script></fork></e>");
    // mine is unknown there: that script fails and the fork ends.
    EXPECT_EQ(log, (std::vector<std::string>{"4", "true", "done"}));
}

TEST_F(AdvEventHandlerTest, InvokeLaterRunsItsChildrenWithTheVariablesOfThen) {
    // countOn is the event that counts the delay down, notOn the one that must leave it untouched.
    // They swap when paused='false' is given.
    struct Case {
        const char* paused;
        const char* countOn;
        const char* notOn;
    };
    for (const Case& c : {Case{"", "enterFrame", "update"}, Case{"paused='false'", "update", "enterFrame"}}) {
        SCOPED_TRACE(c.paused);
        log.clear();
        vars->set("n", rt::Dynamic(1));
        // The set element changes n to 2 before the delay is over, but the delayed script logs 1:
        // it sees the value from when its element was reached.
        auto h = run(std::string("<e><invokeLater frames='3' id='later' ") + c.paused +
                     "><script>note('later ' + n)</script></invokeLater><set n='2'/></e>");
        EXPECT_NE(vars->get("later").as<quonda::ui::InvokeLater>(), nullptr);
        // Five events are more than the delay of three, so a count on the wrong event would show
        // up here.
        frames(c.notOn, 5);
        EXPECT_EQ(log, (std::vector<std::string>{"done"}));
        frames(c.countOn, 3);
        EXPECT_EQ(log, (std::vector<std::string>{"done", "later 1"}));
    }
}

TEST_F(AdvEventHandlerTest, DelayedWorkOfAnOldLocalStateNeverRuns) {
    nodeApp->localState = rt::Dynamic(rt::make<rt::AnonObj>());
    // Two pieces of work are left pending, both due after two frames: the delayed children and the
    // rest of the chain.
    run("<e><invokeLater frames='2'><script>note('later')</script></invokeLater>"
        "<wait modal='false' frames='2'/><script>note('resumed')</script></e>");
    // A different object, though just as empty: what counts is its identity, not its content. Four
    // frames then pass the due time of both, and not even "done" is logged.
    nodeApp->localState = rt::Dynamic(rt::make<rt::AnonObj>());
    frames("enterFrame", 4);
    EXPECT_TRUE(log.empty());
}

TEST_F(AdvEventHandlerTest, WaitsHoldTheChainForTheirDuration) {
    // The modal wait is a transition step on the stage, which counts the frames.
    run("<e><wait frames='-1'/><script>note('a')</script><wait frames='3'/><script>note('b')</script>"
        "<wait modal='false' frames='3'/><script>note('c')</script></e>",
        onStage());
    // A wait of -1 frames does not hold the chain, so "a" is there before any frame has been
    // played.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    playFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // The second wait starts only once "b" has been logged, so it needs three frames of its own.
    playFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "done"}));
}

TEST_F(AdvEventHandlerTest, AWaitKeepsOnlyTweenableObjectsToOperate) {
    auto sprite = rt::make<LerpSprite>();
    vars->set("s", rt::Dynamic(sprite));
    auto h = handler("<e/>");
    auto wait = platform::Xml::parse(
                    rt::String("<wait><operate object='5'/><operate object='s'/><operate object='nope()'/></wait>"))
                    ->firstElement();
    // Of the three objects, 5 is a number and nope() cannot be evaluated; both are left out
    // without failing the call.
    const rt::Dynamic list = h->getWaitOperate(wait);
    ASSERT_NE(list.as<rt::ArrayObj>(), nullptr);
    ASSERT_EQ(list.as<rt::ArrayObj>()->items.size(), 1u);
    EXPECT_EQ(list.as<rt::ArrayObj>()->items[0].asObject(), sprite.get());
    // Without operate children the result is null, not an empty list.
    EXPECT_TRUE(h->getWaitOperate(platform::Xml::parse(rt::String("<wait/>"))->firstElement()).isNull());
}

TEST_F(AdvEventHandlerTest, HideRemovesASpriteAtOnceOrAfterItsFade) {
    auto parent = rt::make<quonda::display::DisplayObjectContainer>();
    auto sprite = rt::make<LerpSprite>();
    parent->addChild(sprite.get());
    vars->set("s", rt::Dynamic(sprite));
    vars->set("name", rt::Dynamic(rt::String("s")));
    run("<e><hide id='name'/></e>");  // a name is not looked up
    EXPECT_EQ(sprite->parent.get(), parent.get());
    run("<e><hide id='s' frames='0'/></e>");
    EXPECT_EQ(sprite->parent, nullptr);

    parent->addChild(sprite.get());
    // Still fading in: the fade-in is finished first, then the fade-out runs.
    sprite->set_alpha(0);
    // A fade to alpha 1 over 50 frames, none of which are played before the hide; the logger
    // reports its completion.
    sprite->lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(1), 50, logger("faded in"));
    log.clear();
    run("<e><hide id='s' frames='30'/></e>");
    // The 50-frame fade completes inside run(), so the fade-out starts from alpha 1. The chain
    // does not wait for the 30 frames of the hide.
    EXPECT_EQ(log, (std::vector<std::string>{"faded in", "done"}));
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 1);
    // One frame short of the 30: the sprite must stay in its parent until the fade is complete.
    advance(*sprite, 29);
    EXPECT_EQ(sprite->parent.get(), parent.get());
    advance(*sprite, 1);
    EXPECT_EQ(sprite->parent, nullptr);
}

TEST_F(AdvEventHandlerTest, ShowBuildsAnOpaqueRectangleInTheUiLayerAndFadesItIn) {
    run("<e><show solid='80ff0000' width='10' height='20' x='5' id='rect' frames='20'/></e>");
    auto* sprite = vars->get("rect").as<LerpSprite>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(app->screen->shown.size(), 1u);
    EXPECT_EQ(app->screen->shown[0].display.asObject(), sprite);
    // The layer that TestApp returns from getUILayer().
    EXPECT_EQ(app->screen->shown[0].layer, 4);
    // The x of 5 is not applied to a solid rectangle.
    EXPECT_EQ(sprite->get_x(), 0);
    auto* rect = dynamic_cast<quonda::display::RectangleDisplayable*>(sprite->displayable.get());
    ASSERT_NE(rect, nullptr);
    // The alpha byte of the attribute is replaced: 80ff0000 becomes FFFF0000. Transparency comes
    // from the sprite's own alpha instead.
    EXPECT_EQ(static_cast<uint32_t>(rect->color), 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0);
    advance(*sprite, 20);
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 1);
}

TEST_F(AdvEventHandlerTest, ShowWithADelayHoldsTheSpriteTransparentForTwentyFrames) {
    for (const char* delay : {"0.5", "5"}) {
        SCOPED_TRACE(delay);
        run(std::string("<e><show solid='ff' id='s' frames='10' delay='") + delay + "'/></e>");
        auto* sprite = vars->get("s").as<LerpSprite>();
        ASSERT_NE(sprite, nullptr);
        // Delays of 0.5 and 5 give the same hold of twenty frames; the ten frames of the fade
        // follow, so alpha reaches 1 at frame thirty.
        advance(*sprite, 20);
        EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0);
        advance(*sprite, 10);
        EXPECT_DOUBLE_EQ(sprite->get_alpha(), 1);
    }
}

TEST_F(AdvEventHandlerTest, ShowPlacesIntoAContainerAndBehindItsChildren) {
    auto into = rt::make<quonda::display::DisplayObjectContainer>();
    into->addChild(rt::make<quonda::display::DisplayObject>().get());
    vars->set("box", rt::Dynamic(into));
    run("<e><show solid='ff' id='s' into='box' behind='true'/><show id='nothing' frames='5'/></e>");
    // The box already had a child, so index 0 proves that the sprite went beneath it.
    EXPECT_EQ(into->getChildAt(0).get(), vars->get("s").asObject());
    EXPECT_TRUE(app->screen->shown.empty());
    // A show element that names nothing to show leaves its id unset.
    EXPECT_FALSE(vars->exists(rt::String("nothing")));
}

TEST_F(AdvEventHandlerTest, ATransitionThatNamesNoEntryRunsTheElementAtOnce) {
    // Gives the transition data an entry under another name, so that the lookup fails on the name
    // "nowhere" and not on an absent table.
    quonda::data::ModHandler::setData(rt::String("transition"), rt::String("other"),
                                      rt::Dynamic(rt::make<rt::AnonObj>()));
    run("<e><script with='nowhere'>note('ran')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"ran", "done"}));
    ASSERT_FALSE(traces.empty());
    EXPECT_NE(traces.front().find("No Data[transition] found: nowhere"), std::string::npos) << traces.front();
}

}  // namespace
}  // namespace advtest
