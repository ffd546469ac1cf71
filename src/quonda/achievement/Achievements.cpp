/*
 * Keeps the gained names and statistics in two string maps, and passes each gain or raised
 * statistic on to the settings record, the event listeners and the store client. updateSettings
 * parses the record through readAchievements and readLists, then schedules a delayed push of both
 * tables. Every save goes through updateAchievements, which writes both tables whole, so
 * writeAchievements and readLists must agree field by field. Scores stand apart: they reach the
 * store but not the record.
 */
#include "quonda/achievement/Achievements.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Scheduler.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "store/StoreAPI.h"

namespace quonda::achievement {

// One counter for all instances, so a read by one object also makes another object's pending push
// stale.
int32_t Achievements::index = 0;

namespace {

constexpr int32_t kEndOfList = 0xFFFF;
constexpr int32_t kLongValue = 32767;

std::vector<std::string> namesOf(const rt::StringMap& m) {
    std::vector<std::string> names;
    for (const rt::String& k : m.keys()) names.emplace_back(k.view());
    return names;
}

std::map<std::string, int32_t> statsOf(const rt::StringMap& m) {
    std::map<std::string, int32_t> out;
    for (const rt::String& k : m.keys()) out[std::string(k.view())] = rt::toInt(m.get(k));
    return out;
}

// Scripts may write the tables by name: a missing one is a script error, not a crash.
rt::StringMap& achievementTable(const rt::Ref<rt::StringMap>& m) {
    return *rt::checkNotNull(m.get());
}

}  // namespace

rt::Ref<Achievements>& Achievements::instance() {
    // Allocated once and never freed, so no static destructor releases the instance while the
    // program exits.
    static rt::Ref<Achievements>& slot = *new rt::Ref<Achievements>();
    return slot;
}

Achievements::Achievements(rt::Ref<common::Settings> s) : settings(std::move(s)) {
    updateSettings();
    instance() = rt::Ref<Achievements>(this);
}

void Achievements::updateSettings() {
    // New maps replace the old ones before the checks below, so a missing or non-byte entry leaves
    // both tables empty and schedules no push.
    map = rt::make<rt::StringMap>();
    stats = rt::make<rt::StringMap>();
    if (!settings) return;
    rt::Ref<common::Data> entry = settings->get(rt::String(RECORD_KEY));
    if (!entry || !entry->isBytes()) return;
    rt::Ref<common::Bytes> bytes = entry->getBytes();
    if (!bytes) return;
    auto input = rt::make<common::BytesInput>(bytes->data);
    readAchievements(input.get());
    // Two reads within the delay take, say, 1 and 2. When the first task fires, index is already
    // 2, so only the second one pushes.
    const int32_t scheduled = ++index;
    rt::Ref<Achievements> self(this);
    // The captured reference keeps the object alive until the task has run. The tables are looked
    // up at that time, so names gained during the delay are pushed too.
    platform::Scheduler::addTimeTask(
        [self, scheduled] {
            // A later read scheduled its own push: this one is stale.
            if (index != scheduled) return;
            store::StoreAPI::setAchievements(namesOf(achievementTable(self->map)));
            store::StoreAPI::setStats(statsOf(achievementTable(self->stats)));
        },
        kPushDelay);
}

void Achievements::clear() {
    // Nothing is sent to the store here, and scores keeps its entries.
    map = rt::make<rt::StringMap>();
    stats = rt::make<rt::StringMap>();
    updateAchievements();
}

bool Achievements::hasAchievement(const rt::String& name) const {
    return achievementTable(map).exists(name);
}

bool Achievements::gainAchievement(const rt::String& name) {
    if (!isAchievement(name) || achievementTable(map).exists(name)) return false;
    achievementTable(map).set(name, rt::Dynamic(true));
    postAchievement(name);
    return true;
}

void Achievements::postAchievement(const rt::String& name) {
    // Saved before the event goes out, so a listener that reads the record finds the new name in
    // it.
    updateAchievements();
    auto e = rt::make<event::ObjectEvent>(rt::String(GAIN_ACHIEVEMENT), rt::Dynamic(name));
    dispatchEvent(e.get());
    store::StoreAPI::setAchievement(std::string(name.view()));
}

void Achievements::updateAchievements() {
    auto output = rt::make<common::BytesOutput>();
    writeAchievements(output.get());
    if (!settings) return;
    rt::Ref<common::Data> entry = settings->get(rt::String(RECORD_KEY));
    entry->setBytes(rt::Dynamic(rt::make<common::Bytes>(output->getBytes())));
    settings->flush();
}

int32_t Achievements::getStat(const rt::String& name) const {
    const rt::Dynamic v = achievementTable(stats).get(name);
    return v.isNull() ? 0 : rt::toInt(v);
}

rt::Ref<common::mutable_::Static> Achievements::getStatMutable(const rt::String& name) const {
    return rt::make<common::mutable_::Static>(rt::Dynamic(getStat(name)));
}

void Achievements::setStat(const rt::String& name, int32_t value) {
    // A statistic with no entry reads as 0, so a first value of 0 or below is dropped without a
    // save or an event. With 10 stored, 10 and 7 change nothing and 11 is kept.
    if (value <= getStat(name)) return;
    achievementTable(stats).set(name, rt::Dynamic(value));
    updateAchievements();
    auto e = rt::make<event::ObjectEvent>(rt::String(UPDATE_STAT), rt::Dynamic(name));
    dispatchEvent(e.get());
    store::StoreAPI::setStat(std::string(name.view()), value);
}

void Achievements::writeAchievements(common::BytesOutput* output) const {
    rt::checkNotNull(output);
    for (const rt::String& name : achievementTable(map).keys()) {
        // A length of 0xFFFF would read back as the end mark and cut the list short.
        if (name.view().size() > kMaxNameBytes) continue;
        output->writeUInt16(static_cast<int32_t>(name.view().size()));
        output->writeString(name.view());
    }
    output->writeUInt16(kEndOfList);
    for (const rt::String& name : achievementTable(stats).keys()) {
        if (name.view().size() > kMaxNameBytes) continue;
        const int32_t value = std::clamp(rt::toInt(achievementTable(stats).get(name)), kMinStat, kMaxStat);
        output->writeUInt16(static_cast<int32_t>(name.view().size()));
        output->writeString(name.view());
        // 32767 itself takes the long form too, because the reader takes it as the sign that a
        // UInt24 follows. 40000 is written as 32767 and 7233, and 32767 as 32767 and 0.
        if (value >= kLongValue) {
            output->writeUInt16(kLongValue);
            output->writeUInt24(value - kLongValue);
        } else {
            // A negative value goes out as its 16-bit two's complement: -5 becomes 65531, which
            // readLists casts back to -5.
            output->writeUInt16(static_cast<int32_t>(static_cast<uint16_t>(value)));
        }
    }
    output->writeUInt16(kEndOfList);
}

void Achievements::readAchievements(common::BytesInput* input) {
    rt::checkNotNull(input);
    try {
        readLists(input);
    } catch (const rt::ScriptException&) {
        // A cut or damaged record: what was read before the fault stays.
    }
}

void Achievements::readLists(common::BytesInput* input) {
    for (int32_t n = input->readUInt16(); n != kEndOfList; n = input->readUInt16()) {
        achievementTable(map).set(input->readString(static_cast<size_t>(n)), rt::Dynamic(true));
    }
    for (int32_t n = input->readUInt16(); n != kEndOfList; n = input->readUInt16()) {
        rt::String name = input->readString(static_cast<size_t>(n));
        int32_t value = static_cast<int16_t>(static_cast<uint16_t>(input->readUInt16()));
        if (value == kLongValue) value += input->readUInt24();
        // Stored only once the whole value is in, so a record cut inside an entry adds nothing for
        // that entry.
        achievementTable(stats).set(name, rt::Dynamic(value));
    }
}

rt::Dynamic Achievements::iterator() const {
    // The names are copied out first, so a gain made during the walk does not disturb it.
    std::vector<rt::Dynamic> names;
    for (const rt::String& k : achievementTable(map).keys()) names.emplace_back(k);
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray(std::move(names)), false));
}

