#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameRootFixture.h"
#include "platform/Xml.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/app/FrameCollection.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/event/Event.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Point.h"
#include "quonda/transition/Block.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/InvokeLater.h"
#include "quonda/ui/Popup.h"
#include "runtime/AnonObj.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ReferenceAudit.h"
#include "runtime/Reflect.h"
#include "ui/GameScreen.h"
#include "ui/MenuScreen.h"
#include "ui/MyPreloader.h"
#include "ui/SplitScreen.h"
#include "world/state/CompleteQuest.h"
#include "world/state/QuestInfo.h"

namespace gameroottest {
namespace {

using game::Main;

ui::GameScreen* gameScreen(size_t i) {
    return Main::game_screens->items.at(i).as<ui::GameScreen>();
}

TEST_F(GameRootTest, TheFirstLoadEndsOnTheTitle) {
    auto* title = Main::screen.as<ui::MenuScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isTitle);
    ASSERT_EQ(Main::game_screens->length(), 1);
    EXPECT_EQ(Main::game_screens->items[0].asObject(), title);
    EXPECT_EQ(root->getRootContainer().asObject(), title);
    EXPECT_EQ(Main::getInstance().get(), root.get());
}

// Screens by local players: none shows the first area without a player, one shows its
// player, several share the window; more players than controls drops the rest.
TEST_F(GameRootTest, StartGameMakesOneScreenPerLocalPlayer) {
    struct Case {
        int players, local, controls;
        int screens;
        bool split;
    };
    const Case cases[] = {{0, 0, 0, 1, false}, {1, 1, 1, 1, false}, {2, 2, 2, 2, true}, {2, 2, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + " local, " + std::to_string(c.controls) + " controls");
        rt::Ref<world::GameState> state = game(c.players, c.local);
        root->startGame(rt::Dynamic(state), controls(c.controls));
        ASSERT_EQ(Main::state.asObject(), state.get());
        EXPECT_TRUE(state->isInit);
        ASSERT_EQ(Main::game_screens->length(), c.screens);
        EXPECT_EQ(Main::screen.as<ui::SplitScreen>() != nullptr, c.split);
        EXPECT_EQ(state->localPlayers->length(), std::min(c.local, c.controls));
        for (int i = 0; i < c.screens; ++i) {
            ui::GameScreen* s = gameScreen(size_t(i));
            ASSERT_NE(s, nullptr);
            const rt::Dynamic shown = root->getPlayerForScreen(Main::game_screens->items[size_t(i)]);
            if (c.local == 0) {
                EXPECT_EQ(s->playerIndex, ui::GameScreen::NO_PLAYER);
                EXPECT_TRUE(shown.isNull());
                EXPECT_EQ(s->area.asObject(), state->areas->items[0].asObject());
                continue;
            }
            auto* player = state->localPlayers->items[size_t(i)].as<world::Player>();
            EXPECT_EQ(s->playerIndex, i);
            EXPECT_EQ(shown.asObject(), player);
            EXPECT_EQ(controlsName(s->controls), "controls" + std::to_string(i));
            // A player in no area joins the area its save names.
            EXPECT_EQ(player->area.get(), state->areas->items[0].asObject());
            EXPECT_EQ(Main::getScreenForPlayer(rt::Dynamic(player)).asObject(), s);
        }
        // A split screen is no region: windows of the game go to the whole window.
        const rt::Dynamic container = root->getRootContainer();
        if (c.split)
            EXPECT_NE(container.as<quonda::adv::FullContainer>(), nullptr);
        else
            EXPECT_EQ(container.asObject(), Main::screen.asObject());
    }
}

TEST_F(GameRootTest, TheTitleAfterASplitGameEndsTheGameAndKeepsOneScreen) {
    rt::Ref<world::GameState> state = game(2, 2);
    root->startGame(rt::Dynamic(state), controls(2));
    ASSERT_EQ(Main::game_screens->length(), 2);
    root->titleScreen();
    EXPECT_TRUE(Main::state.isNull());
    EXPECT_FALSE(state->isInit);
    ASSERT_EQ(Main::game_screens->length(), 1);
    EXPECT_NE(Main::game_screens->items[0].as<ui::MenuScreen>(), nullptr);
    root->gameOver();
    ASSERT_EQ(Main::game_screens->length(), 1);
    EXPECT_FALSE(Main::screen.as<ui::MenuScreen>()->isTitle);
}

// Each stored record of a local player fires at the start; quests without a completion
// event end at once, so their records go. A record of a player who is not local waits.
TEST_F(GameRootTest, StoredCompletionsOfLocalPlayersFireAtTheStart) {
    rt::Ref<world::GameState> state = game(2, 1);
    const auto record = [&](const char* id, int player) {
        rt::Ref<world::BaseInfo> q = world::BaseInfo::get(rt::String("quest"), rt::String(id));
        auto info = rt::Ref<world::QuestInfo>(dynamic_cast<world::QuestInfo*>(q.get()));
        auto r = rt::make<world::CompleteQuest>(info, state->players->items[size_t(player)].asRef<world::Player>());
        state->completeQuests->items.emplace_back(r);
        return r;
    };
    record("first", 0);
    record("second", 0);
    rt::Ref<world::CompleteQuest> remote = record("first", 1);
    root->startGame(rt::Dynamic(state), controls(1));
    ASSERT_EQ(state->completeQuests->length(), 1);
    EXPECT_EQ(state->completeQuests->items[0].asObject(), remote.get());
}

TEST_F(GameRootTest, AStartAfterMissingDefinitionsShowsTheNoticeOnce) {
    Main::error = true;
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    EXPECT_FALSE(Main::error);
    EXPECT_EQ(Main::lastNotice, "save_incomplete");
    EXPECT_TRUE(hasLine("save_incomplete"));
}

TEST_F(GameRootTest, EndGameDropsDelayedCallsEvenWithoutAGame) {
    int ran = 0;
    quonda::adv::AdvApp::invokeLater(rt::makeFunction([&ran](rt::Args) {
                                         ++ran;
                                         return rt::Dynamic();
                                     }),
                                     1);
    root->endGame();
    EXPECT_TRUE(Main::screen.isNull());
    EXPECT_EQ(Main::game_screens->length(), 0);
    platform::System::run(3);
    EXPECT_EQ(ran, 0);
}

TEST_F(GameRootTest, AReloadWithoutAGameShowsTheLoaderThenTheTitle) {
    EXPECT_TRUE(root->prepareReload().isNull());
    EXPECT_NE(Main::screen.as<ui::MyPreloader>(), nullptr);
    EXPECT_EQ(Main::game_screens->length(), 0);
    // The loading screen is no region of its own: windows go to the whole window.
    EXPECT_NE(root->getRootContainer().as<quonda::ui::Container>(), nullptr);
    root->reload(rt::Dynamic());
    EXPECT_NE(Main::screen.as<ui::MenuScreen>(), nullptr);
}

// Bytes that no longer read after a reload return to the title with the notice.
TEST_F(GameRootTest, AReloadOfUnreadableBytesReturnsToTheTitle) {
    auto saved = rt::make<rt::AnonObj>();
    saved->set("players", rt::Dynamic(rt::makeArray({rt::Dynamic(0)})));
    saved->set("bytes", rt::Dynamic(rt::String("not a save")));
    root->reload(rt::Dynamic(saved));
    EXPECT_TRUE(Main::state.isNull());
    EXPECT_NE(Main::screen.as<ui::MenuScreen>(), nullptr);
    EXPECT_EQ(Main::lastNotice, "save_corrupt");
}

// A run that draws only some frames still aims: the tools and the walk read the camera,
// which follows the player's eye in the frames that are not drawn as in those that are.
TEST_F(GameRootTest, AFrameThatIsNotDrawnStillPlacesThePlayersCamera) {
    rt::Ref<world::GameState> state = game(1, 1);
    root->startGame(rt::Dynamic(state), controls(1));
    ui::GameScreen* screen = gameScreen(0);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->camera);
    auto* player = state->localPlayers->items[0].as<world::Player>();
    ASSERT_TRUE(player && player->body);
    player->setEyeRotation(-0.6, 0, 0, false, true);
    const auto cameraDir = [&] { return screen->camera->rotation->getDir(); };
    const quonda::renderer::Point* view = player->getViewDir();
    const double vx = view->x, vy = view->y, vz = view->z;
    ASSERT_GT(std::fabs(cameraDir()->z - vz), 0.1);
    root->drawsFrames = false;
    root->renderFrame(nullptr);
    root->drawsFrames = true;
    const rt::Ref<quonda::renderer::Point> placed = cameraDir();
    EXPECT_NEAR(placed->x, vx, 1e-9);
    EXPECT_NEAR(placed->y, vy, 1e-9);
    EXPECT_NEAR(placed->z, vz, 1e-9);
}

