/*
 * Exercises a running game state: announced flags and achievements, statistics, the clock with its
 * timers, joining players and area creation. Most tests define a small campaign in XML whose
 * scripts write to `log`, then drive the state by direct calls, by interpreted scripts or by
 * `tick`, and compare the recorded lines with an exact list or count. The recorders `log`,
 * `traces`, `events` and `stateEvents` keep growing within a test, so a step either clears them
 * first or counts on from the size before it.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "world/GameFixture.h"
#include "quonda/common/Data.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "world/info/AreaInfo.h"
#include "world/state/Timer.h"

namespace world::testing {
namespace {

// Adds a recorder for the state's own events and two helpers to build and advance a state. The
// listeners capture `this`, so they may run only while the fixture object lives.
class GameStateTest : public GameTest {
protected:
    // Lines "type name" of the state's flag and achievement events.
    std::vector<std::string> watch(const rt::Ref<GameState>& s) {
        // `type` is captured by value as a pointer; it points at a string literal, so it stays
        // valid when the listener runs long after this loop has ended.
        for (const char* type : {"change_flag", "gain_achievement"})
            s->addEventListener(rt::String(type), rt::makeFunction([this, type](rt::Args a) {
                                    auto* e = rt::argOr(a, 0).as<quonda::event::ObjectEvent>();
                                    stateEvents.push_back(std::string(type) + " " + rt::toText(e->object).str());
                                    return rt::Dynamic();
                                }));
        return {};
    }
    // Builds a state separate from the fixture's `state` and does not call `init()` on it; a test
    // that needs a started state does that itself.
    rt::Ref<GameState> withCampaign(const std::string& text) { return rt::make<GameState>(define<Campaign>(text)); }
    // Calls `update` directly with the elapsed amount `a` in an event. The amount is in clock
    // units, and 60 of them make one second of a timer.
    static void tick(GameState& s, double a) {
        s.update(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), a)));
    }
    // Filled in firing order by the listeners from `watch`, and empty in a test that does not call
    // it.
    std::vector<std::string> stateEvents;
};

TEST_F(GameStateTest, FlagsAndAchievementsAnnounceEachChangeOnce) {
    watch(state);
    state->setFlag(rt::String("door"), true);
    state->setFlag(rt::String("door"), true);
    // An unset flag already reads as false, so clearing it changes nothing and must add no line.
    state->setFlag(rt::String("never"), false);
    EXPECT_TRUE(state->getFlag(rt::String("door")));
    state->setFlag(rt::String("door"), false);
    EXPECT_FALSE(state->getFlag(rt::String("door")));
    // A null screen: stored and announced, but no campaign event runs.
    state->setAchievement(rt::Dynamic(), rt::String("first"), true);
    state->setAchievement(rt::Dynamic(), rt::String("first"), true);
    EXPECT_TRUE(state->hasAchievement(rt::String("first")));
    // Losing an achievement is announced under the same type as gaining it, which is why the
    // expected list ends with two equal lines.
    state->setAchievement(rt::Dynamic(), rt::String("first"), false);
    EXPECT_FALSE(state->hasAchievement(rt::String("first")));
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"change_flag door", "change_flag door", "gain_achievement first",
                                                     "gain_achievement first"}));
}

TEST_F(GameStateTest, AchievementWithAScreenRunsTheCampaignEvent) {
    auto s = withCampaign(
        R"(<campaign id="c"><gainAchievement><script>log("got " + achievement)</script></gainAchievement></campaign>)");
    // A plain string is enough as the screen here, because what decides is that the value is not
    // null. The script sees the id under the name `achievement`.
    s->setAchievement(rt::Dynamic(rt::String("screen")), rt::String("a"), true);
    EXPECT_EQ(log, (std::vector<std::string>{"got a"}));
}

TEST_F(GameStateTest, StatisticsOnlyRise) {
    EXPECT_EQ(state->getStat(rt::String("kills")), 0);
    state->setStat(rt::String("kills"), 5);
    // 3 is below the stored 5, so the call must leave the value alone.
    state->setStat(rt::String("kills"), 3);
    EXPECT_EQ(state->getStat(rt::String("kills")), 5);
    EXPECT_EQ(rt::toInt(state->getStatMutable(rt::String("kills"))->get()), 5);
    // Asking for the holder of an unknown statistic yields one that reads 0, not null, so callers
    // can use it at once.
    EXPECT_EQ(rt::toInt(state->getStatMutable(rt::String("new"))->get()), 0);
    // A "stats" entry of another type is replaced by an empty statistics record.
    state->get(rt::String("stats"))->setString(rt::Dynamic(rt::String("junk")));
    EXPECT_EQ(state->getStat(rt::String("kills")), 0);
}

TEST_F(GameStateTest, TimerFiresOnTheSixtiethUpdateAndOncePerLongUpdate) {
    auto s = withCampaign(R"(<campaign id="c" start_time="100"><timer seconds="1">log(state.time)</timer></campaign>)");
    EXPECT_EQ(s->time, 100);
    // One second is 60 units, so 59 updates of 1 leave the timer one unit short.
    for (int i = 0; i < 59; ++i) tick(*s, 1);
    EXPECT_TRUE(log.empty());
    tick(*s, 1);
    // The clock started at 100 and 59 updates had been added when the script ran, so it reads 159
    // and not 160.
    EXPECT_EQ(log, (std::vector<std::string>{"159"}));  // the clock moves after the timers
    for (int i = 0; i < 60; ++i) tick(*s, 1);
    EXPECT_EQ(log.size(), 2u);
    // 200 units span more than three periods of 60, yet one line is expected. The timer remains
    // behind, so the small update after it fires again.
    tick(*s, 200);  // far past the period: fires once, stays due
    EXPECT_EQ(log.size(), 3u);
    tick(*s, 1);
    EXPECT_EQ(log.size(), 4u);
    // 120 single updates, then 200 and 1, make 321 units on top of the start at 100.
    EXPECT_EQ(s->time, 100 + 120 + 201);
}

// A script may hand the clock any number. NaN, an infinity or a number past the bound is
// refused with one line, and the clock and the skies keep the time they had: a save of
// -inf loaded into a black world. The bound itself, and any time inside it, are taken.
TEST_F(GameStateTest, TheClockRefusesNumbersThatAreNotFiniteOrPastItsBound) {
    auto s = withCampaign(R"(<campaign id="c" start_time="100"/>)");
    auto vars = quonda::eventscript::EventHandler::createVariables();
    vars->set(rt::String("state"), rt::Dynamic(s));
    // Runs a text as a script that reaches the state through the shared `vars`, the same variables
    // used later to work out the expected value.
    const auto run = [&vars](const std::string& text) {
        quonda::eventscript::EventHandler::interpret(
            quonda::eventscript::EventHandler::parseString(rt::String(text), rt::String("test"), 1), vars, nullptr);
    };
    struct Case {
        const char* value;  // a script expression
        bool taken;
    };
    // The bound is 1e12 on both sides and belongs to the accepted range; -250.5 shows that a
    // negative time is legal.
    const Case cases[] = {
        {"0 / 0", false},  {"1 / 0", false},  {"-1 / 0", false},          {"1e308", false},
        {"-1.5e12", false}, {"1e12", true},   {"-1e12", true},            {"-250.5", true},
    };
    // Both ways a script can write the clock are tried with every value, since a check in one of
    // them would not prove the other.
    for (const Case& c : cases)
        for (const char* form : {"state.setTime(%)", "state.time = %"}) {
            std::string text(form);
            text.replace(text.find('%'), 1, c.value);
            SCOPED_TRACE(text);
            // Puts back a known time, so that a refused value can be told from one left by the
            // former case.
            s->time = 100;
            traces.clear();
            run(text);
            if (c.taken) {
                // The expected number comes from the same interpreter, so the comparison does not
                // depend on how a literal is parsed.
                EXPECT_EQ(s->time,
                          rt::toNumber(quonda::eventscript::EventHandler::interpret(
                              quonda::eventscript::EventHandler::parseString(rt::String(c.value), rt::String("v"), 1),
                              vars, nullptr)));
                EXPECT_TRUE(traces.empty());
                continue;
            }
            EXPECT_EQ(s->time, 100);
            ASSERT_EQ(traces.size(), 1u);
            // `rfind` with position 0 matches at the start of the text only, so this is a prefix
            // test.
            EXPECT_EQ(traces[0].rfind("WARNING: clock value ", 0), 0u) << traces[0];
            EXPECT_NE(traces[0].find("refused"), std::string::npos) << traces[0];
            EXPECT_NE(traces[0].find("the clock stays at 100"), std::string::npos) << traces[0];
        }
    // The update amount is a number from outside too.
    s->time = 100;
    tick(*s, std::numeric_limits<double>::infinity());
    EXPECT_EQ(s->time, 100);
    // A campaign's start time past the bound starts the clock at 0.
    EXPECT_EQ(withCampaign(R"(<campaign id="d" start_time="1/0"/>)")->time, 0);
    // -2e12 lies below the lower bound of -1e12, while the line above covers an infinity.
    EXPECT_EQ(withCampaign(R"(<campaign id="e" start_time="-2e12"/>)")->time, 0);
}

// A timer's period and count from a script or from data: NaN, an infinity or 3.4e38 never
// fired, -inf fired every update, and the next save wrote them back. Such a value, and a
// period below 0, is refused with one line and the timer keeps what it had; a timer made
// with one is a script error, and a data timer whose seconds are none is not made.
TEST_F(GameStateTest, ATimerRefusesNumbersThatAreNotFiniteOrPastTheClocksBound) {
    auto s = withCampaign(R"(<campaign id="c"><timer seconds="1">log("fired")</timer></campaign>)");
    auto vars = quonda::eventscript::EventHandler::createVariables();
    vars->set(rt::String("state"), rt::Dynamic(s));
    // Returns the script's result, so it serves both to assign a field and to evaluate the bare
    // value for comparison.
    const auto run = [&vars](const std::string& text) {
        return quonda::eventscript::EventHandler::interpret(
            quonda::eventscript::EventHandler::parseString(rt::String(text), rt::String("test"), 1), vars, nullptr);
    };
    struct Case {
        const char* value;  // a script expression
        bool totalTaken, remainingTaken;
    };
    // The two columns differ for -1 alone: a period may not be negative, but the remaining count
    // may, as an overdue timer is below zero.
    const Case cases[] = {
        {"0 / 0", false, false}, {"1 / 0", false, false}, {"-1 / 0", false, false}, {"3.4e38", false, false},
        {"-1.5e12", false, false}, {"1e12", true, true},  {"-1", false, true},      {"90", true, true},
    };
    // The same object that the scripts address as `state.timers[0]`, so their writes can be read
    // back here.
    auto* timer = s->timers->items.at(0).as<Timer>();
    ASSERT_NE(timer, nullptr);
    for (const Case& c : cases)
        for (const char* field : {"total", "remaining"}) {
            SCOPED_TRACE(std::string(field) + " = " + c.value);
            // 60 is the value a refusal must preserve, and the warning has to quote it.
            timer->total = timer->remaining = 60;
            traces.clear();
            run(std::string("state.timers[0].") + field + " = " + c.value);
            const bool taken = std::string(field) == "total" ? c.totalTaken : c.remainingTaken;
            const double now = std::string(field) == "total" ? timer->total : timer->remaining;
            if (taken) {
                EXPECT_EQ(now, rt::toNumber(run(c.value)));
                EXPECT_TRUE(traces.empty());
                continue;
            }
            EXPECT_EQ(now, 60);
            ASSERT_EQ(traces.size(), 1u);
            EXPECT_EQ(traces[0].rfind(std::string("WARNING: timer ") + field + " ", 0), 0u) << traces[0];
            EXPECT_NE(traces[0].find("from a script refused"), std::string::npos) << traces[0];
            EXPECT_NE(traces[0].find("it stays at 60"), std::string::npos) << traces[0];
        }
    // The timer still fires on time.
    timer->total = timer->remaining = 60;
    // Restoring both fields to 60 means that exactly the sixtieth update fires.
    for (int i = 0; i < 60; ++i) tick(*s, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"fired"}));

    // Creating the timer through the registry passes its arguments as dynamic values, so the
    // constructor has to check them itself.
    const rt::ClassInfo* made = rt::ClassRegistry::find("world.Timer");
    ASSERT_NE(made, nullptr);
    for (const double period : {std::nan(""), -std::numeric_limits<double>::infinity(), 3.4e38, -1.0}) {
        std::vector<rt::Dynamic> args{rt::Dynamic(period), rt::Dynamic()};
        EXPECT_THROW(rt::createInstance(made, rt::Args(args)), rt::ScriptException) << period;
    }
    std::vector<rt::Dynamic> args{rt::Dynamic(30.0), rt::Dynamic()};
    // A new timer starts with its whole period remaining, here 30 units.
    EXPECT_EQ(rt::createInstance(made, rt::Args(args)).as<Timer>()->remaining, 30);
    traces.clear();
    auto bad = withCampaign(R"(<campaign id="d"><timer seconds="1/0">1</timer><timer seconds="-1">1</timer>)"
                            R"(<timer seconds="2">1</timer></campaign>)");
    // Two of the three timers are refused with a line apiece. The survivor has 2 seconds, which is
    // 120 units.
    ASSERT_EQ(bad->timers->items.size(), 1u);
    EXPECT_EQ(bad->timers->items[0].as<Timer>()->total, 120);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].rfind("WARNING: a timer of campaign d is not made: its seconds, ", 0), 0u) << traces[0];
}

TEST_F(GameStateTest, ATimerThatEndsTheGameStopsTheUpdate) {
    auto s = withCampaign(R"(<campaign id="c"><timer seconds="0">state.destroy()</timer>)"
                          R"(<timer seconds="0">log("late")</timer></campaign>)");
    // Started explicitly, so that `isInit` being false afterwards proves that the script's
    // `destroy()` took effect.
    s->init();
    // Both timers have a period of 0 and are due in this update. The first destroys the state, so
    // the second must not run.
    tick(*s, 1);
    EXPECT_FALSE(s->isInit);
    EXPECT_TRUE(log.empty());
}

TEST_F(GameStateTest, JoiningPlayersCatchUpOnTheFirstPlayersGlobalQuests) {
    auto s = withCampaign(R"(<campaign id="c"><addPlayer><script>log("joined")</script></addPlayer></campaign>)");
    quest(R"(<quest id="g" global="true"/>)");
    quest(R"(<quest id="solo"/>)");
    quest(R"(<quest id="done" global="true"/>)");
    quest(R"(<quest id="doneSolo"/>)");
    auto first = player(true, s);
    s->addPlayer(first);
    // Adding the same player again must not run the campaign's script a second time.
    s->addPlayer(first);
    EXPECT_EQ(log.size(), 1u);
    first->addQuest(rt::String("g"));
    first->addQuest(rt::String("solo"));
    first->setCompleteQuest(QuestInfo::get(rt::String("done")));
    first->setCompleteQuest(QuestInfo::get(rt::String("doneSolo")));
    // Drops the events of the first player, so that the list below holds just what the second one
    // is given.
    events.clear();
    auto second = player(true, s);
    s->addPlayer(second);
    // Of four quests the two global ones carry over: the running one is added, the finished one is
    // recorded as complete.
    EXPECT_EQ(events, (std::vector<std::string>{"p2 add_quest g", "p2 complete_quest done"}));
    EXPECT_EQ(s->host, first);
    s->addPlayer_(rt::Dynamic(rt::String("not a player")));
    s->addPlayer_(rt::Dynamic(player(false, s)));  // through the reader's door: no event
    // The first, the second and the one added last; the string was ignored.
    EXPECT_EQ(s->players->length(), 3);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(GameStateTest, CreateAreaBuildsOnceAndIgnoresUnknownIds) {
    BaseInfo::loadInfo(define<AreaInfo>(R"(<area id="home" width="16" height="16" depth="16"/>)"));
    rt::Ref<Area> a = state->createArea(rt::String("home"));
    ASSERT_NE(a, nullptr);
    // A repeated request returns the existing area, so references held elsewhere keep pointing at
    // the one in the list.
    EXPECT_EQ(state->createArea(rt::String("home")), a);
    EXPECT_EQ(state->areas->length(), 1);
    EXPECT_EQ(state->createArea(rt::String("nowhere")), nullptr);
    EXPECT_EQ(state->areas->length(), 1);
    EXPECT_FALSE(a->isInit);  // the state is not started
    // Starting the state also starts areas created before it, and destroying it stops them.
    state->init();
    EXPECT_TRUE(a->isInit);
    state->destroy();
    EXPECT_FALSE(a->isInit);
    // The list is dropped on destroy; the local reference `a` is what keeps the area readable in
    // the check above.
    EXPECT_EQ(state->areas, nullptr);
}

}  // namespace
}  // namespace world::testing
