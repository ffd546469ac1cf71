/*
 * Exercises achievements, statistics and scores through their three outlets: the byte record kept
 * in the settings, the events sent to listeners, and the local store. The fixture gives each test
 * its own home folder, fresh settings, a reset store and a fake clock, so saving, reloading and
 * delayed pushes can be driven by hand. Record tests write to a byte stream and read the result
 * into a second object, while gameplay tests go through the public calls and then look at what was
 * saved, announced and stored.
 */
#include "quonda/achievement/Achievements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/Register.h"
#include "quonda/achievement/Register.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Register.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/Register.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "store/StoreAPI.h"
#include "support/TempPath.h"

namespace quonda::achievement {
namespace {

using Bytes = std::vector<uint8_t>;

class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        event::registerClasses();
        common::registerClasses();
        registerClasses();
        home = testsupport::tempPath("achievements-home");
        // Files left by an earlier run would otherwise be loaded as this test's settings.
        std::filesystem::remove_all(home);
        ::setenv("QUONDA_HOME", home.c_str(), 1);
        // The loaded settings are held in a static, so it is cleared to make the next load read
        // from the new home folder.
        common::Settings::settings = nullptr;
        store::StoreAPI::resetLocal();
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        fake = platform::FakeBackend::current();
    }
    void TearDown() override {
        platform::System::shutdown();
        // The statics let go of their objects before the collector runs, so that it can free them.
        Achievements::instance() = nullptr;
        common::Settings::settings = nullptr;
        rt::Collector::collect();
        std::filesystem::remove_all(home);
    }

    rt::Ref<common::Settings> settings() { return common::Settings::load(rt::String("settings")); }

    void storeRecord(const Bytes& record) {
        settings()->get(rt::String("achievements"))->setBytes(rt::Dynamic(rt::make<common::Bytes>(record)));
    }

    // Gives an empty vector when the entry holds no bytes, which differs from the four end-mark
    // bytes of a saved but empty record.
    Bytes savedRecord() {
        auto bytes = settings()->get(rt::String("achievements"))->getBytes();
        return bytes ? bytes->data : Bytes{};
    }

    // Collects the object of every event of the type.
    std::vector<std::string> eventsOf(Achievements& a, const char* type) {
        std::vector<std::string> seen;
        a.addEventListener(rt::String(type), rt::makeFunction([this](rt::Args args) {
                               events.emplace_back(args[0].as<event::ObjectEvent>()->object.stringView());
                               return rt::Dynamic();
                           }));
        return seen;
    }

    // The time is absolute, not a step. The clock is set before the frame runs, so timers due by
    // then can fire in that frame.
    void runFrameAt(double seconds) {
        fake->setTime(seconds);
        platform::System::run(1);
    }

    std::string home;
    platform::FakeBackend* fake = nullptr;
    // Filled by the listeners that eventsOf registers, in the order the events fire.
    std::vector<std::string> events;
};

// Builds the expected record of one statistic and no achievements. The first FF FF ends the empty
// achievement list, then come the name length (low byte first), the name and the value, and the
// last FF FF ends the statistics. The high length byte is fixed at 0, so the name must be shorter
// than 256 bytes.
Bytes recordWithStat(const std::string& name, const Bytes& value) {
    Bytes r = {0xFF, 0xFF, static_cast<uint8_t>(name.size()), 0};
    r.insert(r.end(), name.begin(), name.end());
    r.insert(r.end(), value.begin(), value.end());
    r.push_back(0xFF);
    r.push_back(0xFF);
    return r;
}