// The screen is laid out before the root is rescaled for the new size: the title keeps
// its design size and is drawn at half scale.
TEST_F(GameRootTest, AResizeReachesTheScreen) {
    root->resize(640, 360);
    auto* title = Main::screen.as<ui::MenuScreen>();
    EXPECT_EQ(title->getWidth(), 1280);
    EXPECT_EQ(title->getHeight(), 720);
    EXPECT_EQ(title->get_scaleX(), 0.5);
}

namespace {

// The text of the first popup anywhere under the node, or "" when there is none.
std::string popupText(quonda::display::DisplayObjectContainer* node) {
    for (int32_t i = 0; node && i < node->numChildren(); ++i) {
        rt::Ref<quonda::display::DisplayObject> child = node->getChildAt(i);
        if (auto* popup = dynamic_cast<quonda::ui::Popup*>(child.get()))
            return popup->message ? rt::toText(popup->message->get()).str() : "(no text)";
        const std::string inner = popupText(dynamic_cast<quonda::display::DisplayObjectContainer*>(child.get()));
        if (!inner.empty()) return inner;
    }
    return "";
}

}  // namespace

// The mute action reaches the root through the adaptive controls' "release", and says what
// it did in a popup over the whole window.
TEST_F(GameRootTest, MuteIsHandledOnTheTitleAndInAGameOnly) {
    quonda::common::Lang::loadLanguage(
        platform::Xml::parse(rt::String("<lang id='en'><section id='common'><text id='muted'>Sound off</text>"
                                        "<text id='unmuted'>Sound on</text></section></lang>"))
            ->firstElement(),
        rt::String("data/lang/"));
    quonda::common::Lang::setLang(rt::String("en"));
    int mutes = 0;
    root->addEventListener(rt::String("mute"), rt::makeFunction([&mutes](rt::Args) {
                               ++mutes;
                               return rt::Dynamic();
                           }));
    rt::Ref<quonda::controls::IControls> adaptive = quonda::controls::ControlsHandler::instance()->get_adaptive();
    const rt::String mute("mute"), jump("jump");
    adaptive->release(mute, adaptive->getKeyCode(mute));
    adaptive->press(jump, adaptive->getKeyCode(jump));
    adaptive->release(jump, adaptive->getKeyCode(jump));
    EXPECT_EQ(mutes, 1);
    EXPECT_EQ(Main::lastNotice, "muted");
    EXPECT_EQ(popupText(root->root.get()), "Sound off");
    root->createPreloader();
    adaptive->release(mute, adaptive->getKeyCode(mute));
    EXPECT_EQ(mutes, 1);
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    adaptive->release(mute, adaptive->getKeyCode(mute));
    EXPECT_EQ(mutes, 2);
    EXPECT_EQ(Main::lastNotice, "unmuted");
}

