#pragma once

#include <cstdint>

#include "quonda/event/EventDispatcher.h"
#include "runtime/StringMap.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
class Settings;
namespace mutable_ {
class Static;
}
}  // namespace quonda::common

namespace quonda::achievement {

// The player's achievements and statistics, kept across runs as one byte record under
// "achievements" in the settings file, and mirrored to the store client; plus the best
// leaderboard score submitted in this run. Statistics only ever grow.
class Achievements : public event::EventDispatcher {
    RT_CLASS(Achievements)
public:
    static constexpr const char* GAIN_ACHIEVEMENT = "gain_achievement";
    static constexpr const char* UPDATE_STAT = "update_stat";
    static constexpr const char* RECORD_KEY = "achievements";
    // The record's limits: a name is a UInt16 byte count below the end mark 0xFFFF; a
    // value is an Int16, or 32767 followed by a UInt24 added to it.
    static constexpr size_t kMaxNameBytes = 0xFFFE;
    static constexpr int32_t kMinStat = -32768;
    static constexpr int32_t kMaxStat = 32767 + 0xFFFFFF;
    // Seconds between reading a record and pushing all of it to the store.
    static constexpr double kPushDelay = 5.0;

    // Gained names (value true), statistics by name, best scores of this run.
    rt::Ref<rt::StringMap> map = rt::make<rt::StringMap>();
    rt::Ref<rt::StringMap> stats = rt::make<rt::StringMap>();
    rt::Ref<rt::StringMap> scores = rt::make<rt::StringMap>();
    rt::Ref<common::Settings> settings;

    // Counts the scheduled store pushes: only the latest one runs.
    static int32_t index;
    static rt::Ref<Achievements>& instance();

    explicit Achievements(rt::Ref<common::Settings> settings = nullptr);

    // Reads the record again (empty tables when there is none) and schedules the push.
    void updateSettings();
    // Empties both tables and saves the empty record.
    void clear();
    // There is no list of known achievements: every name is one.
    bool isAchievement(const rt::String&) const { return true; }
    bool hasAchievement(const rt::String& name) const;
    // True when newly gained.
    bool gainAchievement(const rt::String& name);
    void postAchievement(const rt::String& name);
    // Saves the record and flushes the settings file.
    void updateAchievements();
    int32_t getStat(const rt::String& name) const;
    rt::Ref<common::mutable_::Static> getStatMutable(const rt::String& name) const;
    // Raises the statistic; a value not above the stored one changes nothing.
    void setStat(const rt::String& name, int32_t value);
    // Values outside what the record holds are written clamped to its range; names of
    // 65535 bytes or more cannot be written and are left out.
    void writeAchievements(common::BytesOutput* output) const;
    // Reads as far as the record goes: a damaged or cut record keeps what came before.
    void readAchievements(common::BytesInput* input);
    rt::Dynamic iterator() const;
    // True when the score is the first or a better one of this leaderboard in this run.
    bool submitScore(const rt::String& name, int32_t score);

private:
    void readLists(common::BytesInput* input);
};

}  // namespace quonda::achievement