TEST_F(AchievementsTest, StatisticValuesHaveTheirRecordBytes) {
    struct Case {
        int32_t value;
        Bytes bytes;  // of the value
        int32_t readBack;
    };
    // Values from -32768 to 32766 take two bytes, low byte first. From 32767 on, FF 7F is a marker
    // and three more bytes hold the value minus 32767: 100000 - 32767 = 67233 = 0x0106A1, stored
    // as A1 06 01. The largest value is therefore 32767 + 0xFFFFFF = 16809982.
    const Case cases[] = {
        {32766, {0xFE, 0x7F}, 32766},
        {32767, {0xFF, 0x7F, 0, 0, 0}, 32767},
        {100000, {0xFF, 0x7F, 0xA1, 0x06, 0x01}, 100000},
        {-5, {0xFB, 0xFF}, -5},
        {16809982, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, 16809982},
        // Beyond what the record holds: clamped, not wrapped into another number.
        {16809983, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, 16809982},
        {INT32_MAX, {0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, 16809982},
        {-40000, {0x00, 0x80}, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto a = rt::make<Achievements>(nullptr);
        // Written straight into the table because setStat does not create an entry for a negative
        // value.
        a->stats->set(rt::String("s"), rt::Dynamic(c.value));
        auto out = rt::make<common::BytesOutput>();
        a->writeAchievements(out.get());
        EXPECT_EQ(out->getBytes(), recordWithStat("s", c.bytes));
        auto back = rt::make<Achievements>(nullptr);
        auto in = rt::make<common::BytesInput>(out->getBytes());
        back->readAchievements(in.get());
        EXPECT_EQ(back->getStat(rt::String("s")), c.readBack);
    }
}

TEST_F(AchievementsTest, NamesTooLongForTheRecordAreLeftOut) {
    auto a = rt::make<Achievements>(nullptr);
    // A length of 65535 would be written as FF FF, the same bytes as the end mark, so 65534 is the
    // longest name a record can hold.
    const std::string longest(65534, 'n'), tooLong(65535, 'n');
    a->map->set(rt::String(tooLong), rt::Dynamic(true));
    a->map->set(rt::String(longest), rt::Dynamic(true));
    a->stats->set(rt::String(tooLong), rt::Dynamic(3));
    auto out = rt::make<common::BytesOutput>();
    a->writeAchievements(out.get());
    auto back = rt::make<Achievements>(nullptr);
    auto in = rt::make<common::BytesInput>(out->getBytes());
    back->readAchievements(in.get());
    // Leaving out the overlong name must not disturb the entry beside it.
    EXPECT_EQ(back->map->keys().size(), 1u);
    EXPECT_TRUE(back->hasAchievement(rt::String(longest)));
    EXPECT_EQ(back->stats->size(), 0u);
}

TEST_F(AchievementsTest, AReadStopsQuietlyWhereTheRecordEnds) {
    struct Case {
        const char* name;
        Bytes record;
        std::vector<std::string> gained;
        std::vector<std::string> statNames;
    };
    // Entries read completely before the cut are kept and the broken one is dropped. In the second
    // case "s" has its two value bytes, but "t" has the FF 7F marker followed by one byte instead
    // of three, so just "s" remains. In the third a name of 5 bytes is announced and 2 follow.
    const Case cases[] = {
        {"empty record", {0xFF, 0xFF, 0xFF, 0xFF}, {}, {}},
        {"cut inside the statistics", {1, 0, 'a', 0xFF, 0xFF, 1, 0, 's', 7, 0, 1, 0, 't', 0xFF, 0x7F, 1}, {"a"}, {"s"}},
        {"cut inside a name", {5, 0, 'a', 'b'}, {}, {}},
        {"no end marks", {1, 0, 'a'}, {"a"}, {}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = rt::make<Achievements>(nullptr);
        auto in = rt::make<common::BytesInput>(c.record);
        a->readAchievements(in.get());
        std::vector<std::string> gained, statNames;
        for (auto& k : a->map->keys()) gained.emplace_back(k.view());
        for (auto& k : a->stats->keys()) statNames.emplace_back(k.view());
        EXPECT_EQ(gained, c.gained);
        EXPECT_EQ(statNames, c.statNames);
    }
}

TEST_F(AchievementsTest, GainingSavesTellsTheStoreAndHappensOnce) {
    auto a = rt::make<Achievements>(settings());
    eventsOf(*a, Achievements::GAIN_ACHIEVEMENT);
    EXPECT_TRUE(a->isAchievement(rt::String("")));
    EXPECT_TRUE(a->gainAchievement(rt::String("first")));
    // A repeated gain reports false and must not fire a second event, which the next check
    // confirms.
    EXPECT_FALSE(a->gainAchievement(rt::String("first")));
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    EXPECT_EQ(store::StoreAPI::local().achievements.count("first"), 1u);
    // The name is followed by two end marks, one for the achievements and one for the empty
    // statistics.
    EXPECT_EQ(savedRecord(), (Bytes{5, 0, 'f', 'i', 'r', 's', 't', 0xFF, 0xFF, 0xFF, 0xFF}));

    // A new run reads it back from the settings file.
    common::Settings::settings = nullptr;
    auto again = rt::make<Achievements>(settings());
    EXPECT_TRUE(again->hasAchievement(rt::String("first")));
}

TEST_F(AchievementsTest, StatisticsOnlyGrow) {
    auto a = rt::make<Achievements>(settings());
    eventsOf(*a, Achievements::UPDATE_STAT);
    // Neither 0 nor a negative value creates an entry for a statistic that does not exist yet.
    a->setStat(rt::String("fresh"), 0);
    a->setStat(rt::String("fresh"), -3);
    EXPECT_FALSE(a->stats->exists(rt::String("fresh")));
    a->setStat(rt::String("kills"), 5);
    a->setStat(rt::String("kills"), 3);
    a->setStat(rt::String("kills"), 5);
    EXPECT_EQ(a->getStat(rt::String("kills")), 5);
    // Of the values 5, 3 and 5 the first alone is an increase, so there is one event.
    EXPECT_EQ(events, std::vector<std::string>{"kills"});
    EXPECT_EQ(store::StoreAPI::local().stats.at("kills"), 5);
    // The object handed out at 5 still reads 5 after the statistic grows to 9, so a holder does
    // not see later updates.
    auto held = a->getStatMutable(rt::String("kills"));
    a->setStat(rt::String("kills"), 9);
    EXPECT_EQ(rt::toInt(held->get()), 5);

    a->clear();
    EXPECT_EQ(savedRecord(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // Clearing empties the saved record but does not take back what the store was told.
    EXPECT_EQ(store::StoreAPI::local().stats.at("kills"), 9);
}

TEST_F(AchievementsTest, OnlyTheLatestReadPushesToTheStoreFiveSecondsLater) {
    storeRecord({1, 0, 'a', 0xFF, 0xFF, 1, 0, 's', 4, 0, 0xFF, 0xFF});
    // Construction reads the record once and updateSettings reads it again at 2 seconds. The
    // second read replaces the pending push of the first, so nothing may be pushed at 5.5 and a
    // single push is due at 7.
    auto a = rt::make<Achievements>(settings());
    runFrameAt(2);
    a->updateSettings();
    runFrameAt(5.5);
    EXPECT_EQ(store::StoreAPI::local().fullPushes, 0);
    runFrameAt(7.1);
    EXPECT_EQ(store::StoreAPI::local().fullPushes, 1);
    EXPECT_EQ(store::StoreAPI::local().achievements.count("a"), 1u);
    EXPECT_EQ(store::StoreAPI::local().stats.at("s"), 4);

    // An entry of another type reads as nothing and schedules nothing.
    settings()->get(rt::String("achievements"))->setInt(rt::Dynamic(3));
    a->updateSettings();
    EXPECT_EQ(a->map->size(), 0u);
    // Far enough ahead that a push scheduled by the last read would have happened.
    runFrameAt(20);
    EXPECT_EQ(store::StoreAPI::local().fullPushes, 1);
}

TEST_F(AchievementsTest, OnlyBetterScoresReachTheLeaderboard) {
    auto a = rt::make<Achievements>(nullptr);
    EXPECT_TRUE(a->submitScore(rt::String("run"), 10));
    // An equal score is not better and is refused. Each board has its own best, and the first
    // score of a board counts even when negative, as -4 does below.
    EXPECT_FALSE(a->submitScore(rt::String("run"), 10));
    EXPECT_TRUE(a->submitScore(rt::String("run"), 11));
    EXPECT_TRUE(a->submitScore(rt::String("other"), -4));
    using Score = std::pair<std::string, int32_t>;
    EXPECT_EQ(store::StoreAPI::local().scores, (std::vector<Score>{{"run", 10}, {"run", 11}, {"other", -4}}));
}

TEST_F(AchievementsTest, TablesRemovedByAScriptRaiseScriptErrors) {
    for (const char* field : {"map", "stats", "scores"}) {
        SCOPED_TRACE(field);
        auto b = rt::make<Achievements>(nullptr);
        // Sets the field to null by name, the way a script can.
        rt::writeMember(rt::Dynamic(b), field, rt::Dynamic(), true);
        // The three calls share one block: the first that meets the missing table throws, which
        // ends the block and meets the expectation.
        EXPECT_THROW(
            {
                b->gainAchievement(rt::String("x"));
                b->setStat(rt::String("s"), 1);
                b->submitScore(rt::String("l"), 1);
            },
            rt::ScriptException);
    }
}

}  // namespace
}  // namespace quonda::achievement