// Everything a game makes goes with it: after a played split game and the way back to the
// title, as many objects live as on the title before. The first games make what the run
// keeps (the shader set, the frame targets) and caches that the next game replaces, so the
// count is taken once those are settled.
TEST_F(GameRootTest, AGameLeavesNothingBehindWhenItEnds) {
    const auto playOnce = [this] {
        root->startGame(rt::Dynamic(game(2, 2)), controls(2));
        platform::System::run(10);
        root->titleScreen();
        rt::Collector::collect();
    };
    playOnce();
    playOnce();
    const int64_t before = rt::RefObj::liveCount();
    playOnce();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

// Whatever a running game holds, each reference is told once to the collector: a reference
// told twice (by a reflected field and again by its holder's walk) makes its object lose a
// count, so a collection could take apart what the game still plays.
TEST_F(GameRootTest, WhatARunningGameHoldsIsToldOnce) {
    rt::Ref<world::GameState> state = game(2, 2);
    root->startGame(rt::Dynamic(state), controls(2));
    platform::System::run(5);
    const rt::ReferenceAudit audit({root.get(), state.get(), Main::screen.asObject(), Main::game_screens.get()});
    EXPECT_GT(audit.size(), 100u);
    EXPECT_EQ(audit.overReported(), std::vector<std::string>());
    EXPECT_EQ(audit.toldTwice(), std::vector<std::string>());
}

// A display object whose listener names it goes when dropped in play: between frames once
// enough candidates have gathered, and at the first frame's end after a data load even
// without them.
TEST_F(GameRootTest, CyclesDroppedInPlayGoBetweenFrames) {
    root->startGame(rt::Dynamic(game(1, 1)), controls(1));
    platform::System::run(2);
    rt::Collector::collect();
    struct Watched : quonda::display::DisplayObjectContainer {
        explicit Watched(bool& gone) : gone_(gone) {}
        ~Watched() override { gone_ = true; }
        bool& gone_;
    };
    const auto dropCycle = [](bool& gone) {
        auto shown = rt::make<Watched>(gone);
        shown->addEventListener(rt::String("mouse_down"),
                                rt::CapturingFunction::make(
                                    {rt::Dynamic(shown)}, [](const auto&, rt::Args) { return rt::Dynamic(); }, 1));
    };
    bool gone = false;
    dropCycle(gone);
    platform::System::run(1);
    EXPECT_FALSE(gone);  // too few candidates to collect for
    for (size_t i = 0; i < quonda::app::FrameCollection::kCandidates; ++i) {
        auto list = rt::makeArray();
        list->items.emplace_back(list);
    }
    platform::System::run(1);
    EXPECT_TRUE(gone);

    bool goneAfterLoad = false;
    dropCycle(goneAfterLoad);
    root->reloadMods();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return !root->loading; }));
    platform::System::run(1);
    EXPECT_TRUE(goneAfterLoad);
}

