/*
 * Follows quests from their XML definitions, through running on a player, to completion and
 * replay. The first group parses definitions and looks them up; the second gives quests to players
 * who share one `state` and compares the announced `events` and script `log` in exact order. A
 * global quest reaches the players in `state->players`, so tests put them straight into that list,
 * without the joining step and its effects. Checking a quest and completing it for a player are
 * separate steps, and several tests pin down what is left between them.
 */
#include "world/GameFixture.h"
#include "quonda/common/mutable/Mutable.h"

namespace world::testing {
namespace {

using quonda::common::mutable_::Mutable;

using QuestInfoTest = DefinitionTest;

TEST_F(QuestInfoTest, ReadsAchievementGlobalAndRequirements) {
    struct Case {
        const char* attrs;
        bool global;
    };
    // Only the exact lower-case text "true" makes a quest global; other spellings, or no
    // attribute, leave it local.
    for (const Case& c : {Case{R"(global="true")", true}, Case{R"(global="TRUE")", false},
                          Case{R"(global="yes")", false}, Case{"", false}}) {
        auto q = define<QuestInfo>(std::string(R"(<quest id="q" )") + c.attrs + "/>");
        EXPECT_EQ(q->global, c.global) << c.attrs;
        EXPECT_TRUE(q->achievement.isNull());
        EXPECT_EQ(q->requirements->length(), 0);
    }
    auto q = define<QuestInfo>(R"(<quest id="q" achievement="a1"><requires id="wood" count="5"/>)"
                               R"(<requires id="stone"/><requires count="many"/></quest>)");
    EXPECT_EQ(q->achievement.str(), "a1");
    ASSERT_EQ(q->requirements->length(), 3);
    // A missing count and an unreadable one both become 0, and the entry without an id is still
    // kept, with a null id.
    const int counts[] = {5, 0, 0};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rt::toInt(read(q->requirements->get(i), "count")), counts[i]);
    EXPECT_EQ(rt::toText(read(q->requirements->get(0), "id")).str(), "wood");
    EXPECT_TRUE(read(q->requirements->get(2), "id").isNull());
    EXPECT_NE(read(q->requirements->get(1), "xml").as<platform::Xml>(), nullptr);
}

TEST_F(QuestInfoTest, LookupReportsOnlyMissingNonEmptyIds) {
    BaseInfo::loadInfo(define<QuestInfo>(R"(<quest id="known"/>)"));
    EXPECT_NE(QuestInfo::get(rt::String("known")), nullptr);
    // An empty or null id means that no quest is named, so the lookup returns null without a trace
    // or the error flag. These calls must come before the unknown id, which sets the flag.
    EXPECT_EQ(QuestInfo::get(rt::String("")), nullptr);
    EXPECT_EQ(QuestInfo::get(rt::String()), nullptr);
    EXPECT_TRUE(traces.empty());
    EXPECT_FALSE(GameFlags::error);
    EXPECT_EQ(QuestInfo::get(rt::String("gone")), nullptr);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("No quest found: gone"), std::string::npos);
    EXPECT_TRUE(GameFlags::error);
}

TEST_F(QuestInfoTest, CampaignDefaultsAndStartTimeExpression) {
    auto bare = define<Campaign>(R"(<campaign id="c"/>)");
    EXPECT_EQ(bare->start_time, 0);
    EXPECT_EQ(bare->x + bare->y + bare->z, 0);
    EXPECT_TRUE(bare->player.isNull());
    EXPECT_TRUE(bare->area.isNull());
    // `start_time` is evaluated as an expression, so 6*60 gives 360.
    auto c = define<Campaign>(R"(<campaign id="c" start_time="6*60" player="hero" area="home" x="1.5" y="2" z="-3"/>)");
    EXPECT_EQ(c->start_time, 360);
    EXPECT_EQ(c->player.str(), "hero");
    EXPECT_EQ(c->area.str(), "home");
    EXPECT_EQ(c->x, 1.5);
    EXPECT_EQ(c->z, -3);
    // An expression that fails to evaluate falls back to 0 and the campaign is still created.
    auto failing = define<Campaign>(R"(<campaign id="c" start_time="nothing.here"/>)");
    EXPECT_EQ(failing->start_time, 0);
    EXPECT_EQ(Campaign::get(rt::String("none")), nullptr);
    EXPECT_TRUE(GameFlags::error);
}

