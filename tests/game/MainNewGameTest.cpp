// New games, the choice of players and the placing of objects in free cells.

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LoadFixture.h"
#include "game/DefaultLoadHandler.h"
#include "game/Main.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "physics/Vec3.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/AnonObj.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/state/Campaign.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"

namespace game::loadtest {

// Stands in for the character-choice window: the test makes the choice. On a choice the
// window makes the player of its screen, as the real window does, and the last choice
// hands on to the load.
class TestChoiceWindow : public quonda::display::DisplayObjectContainer {
    RT_CLASS(TestChoiceWindow)
public:
    // The parameters are those that playerWindowMaker receives, in the same order, so the
    // replacement maker can pass its arguments straight through.
    TestChoiceWindow(rt::Dynamic screen_, rt::Dynamic state_, rt::Dynamic completion_, rt::Dynamic cancel_,
                     int32_t index_)
        : screen(std::move(screen_)),
          state(std::move(state_)),
          completion(std::move(completion_)),
          cancel(std::move(cancel_)),
          index(index_) {
        // The constructor records the window, so the position in the list is the order of opening:
        // entry 0 belongs to the first screen.
        open.push_back(this);
    }
    // Pass true for the final choice of a game only. An earlier choice adds its player and stops
    // there, and the load goes on when the completion is called.
    void choose(bool last) {
        rt::Ref<world::GameState> s(state.as<world::GameState>());
        // The captured values come back by position: c[0] is the state, c[1] the completion and
        // c[2] the last flag. The made player arrives as the callback's first argument.
        const rt::Dynamic onMade = rt::CapturingFunction::make(
            {state, completion, rt::Dynamic(last)},
            [](const std::vector<rt::Dynamic>& c, rt::Args a) {
                // The player is added before the completion runs, so the load that follows already
                // finds it among the local players.
                c[0].as<world::GameState>()->localPlayers->items.push_back(rt::argOr(a, 0));
                if (c[2].asBool()) rt::call(c[1], {});
                return rt::Dynamic();
            },
            1);
        Main::createPlayer(screen, s, index, onMade, cancel);
    }
    rt::Dynamic screen, state, completion, cancel;
    int32_t index;
    // These are plain pointers that keep no window alive, so an entry may be used only while
    // something else still holds that window. The list is static and is therefore emptied around
    // each test.
    static inline std::vector<TestChoiceWindow*> open;
};

void TestChoiceWindow::reflect(rt::ClassBuilder<TestChoiceWindow>& c) {
    c.name("game.loadtest.TestChoiceWindow")
        .parent<quonda::display::DisplayObjectContainer>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, int32_t>()
        .field("screen", &TestChoiceWindow::screen);
}

namespace {

class MainNewGameTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        rt::registerClass<TestChoiceWindow>();
        TestChoiceWindow::open.clear();
        // The maker is a static hook shared by all load handlers, so TearDown has to put
        // makeSelectPlayer back, or later tests in the same process would get the test window.
        DefaultLoadHandler::playerWindowMaker = [](const rt::Dynamic& screen, const rt::Ref<world::GameState>& state,
                                                   const rt::Dynamic& onComplete, const rt::Dynamic& onCancel,
                                                   int32_t index) {
            return rt::Dynamic(rt::make<TestChoiceWindow>(screen, rt::Dynamic(state), onComplete, onCancel, index));
        };
    }
    void TearDown() override {
        DefaultLoadHandler::playerWindowMaker = &DefaultLoadHandler::makeSelectPlayer;
        TestChoiceWindow::open.clear();
        LoadTest::TearDown();
    }
    // The id and start area are fixed. attrs goes inside the opening tag and children between the
    // tags, so a create script belongs in children and a player's name and start position in
    // attrs.
    rt::Ref<world::Campaign> campaign(const std::string& attrs, const std::string& children = "") {
        return define<world::Campaign>(R"(<campaign id="main" area="yard" )" + attrs + ">" + children + "</campaign>");
    }
    // A 16 x 16 x 16 yard whose lowest layer is solid.
    void yard() {
        // The script below writes the literal 1, so it works only while the solid material has
        // that index. A failed ASSERT in a helper leaves just the helper, not the calling test.
        ASSERT_EQ(solid, 1) << "the generation script names the solid material by its index";
        // The range 0...16 excludes 16, so x and y run from 0 to 15. With layer z = 0 solid, its
        // top is at height 1, which is why the campaigns start their players at z="1".
        define<world::AreaInfo>(R"(<area id="yard" width="16" height="16" depth="16"><generate>)"
                                R"(for (x in 0...16) for (y in 0...16) this.setIndex(x, y, 0, 1);</generate></area>)");
    }
    // A player character 0.6 wide and 1.8 high standing on its lowest point.
    void hero(const std::string& children = "") {
        // The box is centred at z = 0.9 with a depth of 1.8, so it reaches from 0 to 1.8 and the
        // object's position is the height of its feet. Being taller than one cell, it needs two
        // free cells above each other.
        define<world::CharacterInfo>(
            R"(<character id="hero" player="true" self="1"><shape type="box" width="0.6" height="0.6" depth="1.8" z="0.9"/>)" +
            children + "</character>");
    }
    // The game state's players' positions, "x y z" each.
    static std::string where(const rt::Dynamic& player) {
        // Two decimals let the tests compare positions as text without depending on floating-point
        // rounding: 3.25 gives "3.25" and 1 gives "1.00".
        rt::Ref<physics::Vec3> p = player.as<world::Player>()->body->getPosition();
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f %.2f", p->x, p->y, p->z);
        return text;
    }
    // Runs frames until the load finished or was cancelled.
    void finish() {
        // Only the newest step is looked at. A test that starts a second load must clear steps
        // first, or the old "complete" ends the wait before any frame has run.
        auto ended = [this] { return !steps.empty() && (steps.back() == "complete" || steps.back() == "cancel"); };
        // The limit of 200 frames turns a load that never ends into a failed check instead of a
        // hang. The loop reports nothing itself, so callers have to check steps afterwards.
        for (int i = 0; i < 200 && !ended(); ++i) app->renderFrames({});
    }
};