TEST_F(GameRootTest, ScriptsSeeTheRunningGame) {
    rt::Ref<rt::StringMap> vars = root->createVariables();
    EXPECT_TRUE(vars->exists(rt::String("state")));
    EXPECT_TRUE(vars->get(rt::String("state")).isNull());
    rt::Ref<world::GameState> state = game(1, 1);
    root->startGame(rt::Dynamic(state), controls(1));
    EXPECT_EQ(root->createVariables()->get(rt::String("state")).asObject(), state.get());
    EXPECT_EQ(root->getLocalState().asObject(), state.get());
    EXPECT_EQ(rt::readMember(rt::Dynamic(root), "state", true).asObject(), state.get());
}

// The newGame node of an event script on the title: the game clock stops and the input waits
// while the game is made. One campaign has its start area, so the chain ends in the new game;
// the other has none, so the clock, the input and the chain are given back.
class NewGameNodeTest : public GameRootTest {
protected:
    std::string data() const override {
        // The campaign's "create" event tells what it finds while the game is being made.
        return R"(<title id="default"/><campaign id="story" area="meadow"><create><script>getGlobal('probe')()</script></create>)"
               R"(</campaign><campaign id="nowhere" area="gone"/><area id="meadow" width="16" height="16" depth="8"/>)";
    }
    void SetUp() override {
        GameRootTest::SetUp();
        if (HasFatalFailure()) return;
        title = rt::Ref<ui::MenuScreen>(Main::screen.as<ui::MenuScreen>());
        ASSERT_TRUE(title);
        quonda::eventscript::EventHandler::setGlobal(rt::String("probe"), rt::makeFunction([this](rt::Args) {
                                                         log.push_back("made with speed " +
                                                                       std::to_string(int(root->speed_mod)) +
                                                                       ", blocks " + std::to_string(blocks()));
                                                         return rt::Dynamic();
                                                     }));
    }
    void TearDown() override {
        quonda::eventscript::EventHandler::setGlobal(rt::String("probe"), rt::Dynamic());
        title = nullptr;
        GameRootTest::TearDown();
    }
    // Runs a chain of the nodes on the title; its log lines and its end land in `log`.
    void runChain(const std::string& nodes) {
        rt::Ref<rt::StringMap> vars = root->createVariables();
        vars->set(rt::String("log"), rt::makeFunction([this](rt::Args a) {
                      log.push_back(rt::toText(rt::argOr(a, 0)).str());
                      return rt::Dynamic();
                  }));
        const rt::Dynamic done = rt::makeFunction([this](rt::Args) {
            log.emplace_back("complete");
            return rt::Dynamic();
        });
        auto xml = rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(nodes))->firstElement(),
                                                          rt::String("data/"));
        root->createHandler(rt::Dynamic(title), xml->elements(), rt::Dynamic(), done, vars)->start();
    }
    // The input blocks on the title's transition layer.
    size_t blocks() const {
        auto* layer =
            dynamic_cast<quonda::display::DisplayObjectContainer*>(title->getChildAt(root->getTransitionLayer()).get());
        size_t found = 0;
        for (int32_t i = 0; layer && i < layer->numChildren(); ++i)
            found += dynamic_cast<quonda::transition::Block*>(layer->getChildAt(i).get()) != nullptr;
        return found;
    }
    rt::Ref<ui::MenuScreen> title;
    std::vector<std::string> log;
};