bool Achievements::submitScore(const rt::String& name, int32_t score) {
    // Existence is tested first so that a first score counts even when it is 0 or negative. An
    // equal score is not an improvement.
    if (achievementTable(scores).exists(name) && score <= rt::toInt(achievementTable(scores).get(name))) return false;
    achievementTable(scores).set(name, rt::Dynamic(score));
    store::StoreAPI::setLeaderboard(std::string(name.view()), score);
    return true;
}

void Achievements::reflect(rt::ClassBuilder<Achievements>& c) {
    c.name("com.brellwick.quonda.achievement.Achievements")
        .parent<event::EventDispatcher>()
        .ctor<rt::Ref<common::Settings>>({rt::Dynamic()})
        .field("map", &Achievements::map)
        .field("stats", &Achievements::stats)
        .field("scores", &Achievements::scores)
        .field("settings", &Achievements::settings)
        .method("updateSettings", &Achievements::updateSettings)
        .method("clear", &Achievements::clear)
        .method("isAchievement", &Achievements::isAchievement)
        .method("hasAchievement", &Achievements::hasAchievement)
        .method("gainAchievement", &Achievements::gainAchievement)
        .method("updateAchievements", &Achievements::updateAchievements)
        .method("postAchievement", &Achievements::postAchievement)
        .method("getStatMutable", &Achievements::getStatMutable)
        .method("getStat", &Achievements::getStat)
        .method("setStat", &Achievements::setStat)
        .method("writeAchievements", &Achievements::writeAchievements)
        .method("readAchievements", &Achievements::readAchievements)
        .method("iterator", &Achievements::iterator)
        .method("submitScore", &Achievements::submitScore)
        .staticField("index", &Achievements::index)
        .staticProperty(
            "instance", +[] { return instance(); }, +[](rt::Ref<Achievements> a) { instance() = std::move(a); });
}

}  // namespace quonda::achievement