TEST_F(MainNewGameTest, ACampaignWithoutPlayersGeneratesItsAreaAndStartsEmpty) {
    yard();
    auto c = campaign("", R"(<create><script>state.setFlag("made", true);</script></create>)");
    // The mark is set beforehand so that the check after the load shows it being cleared, not
    // merely never set.
    world::GameFlags::error = true;
    auto region = rt::make<TestRegion>("one");
    Main::newGame(rt::Dynamic(region), c, handler(rt::makeArray({rt::Dynamic(region)})));
    finish();
    ASSERT_EQ(steps.back(), "complete");
    EXPECT_EQ(steps.front(), "generate");
    EXPECT_FALSE(Main::error) << "a new game clears the missing-definition mark";
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->getFlag("made"));
    ASSERT_EQ(finished->areas->length(), 1);
    EXPECT_EQ(finished->areas->items[0].as<world::Area>()->isBlocking(3, 3, 0), 0) << "generated";
    EXPECT_EQ(finished->localPlayers->length(), 0);
    EXPECT_EQ(finished->players->length(), 0);
}

// A character without "create" used to leave the chain waiting for ever.
TEST_F(MainNewGameTest, OnOneScreenTheNewPlayerIsMadeAtTheStartAndEntersTheArea) {
    yard();
    for (const bool withCreate : {false, true}) {
        SCOPED_TRACE(withCreate ? "with create" : "without create");
        // Definitions outlive a pass of the loop. Dropping them lets the second hero, with its
        // create script, be defined from scratch, and the yard has to be defined again too.
        world::BaseInfo::reset();
        yard();
        // The script joins "player" and the player's id. The first player has id 0, so the flag to
        // look for is "player0".
        hero(withCreate ? R"(<create><script>state.setFlag("player" + id, true);</script></create>)" : "");
        auto c = campaign(R"(player="hero" x="3.25" y="4.75" z="1")");
        steps.clear();
        auto region = rt::make<TestRegion>("one");
        Main::newGame(rt::Dynamic(region), c, handler(rt::makeArray({rt::Dynamic(region)})));
        finish();
        ASSERT_EQ(steps, (std::vector<std::string>{"generate", "complete"}));
        EXPECT_EQ(finished->getFlag("player0"), withCreate) << "its create event ran with its number";
        ASSERT_EQ(finished->localPlayers->length(), 1);
        const rt::Dynamic p = finished->localPlayers->items[0];
        EXPECT_EQ(finished->players->length(), 1);
        EXPECT_EQ(finished->host.get(), p.as<world::Player>());
        EXPECT_EQ(p.as<world::Player>()->area.get(), finished->areas->items[0].as<world::Area>());
        EXPECT_EQ(where(p), "3.25 4.75 1.00") << "the first player keeps its place";
        ASSERT_EQ(controls->length(), 1);
    }
}

