/*
 * Runs the game's own event nodes through MyEventHandler and checks what each does to the chain:
 * wait, go on, or stop for good. The container decides much of this, since a game screen offers a
 * queue, a HUD and windows, while a plain string stands for a place without them. Most tests start
 * a chain and read the shared log, where "complete" marks its end. Waiting chains are resumed by
 * hand, through letClose() or a window's onClose.
 */
#include "game/MyEventHandler.h"

#include <algorithm>

#include "ScriptingFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/ui/Window.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "ui/GUI.h"
#include "world/objects/Object.h"
#include "world/state/GameState.h"

namespace game::scripting {
namespace {

// Records how the dialogue node asks for its window and hands back a bare window.
class DialogueHandler : public MyEventHandler {
public:
    using MyEventHandler::MyEventHandler;
    // Returns the field as it is at the time of the call, so a test can set it to null to play the
    // case in which no window is made.
    rt::Dynamic showDialogue(const rt::Ref<platform::Xml>&, bool modal, int32_t) override {
        asked.push_back(modal);
        return dialogue;
    }
    // The dialogue's onClose holds the handler back: the collector must see both ways.
    void traverse(rt::Tracer& t) override {
        t(dialogue);
        MyEventHandler::traverse(t);
    }
    // Drops the window, and with it the onClose that leads back here, before the base class lets
    // go of its own references.
    void clearReferences() override {
        dialogue = rt::Dynamic();
        MyEventHandler::clearReferences();
    }
    // One entry for each request, so its length also shows how often a dialogue was asked for.
    std::vector<bool> asked;
    rt::Dynamic dialogue = rt::Dynamic(rt::make<quonda::ui::Window>());
};

class MyEventHandlerTest : public ScriptingTest {
protected:
    // Same wiring as the fixture's handler(), but with the recording subclass, so that its
    // override is the one the dialogue node reaches.
    rt::Ref<DialogueHandler> dialogueHandler(const std::string& text, const rt::Dynamic& container) {
        auto view = rt::make<quonda::eventscript::XmlPath>(root(text), rt::String("data/"));
        return rt::make<DialogueHandler>(container, view->elements(), rt::Dynamic(), logger("complete"), vars);
    }
};

TEST_F(MyEventHandlerTest, EveryChainGetsTheGameLocals) {
    // Plain strings serve as game and HUD, since the test only needs to recognise them again as
    // locals. Both are set before the handler that picks them up is made.
    app->localState = rt::Dynamic(rt::String("the game"));
    auto screen = rt::make<HeldScreen>();
    screen->gui = rt::Dynamic(rt::String("hud"));
    auto onScreen = handler("<e/>", rt::Dynamic(screen));
    EXPECT_EQ(onScreen->eval(rt::String("state")).asString().str(), "the game");
    EXPECT_EQ(onScreen->eval(rt::String("gui")).asString().str(), "hud");
    EXPECT_TRUE(rt::isFunctionValue(onScreen->eval(rt::String("isKeyboard"))));
    EXPECT_TRUE(rt::isFunctionValue(onScreen->eval(rt::String("setTexture"))));
    EXPECT_FALSE(onScreen->isKeyboard());  // no controls behind this screen

    // Away from a screen the two names are absent altogether, not present with a null value.
    auto elsewhere = handler("<e/>", rt::Dynamic(rt::String("a region")));
    EXPECT_FALSE(elsewhere->exists(rt::String("gui")));
    EXPECT_FALSE(elsewhere->exists(rt::String("player")));
}

TEST_F(MyEventHandlerTest, OnlyElementsAreNodes) {
    auto h = handler("<e/>", rt::Dynamic());
    // The first child of the element is its text, a node that is not an element.
    rt::Ref<platform::Xml> text = root("<a>words</a>")->firstChild();
    try {
        h->handleNode(text);
        // Reached only if handleNode returns normally. The catch below then checks the thrown
        // script value, not just that something was thrown.
        FAIL() << "no error";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Bad node type, expected Element but found 1");
    }
}

TEST_F(MyEventHandlerTest, GameNodesOffAGameScreenLetTheChainGoOn) {
    auto h = handler(
        "<e><blockingEvent><script>log('never')</script></blockingEvent>"
        "<sound id=\"'click'\" source='null'/><sound id=\"'plain'\"/><script>log('after')</script></e>",
        rt::Dynamic(rt::String("a region")));
    // The blocking event's children are dropped, since there is no screen to queue them on, and
    // neither sound node holds the chain up.
    h->start();
    EXPECT_EQ(log, (Log{"after", "complete"}));
}

TEST_F(MyEventHandlerTest, ASkippableBlockingEventRunsItsSkipChildrenWhileAnotherRuns) {
    auto screen = rt::make<HeldScreen>();
    // Occupies the queue for the rest of the test: letClose() is not called on this screen, so the
    // first chain never logs "complete".
    handler("<e><blockingEvent><closeWindows/></blockingEvent></e>", rt::Dynamic(screen))->start();
    handler(
        "<e><blockingEvent wait='false'><script>log('event')</script><onSkip><script>log('skipped')</script></onSkip>"
        "</blockingEvent><script>log('next')</script></e>",
        rt::Dynamic(screen))
        ->start();
    // With wait='false' and a busy queue the event is not queued at all. Its onSkip children run
    // in its place and the chain goes straight on, so the one "complete" belongs to the second
    // chain and the queue length stays 1.
    EXPECT_EQ(log, (Log{"skipped", "next", "complete"}));
    EXPECT_EQ(screen->blockingEvents->length(), 1);

    // With nothing queued it is a plain blocking event.
    log.clear();
    // Needs a new screen, because the first one still has its event running.
    auto empty = rt::make<HeldScreen>();
    handler("<e><blockingEvent wait='false'><script>log('event')</script></blockingEvent></e>", rt::Dynamic(empty))
        ->start();
    EXPECT_EQ(log, (Log{"event", "complete"}));
}

TEST_F(MyEventHandlerTest, CloseWindowsWaitsForTheWindows) {
    auto screen = rt::make<HeldScreen>();
    handler("<e><closeWindows/><script>log('closed')</script></e>", rt::Dynamic(screen))->start();
    EXPECT_TRUE(log.empty());
    screen->letClose();
    EXPECT_EQ(log, (Log{"closed", "complete"}));
}

TEST_F(MyEventHandlerTest, DialoguesWaitAndOffAGameScreenAreModal) {
    struct Case {
        const char* node;
        bool onScreen;
        bool modal;
    };
    // The window is modal if the node asks for a pause or if there is no game screen. Only an
    // unpaused dialogue on a screen is not modal.
    for (const Case& c : {Case{"<dialogue pause='true'/>", true, true}, Case{"<dialogue/>", false, true},
                          Case{"<dialogue pause='true'/>", false, true}, Case{"<dialogue/>", true, false}}) {
        log.clear();
        auto screen = rt::make<HeldScreen>();
        // A real HUD is needed here, because the non-modal case puts its window into the HUD's
        // list.
        auto hud = rt::make<ui::GUI>(rt::make<world::Object>(), rt::Ref<ui::GameScreen>(screen));
        screen->gui = rt::Dynamic(hud);
        const rt::Dynamic container = c.onScreen ? rt::Dynamic(screen) : rt::Dynamic(rt::String("a region"));
        auto h = dialogueHandler(std::string("<e>") + c.node + "<script>log('after')</script></e>", container);
        h->start();
        // Compares the whole vector, which also proves that the window was requested exactly once.
        ASSERT_EQ(h->asked, std::vector<bool>{c.modal}) << c.node;
        if (c.modal) {
            EXPECT_TRUE(log.empty()) << c.node;  // the modal dialogue resumes the chain itself
        }
        if (!c.modal) {
            // One of the player's HUD windows; closing it resumes the chain.
            const rt::Dynamic onClose = h->dialogue.as<quonda::ui::Window>()->onClose;
            ASSERT_TRUE(rt::isFunctionValue(onClose));
            ASSERT_EQ(hud->windows->length(), 1);
            EXPECT_EQ(hud->windows->items[0].asObject(), h->dialogue.asObject());
            EXPECT_TRUE(log.empty());
            // Calls the callback directly in place of closing the window. Until then the rest of
            // the chain must not have run.
            rt::call(onClose, {});
            EXPECT_EQ(log, (Log{"after", "complete"}));
        } else {
            EXPECT_EQ(hud->windows->length(), 0) << c.node;
        }
    }
    // No dialogue made: the chain goes on.
    auto none = dialogueHandler("<e><dialogue/><script>log('after')</script></e>", rt::Dynamic());
    // A null window can never be closed, so waiting for it would hang the chain.
    none->dialogue = rt::Dynamic();
    log.clear();
    none->start();
    EXPECT_EQ(log, (Log{"after", "complete"}));
}

TEST_F(MyEventHandlerTest, TitleAndGameOverStopTheGameClockUntilTheScreenIsDark) {
    for (const char* node : {"<title/>", "<gameOver/>"}) {
        log.clear();
        // Set anew for each node, so that the zero checked below must come from the node just
        // started.
        app->speed_mod = 1;
        handler(std::string("<e>") + node + "<script>log('after')</script></e>", rt::Dynamic())->start();
        EXPECT_EQ(app->speed_mod, 0) << node;
        // Feeds frame events by hand, as no main loop runs. The clock must be back at 1 by the end
        // of these 31 frames.
        for (int frame = 0; frame < 31; ++frame) {
            auto e = rt::make<quonda::event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
        EXPECT_EQ(app->speed_mod, 1) << node;
        EXPECT_TRUE(log.empty()) << node;  // the chain ends with the game
    }
}

TEST_F(MyEventHandlerTest, AchievementsGoToTheRunningGame) {
    auto game = rt::make<world::GameState>();
    app->localState = rt::Dynamic(game);
    // The id attribute is taken literally, while eval is a script expression: 'sec' + 'ond' gives
    // the id "second". Neither node makes the chain wait.
    handler("<e><achievement id='first'/><achievement eval=\"'sec' + 'ond'\"/></e>", rt::Dynamic())->start();
    EXPECT_TRUE(game->hasAchievement(rt::String("first")));
    EXPECT_TRUE(game->hasAchievement(rt::String("second")));
    EXPECT_EQ(log, (Log{"complete"}));
}

TEST_F(MyEventHandlerTest, ANewGameOfAnUnknownCampaignIsLoggedAndStartsNothing) {
    handler("<e><newGame campaign='missing'/><script>log('after')</script></e>", rt::Dynamic())->start();
    EXPECT_TRUE(traced("No campaign found: missing"));
    EXPECT_TRUE(world::GameFlags::error);
    // No game can start: the chain goes on where it was, the clock running.
    EXPECT_EQ(log, (Log{"after", "complete"}));
    EXPECT_EQ(app->speed_mod, 1);
}

}  // namespace
}  // namespace game::scripting