class PlayerQuestTest : public GameTest {};

TEST_F(PlayerQuestTest, CreateRunsInitQuestBeforeThePlayerHoldsIt) {
    auto def = quest(R"(<quest id="q"><initQuest>log(player.hasQuest("q"))</initQuest>)"
                     R"(<addQuest>log("add " + player.hasQuest("q"))</addQuest>)"
                     R"(<onAreaChange>log("area")</onAreaChange></quest>)");
    auto p = player();
    p->addQuest(rt::String("q"));
    // The log shows the order: `initQuest` runs while the player does not yet hold the quest,
    // `addQuest` once it does, and the area script last.
    EXPECT_EQ(log, (std::vector<std::string>{"false", "add true", "area"}));
    p->addQuest(rt::String("q"));  // running: nothing again
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(events, (std::vector<std::string>{"p1 add_quest q"}));
}

TEST_F(PlayerQuestTest, AddQuestSkipsCompletedAndReachesEveryPlayerWhenGlobal) {
    quest(R"(<quest id="g" global="true"/>)");
    quest(R"(<quest id="solo"/>)");
    auto a = player(), b = player(), c = player();
    for (auto& p : {a, b, c}) state->players->items.emplace_back(p);
    // C has already finished the global quest, so the spread started by A must pass over C.
    c->setCompleteQuest(QuestInfo::get(rt::String("g")));
    events.clear();
    a->addQuest(rt::String("g"));
    a->addQuest(rt::String("solo"));
    // The global quest goes to A and B, the local one to A alone.
    EXPECT_EQ(events, (std::vector<std::string>{"p1 add_quest g", "p2 add_quest g", "p1 add_quest solo"}));
    a->addQuest(rt::String("unknown"));
    EXPECT_TRUE(GameFlags::error);
}

TEST_F(PlayerQuestTest, CompleteAndRemoveAnnounceOnlyRealChanges) {
    auto def = quest(R"(<quest id="q"><removeQuest>log("removed")</removeQuest></quest>)");
    auto p = player();
    p->addQuest(rt::String("q"));
    // Holding the reference keeps the quest object usable after the player drops it, so it can be
    // passed in again below.
    rt::Ref<Quest> q = p->getQuest(rt::String("q"));
    p->setCompleteQuest(def);  // completed while it still runs
    events.clear();
    p->completeQuest(q);
    EXPECT_EQ(events, (std::vector<std::string>{"p1 rem_quest q"}));  // no second completion
    // The player no longer holds the quest, so a repeat must neither announce anything nor run the
    // remove script.
    p->completeQuest(q);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(p->remQuest(q));
    p->remCompleteQuest(rt::String("q"));
    EXPECT_EQ(events.size(), 1u);  // silently
    // With the record taken away, completing counts as a real change again and is announced,
    // although the quest is not running.
    p->setCompleteQuest(def);
    EXPECT_EQ(events.back(), "p1 complete_quest q");
    EXPECT_EQ(log, (std::vector<std::string>{"removed"}));
}