TEST_F(MainNewGameTest, ANewGameThatIsDroppedLeavesNoObjectBehind) {
    yard();
    hero(R"(<create><script>state.setFlag("player" + id, true);</script></create>)");
    auto c = campaign(R"(player="hero" x="3.25" y="4.75" z="1")");
    auto play = [&] {
        steps.clear();
        auto region = rt::make<TestRegion>("one");
        Main::newGame(rt::Dynamic(region), c, handler(rt::makeArray({rt::Dynamic(region)})));
        finish();
        EXPECT_EQ(steps, (std::vector<std::string>{"generate", "complete"}));
        // The fixture still refers to the finished state and its controls. Both are let go before
        // the collection, or the whole game would stay reachable and be counted as live.
        finished = nullptr;
        controls = nullptr;
        rt::Collector::collect();
    };
    // The first game fills what the run keeps once made (parsed scripts and the like).
    play();
    // The count is taken after one complete game, so the second must add exactly nothing. The
    // campaign c is alive at both counts and cancels out.
    const int64_t before = rt::RefObj::liveCount();
    play();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

TEST_F(MainNewGameTest, SetStateMakesTheHostOfALoadedGameItsLocalPlayer) {
    auto c = campaign("");
    auto withHost = rt::make<world::GameState>(c);
    withHost->host = rt::make<world::Player>();
    Main::setState(withHost, rt::make<rt::ArrayObj>());
    ASSERT_EQ(withHost->localPlayers->length(), 1);
    EXPECT_EQ(withHost->localPlayers->items[0].as<world::Player>(), withHost->host.get());

    // This state has no host, and its list of local players must stay empty rather than gain a
    // null entry.
    auto without = rt::make<world::GameState>(c);
    Main::setState(without, rt::make<rt::ArrayObj>());
    EXPECT_EQ(without->localPlayers->length(), 0);
}

TEST_F(MainNewGameTest, TwoPlayersChooseOnTheirScreensAndTheSecondIsPlacedInAFreeCell) {
    yard();
    hero();
    auto c = campaign(R"(player="hero" x="3.25" y="4.75" z="1")");
    auto left = rt::make<TestRegion>("left"), right = rt::make<TestRegion>("right");
    auto h = handler(rt::makeArray({rt::Dynamic(left), rt::Dynamic(right)}));
    Main::newGame(rt::Dynamic(left), c, h);
    // Both windows are open as soon as newGame returns, with no frame run in between, and neither
    // waits for the other's choice.
    ASSERT_EQ(TestChoiceWindow::open.size(), 2u);
    EXPECT_EQ(h->players->length(), 2);
    EXPECT_EQ(left->layers, std::vector<int32_t>{2});
    EXPECT_EQ(right->layers, std::vector<int32_t>{2});
    TestChoiceWindow::open[0]->choose(false);
    // One of two choices is made, so the completion has not been called and the load has reported
    // no step yet.
    EXPECT_TRUE(steps.empty());
    TestChoiceWindow::open[1]->choose(true);
    finish();
    ASSERT_EQ(steps, (std::vector<std::string>{"generate", "complete"}));
    EXPECT_EQ(h->players->length(), 0) << "the choice windows are closed";
    ASSERT_EQ(finished->localPlayers->length(), 2);
    EXPECT_EQ(finished->players->length(), 2);
    EXPECT_EQ(where(finished->localPlayers->items[0]), "3.25 4.75 1.00");
    // The start position 3.25, 4.75, 1 lies in cell (3, 4, 1), whose centre is 3.5, 4.5. The
    // second player gets that centre: the cell counts as free even though the first player stands
    // in it, and only the first keeps the exact start position.
    EXPECT_EQ(where(finished->localPlayers->items[1]), "3.50 4.50 1.00");
    ASSERT_EQ(controls->length(), 2);
    EXPECT_EQ(rt::toText(controls->items[1]).str(), "controls of right");
}

TEST_F(MainNewGameTest, AMissingStartAreaOrCharacterCancelsTheNewGame) {
    auto region = rt::make<TestRegion>("one");
    // No area definition "yard".
    Main::newGame(rt::Dynamic(region), campaign(""), handler(rt::makeArray({rt::Dynamic(region)})));
    // There is no call to finish here: the cancel is reported before newGame returns.
    EXPECT_EQ(steps, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(traced("No area found: yard"));

    // A player character that is gone: the game starts without it.
    steps.clear();
    yard();
    world::BaseInfo::reset();
    yard();
    Main::newGame(rt::Dynamic(region), campaign(R"(player="ghost")"), handler(rt::makeArray({rt::Dynamic(region)})));
    finish();
    EXPECT_EQ(steps, (std::vector<std::string>{"generate", "complete"}));
    EXPECT_TRUE(traced("No character found: ghost"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->localPlayers->length(), 0);
}

// Areas whose cells are solid except for the open ones given, each with the cell above it.
class AdjustPosTest : public MainNewGameTest {
protected:
    // The grid is chunks * 16 cells wide and high but 16 deep whatever the count, so 1 gives 4096
    // cells and 5 gives 80 * 80 * 16 = 102400. An empty open list leaves no free cell at all.
    rt::Ref<world::Area> walled(int32_t chunks, const std::vector<std::array<int32_t, 3>>& open) {
        auto info = define<world::AreaInfo>(R"(<area id="box" width=")" + std::to_string(chunks * 16) +
                                            R"(" height=")" + std::to_string(chunks * 16) + R"(" depth="16"/>)");
        auto a = rt::make<world::Area>(info);
        const int32_t n = chunks * 16;
        for (int32_t z = 0; z < 16; ++z)
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x) a->setIndex(x, y, z, solid);
        for (const auto& c : open) {
            a->setIndex(c[0], c[1], c[2], 0);
            // The hero is 1.8 high, so one open cell would not hold it. Keep the z of an open cell
            // at 14 or less, so that the cell above is still inside the grid.
            a->setIndex(c[0], c[1], c[2] + 1, 0);
        }
        return a;
    }
    // The definition is looked up by name, so hero() must have run first. The player is created
    // without a game state and is not added to an area.
    rt::Ref<world::Player> at(double x, double y, double z) {
        auto def = world::BaseInfo::getAs<world::CharacterInfo>("character", "hero");
        rt::Ref<world::Player> p(def->create(rt::Dynamic()).as<world::Player>());
        p->setPosition(x, y, z);
        return p;
    }
};

TEST_F(AdjustPosTest, MovesToTheNearestFreeCellInSearchOrder) {
    hero();
    struct Case {
        const char* name;
        std::vector<std::array<int32_t, 3>> open;
        double x, y, z;
        const char* expected;
    };
    // x and y end at the middle of a cell: 5.2 and 5.9 both lie in cell 5 and give 5.50. z ends on
    // a floor: 5.3 goes to 5 and 5.6 to 6. Where two cells are equally near, the expected value
    // shows which direction is tried first. In the last case cell (6, 5, 5) is solid, so the
    // search must pass through solid cells to reach (7, 5, 5).
    const Case cases[] = {
        {"free start cell: centred, feet on its floor", {{5, 5, 5}}, 5.2, 5.9, 5.3, "5.50 5.50 5.00"},
        {"feet just under a floor round up to it", {{5, 5, 6}}, 5.5, 5.5, 5.6, "5.50 5.50 6.00"},
        {"-x before +x", {{4, 5, 5}, {6, 5, 5}}, 5.5, 5.5, 5, "4.50 5.50 5.00"},
        {"-y before +z", {{5, 4, 5}, {5, 5, 6}}, 5.5, 5.5, 5, "5.50 4.50 5.00"},
        {"two steps away", {{7, 5, 5}}, 5.5, 5.5, 5, "7.50 5.50 5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Ref<world::Area> a = walled(1, c.open);
        rt::Ref<world::Player> p = at(c.x, c.y, c.z);
        Main::adjustPos(p, a);
        EXPECT_EQ(where(rt::Dynamic(p)), c.expected);
    }
}

// Without a free cell the search used to run for ever.
TEST_F(AdjustPosTest, WithoutAFreeCellTheObjectStaysWithAWarning) {
    hero();
    struct Case {
        const char* name;
        int32_t chunks;
        double x, y, z;
        const char* cells;
    };
    // One chunk has 16 * 16 * 16 = 4096 cells, and all are tried. Five chunks have 102400, more
    // than the bound of 65536, so the search gives up early. At x = -3 the start is not in the
    // grid and nothing is tried.
    const Case cases[] = {
        {"every cell of the grid tested", 1, 5.5, 5.5, 5, "after 4096 cells"},
        {"the search stops at its bound", 5, 5.5, 5.5, 5, "after 65536 cells"},
        {"a start outside the grid tests nothing", 1, -3, 5.5, 5, "after 0 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Ref<world::Area> a = walled(c.chunks, {});
        // Without this the warnings of earlier cases would still be in the list and the count of
        // exactly one would fail.
        traces.clear();
        rt::Ref<world::Player> p = at(c.x, c.y, c.z);
        const std::string before = where(rt::Dynamic(p));
        Main::adjustPos(p, a);
        EXPECT_EQ(where(rt::Dynamic(p)), before);
        ASSERT_EQ(traces.size(), 1u);
        // rfind with position 0 can match only at the very beginning, so this checks that the line
        // starts with the prefix.
        EXPECT_EQ(traces[0].rfind("WARNING: ", 0), 0u) << traces[0];
        EXPECT_NE(traces[0].find(c.cells), std::string::npos) << traces[0];
    }
}

TEST_F(MainNewGameTest, LoadHandlerExitsCloseItsWindowsAndHandOnTheControls) {
    auto state = rt::make<world::GameState>(campaign(""));
    // No screens: the completion gets the state and an empty list.
    auto h = handler(nullptr);
    h->loadState(state);
    EXPECT_EQ(finished.get(), state.get());
    EXPECT_EQ(controls->length(), 0);

    // A cancel without onCancel only closes the windows.
    auto parent = rt::make<quonda::display::DisplayObjectContainer>();
    auto window = rt::make<quonda::display::DisplayObjectContainer>();
    parent->addChild(window.get());
    // This handler is made directly, not by the fixture's handler(), so the test gives it no
    // callbacks.
    auto quiet = rt::make<DefaultLoadHandler>();
    quiet->players->items.push_back(rt::Dynamic(window));
    // select needs a value here, or the null check at the end would prove nothing.
    quiet->select = rt::Dynamic(rt::make<quonda::display::DisplayObjectContainer>());
    quiet->cancelLoad();
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(quiet->players->length(), 0);
    EXPECT_TRUE(quiet->select.isNull());
}

TEST_F(MainNewGameTest, BeginGamePlacesJoiningPlayersAtTheStartAndKeepsLoadedOnes) {
    yard();
    hero();
    auto c = campaign(R"(player="hero" x="3.25" y="4.75" z="1")");
    auto state = rt::make<world::GameState>(c);
    rt::Ref<world::Area> a = state->createArea("yard");
    a->generate();
    auto def = world::BaseInfo::getAs<world::CharacterInfo>("character", "hero");
    rt::Ref<world::Player> loaded(def->create(rt::Dynamic(state)).as<world::Player>());
    loaded->setPosition(8.25, 8.25, 1);
    // The loaded player is in both the state and the area before beginGame runs. The joining
    // player, made below, is in neither and only appears in the list of local players.
    state->addPlayer(loaded, false);
    a->add(loaded, false);
    // The start cell is walled in: the joining player goes to the nearest free cell.
    a->setIndex(3, 4, 1, solid);
    rt::Ref<world::Player> joining(def->create(rt::Dynamic(state)).as<world::Player>());
    // The joining player is put first on purpose: the host is expected to be the first local
    // player, not the one that was added to the state earlier.
    state->localPlayers->items = {rt::Dynamic(joining), rt::Dynamic(loaded)};
    int nexts = 0;
    handler(nullptr)->beginGame(state, rt::makeFunction([&nexts](rt::Args) {
                                    ++nexts;
                                    return rt::Dynamic();
                                }));
    EXPECT_EQ(nexts, 1);
    // With cell (3, 4, 1) solid, the search tries -x first and finds (2, 4, 1), whose centre is
    // 2.5, 4.5.
    EXPECT_EQ(where(rt::Dynamic(joining)), "2.50 4.50 1.00");
    EXPECT_EQ(joining->area.get(), a.get());
    // Two means that the joining player was added and the loaded one was not added a second time.
    EXPECT_EQ(state->players->length(), 2);
    EXPECT_EQ(where(rt::Dynamic(loaded)), "8.25 8.25 1.00");
    EXPECT_EQ(state->host.get(), joining.get());
}

TEST_F(MainNewGameTest, OnlyAVehicleShapeIsLeftOutOfAPlayersPlace) {
    // A shape of an object whose definition says whether it is a vehicle.
    std::vector<rt::Ref<world::BaseObject>> objects;
    // Pass "true" or "false" to write the vehicle parameter as a boolean, or nullptr to leave it
    // unset.
    auto shapeOf = [&objects](const char* vehicle) {
        auto def = world::BaseInfo::create<world::CharacterInfo>(
            view(R"(<character id="c"><shape type="box" width="1" height="1" depth="1"/></character>)"));
        if (vehicle) rt::writeMember(def->params, "vehicle", rt::Dynamic(std::string(vehicle) == "true"), true);
        // The list holds a reference to every object made, so the owner of a returned shape is
        // still there when notVehicle looks at it.
        objects.emplace_back(def->create(rt::Dynamic()).as<world::BaseObject>());
        return rt::Dynamic(rt::Ref<physics::Shape>(objects.back()->body->getShape(0)));
    };
    EXPECT_FALSE(DefaultLoadHandler::notVehicle(shapeOf("true")));
    EXPECT_TRUE(DefaultLoadHandler::notVehicle(shapeOf("false")));
    // An object without the parameter counts as no vehicle, and so does a value that is not a
    // shape at all, as the next check shows.
    EXPECT_TRUE(DefaultLoadHandler::notVehicle(shapeOf(nullptr)));
    EXPECT_TRUE(DefaultLoadHandler::notVehicle(rt::Dynamic(rt::String("not a shape"))));
}

}  // namespace
}  // namespace game::loadtest