TEST_F(NewGameNodeTest, ACampaignWithItsStartAreaStartsAndTheChainEndsInIt) {
    runChain("<e><newGame campaign='story'/><script>log('after')</script></e>");
    EXPECT_EQ(log, std::vector<std::string>{"made with speed 0, blocks 1"}) << "the input waits while it is made";
    // The fade into the game takes its frames.
    for (int frame = 0; frame < 120 && Main::state.isNull(); ++frame) platform::System::run(1);
    auto* started = Main::state.as<world::GameState>();
    ASSERT_TRUE(started && started->campaign) << "no game after 120 frames";
    EXPECT_EQ(started->campaign->id.str(), "story");
    EXPECT_EQ(root->speed_mod, 1);
    EXPECT_EQ(blocks(), 0u);
    EXPECT_EQ(log.size(), 1u) << "the chain ends with the title it ran on";
}

TEST_F(NewGameNodeTest, ACampaignWithoutAStartAreaGivesTheClockTheInputAndTheChainBack) {
    runChain("<e><newGame campaign='nowhere'/><script>log('after')</script></e>");
    EXPECT_EQ(log, (std::vector<std::string>{"after", "complete"}));
    EXPECT_EQ(root->speed_mod, 1);
    EXPECT_EQ(blocks(), 0u);
    platform::System::run(5);
    EXPECT_TRUE(Main::state.isNull());
    EXPECT_EQ(Main::screen.asObject(), title.get());
}

}  // namespace
}  // namespace gameroottest