// A hero given more quests than its save record holds refuses the rest, saying so once
// per run of refusals, and a quest that ends makes room again.
TEST_F(PlayerQuestTest, QuestsBeyondWhatTheRecordHoldsAreRefusedWithOneLine) {
    // Ids of 1,000 bytes, each 1,002 in the record: 32 of them fit.
    const auto id = [](int i) { return rt::String(std::string(996, 'q') + std::to_string(1000 + i)); };
    // 996 letters and a four-digit number make 1,000 bytes. 32 such ids need 32,064 bytes in the
    // record and a 33rd would bring it to 33,066, so the limit tested here lies between the two.
    for (int i = 0; i < 40; ++i) quest("<quest id=\"" + id(i).str() + "\"/>");
    auto p = player();
    // Counts the refusal lines alone, so other traces do not disturb the result.
    const auto refusals = [this] {
        size_t n = 0;
        for (const std::string& t : traces) n += t.find("holds no more quests") != std::string::npos;
        return n;
    };
    traces.clear();
    // Ids 0 to 31 fit and 32 to 35 are turned away. Those four form one run, so a single line is
    // expected, naming the first of them.
    for (int i = 0; i < 36; ++i) p->addQuest(id(i));
    EXPECT_EQ(p->quests_->length(), 32);
    EXPECT_TRUE(p->hasQuest(id(31)));
    EXPECT_FALSE(p->hasQuest(id(32)));
    ASSERT_EQ(refusals(), 1u);
    EXPECT_NE(traces.back().find("Quest " + id(32).str() + " refused"), std::string::npos) << traces.back();
    EXPECT_EQ(events.size(), 32u);  // no card is asked for a refused quest

    p->remQuest(p->getQuest(id(0)));
    // The accepted quest ends the run of refusals, so the next refusal is reported anew and the
    // count goes to 2.
    p->addQuest(id(36));
    EXPECT_TRUE(p->hasQuest(id(36)));
    p->addQuest(id(37));
    EXPECT_FALSE(p->hasQuest(id(37)));
    EXPECT_EQ(refusals(), 2u);

    // Completing a held quest moves its id to the other list; completing one that is not
    // held adds an id, and needs room.
    p->completeQuest(p->getQuest(id(1)));
    EXPECT_TRUE(p->questComplete(id(1)));
    // 31 running quests and one completed one still fill the record: both lists share the room, so
    // a further completed id is refused too.
    p->setCompleteQuest(QuestInfo::get(id(38)));
    EXPECT_FALSE(p->questComplete(id(38)));
}

TEST_F(PlayerQuestTest, QuestWithoutRequirementsCompletesOnFirstCheck) {
    quest(R"(<quest id="q" achievement="ach"><onComplete>log("done")</onComplete></quest>)");
    auto p = player();
    state->players->items.emplace_back(p);
    p->addQuest(rt::String("q"));
    rt::Ref<Quest> q = p->getQuest(rt::String("q"));
    // With no requirements there is nothing left unmet, so the quest can complete as soon as it is
    // checked.
    EXPECT_TRUE(q->requirementsMet());
    q->checkComplete();
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    // The achievement is recorded on the shared state, not on the player who completed the quest.
    EXPECT_TRUE(state->hasAchievement(rt::String("ach")));
    // No completion event: the record came and went within the call.
    EXPECT_EQ(state->completeQuests->length(), 0);
    // The completer's own copy stays until its scripts complete it.
    EXPECT_TRUE(p->hasQuest(rt::String("q")));
}

TEST_F(PlayerQuestTest, RequirementChecksAndTheVetoDecideCompletion) {
    quest(R"(<quest id="q"><requires id="a"/><requires id="b"/><onComplete>log("done")</onComplete></quest>)");
    auto p = player();
    p->addQuest(rt::String("q"));
    rt::Ref<Quest> q = p->getQuest(rt::String("q"));
    // Each requirement has a mutable value, and changing it makes the quest check itself without a
    // call from the test.
    auto check = [&](int i) { return q->requirementCheck->get(i).as<Mutable>(); };
    // One of two requirements is met, which must not be enough.
    check(0)->set(rt::Dynamic(true));
    EXPECT_TRUE(log.empty());
    struct Veto {
        rt::Dynamic answer;
        bool completes;
    };
    // Only an explicit false vetoes completion. A null or a 0 counts as consent, so a
    // `canComplete` that returns nothing does not block the quest.
    for (const Veto& v : {Veto{rt::Dynamic(false), false}, Veto{rt::Dynamic(), true}, Veto{rt::Dynamic(0), true}}) {
        log.clear();
        q->vars->set(rt::String("canComplete"), rt::makeFunction([v](rt::Args) { return v.answer; }));
        check(1)->set(rt::Dynamic(true));  // the change runs the check
        EXPECT_EQ(!log.empty(), v.completes) << rt::toText(v.answer).str();
        // Back to false, so that setting true in the next round is a change again and triggers the
        // check.
        check(1)->set(rt::Dynamic(false));
    }
    // Without a screen nothing completes.
    shown.clear();
    log.clear();
    // The veto is removed, so the missing screen is the only thing left that can hold completion
    // back.
    q->vars->remove(rt::String("canComplete"));
    check(1)->set(rt::Dynamic(true));
    EXPECT_TRUE(log.empty());
}

TEST_F(PlayerQuestTest, GlobalCompletionTakesOtherCopiesAndRecordsThem) {
    quest(R"(<quest id="g" global="true"/>)");
    quest(R"(<quest id="local"/>)");
    auto a = player(), b = player();
    for (auto& p : {a, b}) state->players->items.emplace_back(p);
    a->addQuest(rt::String("g"));
    events.clear();
    a->getQuest(rt::String("g"))->checkComplete();
    // B's copy is removed and recorded as complete, while A, whose quest was checked, gets no
    // event and keeps the quest unrecorded.
    EXPECT_EQ(events, (std::vector<std::string>{"p2 rem_quest g", "p2 complete_quest g"}));
    EXPECT_TRUE(a->hasQuest(rt::String("g")));
    EXPECT_FALSE(a->questComplete(rt::String("g")));
    // Completing it again for A, who now has it recorded, only takes A's copy.
    a->setCompleteQuest(QuestInfo::get(rt::String("g")));
    events.clear();
    // The quest is already recorded for A, so only the removal is announced and no second
    // completion.
    a->getQuest(rt::String("g"))->onComplete(a, rt::Dynamic());
    EXPECT_EQ(events, (std::vector<std::string>{"p1 rem_quest g"}));
}

TEST_F(PlayerQuestTest, ReplayFiresForLocalPlayersOrTheLocalHostOfGlobalQuests) {
    auto local = quest(R"(<quest id="l" achievement="x"/>)");
    auto global = quest(R"(<quest id="g" global="true" achievement="y"/>)");
    auto p = player();
    state->players->items.emplace_back(p);
    // Being the host is not enough for a local quest; the first replay below fails until the
    // player is also in `localPlayers`.
    state->host = p;
    EXPECT_FALSE(rt::make<CompleteQuest>(local, p)->fire(state));  // not local
    state->localPlayers->items.emplace_back(p);
    EXPECT_TRUE(rt::make<CompleteQuest>(local, p)->fire(state));
    EXPECT_TRUE(state->hasAchievement(rt::String("x")));
    // A record of an old save has no player: only a global quest replays, for the host.
    EXPECT_FALSE(rt::make<CompleteQuest>(local, nullptr)->fire(state));
    // The player is by now both host and local, which is what lets a global record without a
    // player replay.
    EXPECT_TRUE(rt::make<CompleteQuest>(global, nullptr)->fire(state));
    EXPECT_TRUE(state->hasAchievement(rt::String("y")));
}

TEST_F(PlayerQuestTest, AreaIdFollowsThePositionInTheGameState) {
    auto p = player(false);
    EXPECT_EQ(p->area_id, -1);
    auto first = floorArea(cube), second = floorArea(cube), elsewhere = floorArea(cube);
    // `area_id` is the index in this list. `second` stands at 1, and `elsewhere` is left out on
    // purpose.
    state->areas->items = {rt::Dynamic(first), rt::Dynamic(second)};
    p->addedToArea(second);
    EXPECT_EQ(p->area_id, 1);
    p->addedToArea(elsewhere);
    // Moving to an area outside the list must reset the index to -1 and not keep the former 1.
    EXPECT_EQ(p->area_id, -1);
    EXPECT_TRUE(p->isPlayer());
    EXPECT_FALSE(p->canSave());
}

}  // namespace
}  // namespace world::testing
