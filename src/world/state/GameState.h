#pragma once

#include <cstdint>
#include <string_view>

#include "quonda/event/EventDispatcher.h"
#include "runtime/ArrayObj.h"
#include "runtime/StringMap.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
class Data;
class Storage;
}  // namespace quonda::common

namespace script {
class Locals;
}

namespace world {

class Area;
class Campaign;
class Player;

// One running game: its campaign, areas and players, the flags, achievements and
// statistics of this game, the clock and the campaign's timers, the completions whose
// events still run, and a general storage saved with the game. Started by init, stopped
// by destroy; while started it follows the application's "update".
class GameState : public quonda::event::EventDispatcher {
    RT_CLASS(GameState)
public:
    static constexpr const char* AREA_CHANGED = "area_changed";
    static constexpr const char* CHANGE_FLAG = "change_flag";
    static constexpr const char* GAIN_ACHIEVEMENT = "gain_achievement";
    // The save version write produces; read takes 4 to this.
    static constexpr int32_t VERSION = 14;
    // A compressed tail may not inflate beyond this (256 MiB): an imported save is outside
    // input. Tests lower it.
    static size_t maxTailBytes;
    // The material variants one load may add to the registry (far above any real data): each
    // is a new material, and cells address at most 65,536. Tests lower it.
    static int32_t maxLoadedVariants;

    rt::Ref<rt::ArrayObj> areas;
    rt::Ref<rt::StringMap> flags;
    rt::Ref<rt::ArrayObj> timers;
    rt::Ref<Player> host;
    rt::Ref<rt::ArrayObj> players;
    rt::Ref<rt::ArrayObj> localPlayers;
    rt::Ref<rt::ArrayObj> remotePlayers;
    rt::Ref<Campaign> campaign;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<script::Locals> locals;
    double time = 0;
    rt::Ref<quonda::common::Storage> storage;
    rt::Ref<rt::StringMap> achievements;
    rt::Ref<rt::ArrayObj> completeQuests;
    bool isInit = false;
    int32_t saveTime = 0;
    double loadTime = 0;
    double lastSaveTime = 0;
    rt::Ref<rt::ArrayObj> area_ids;
    // The areas' summed cell changes when the game was last saved, loaded or started.
    uint64_t savedCellChanges = 0;

    // The game root's screen lookup (player -> game screen or null); null until the game
    // root installs it. The world sits below the game root, so it reaches it through here.
    static rt::Dynamic& screenLookup;
    static rt::Dynamic getScreenForPlayer(const rt::Dynamic& player);

    // Out of line: the campaign class is only declared here.
    GameState();
    explicit GameState(rt::Ref<Campaign> campaign);
    ~GameState() override;

    // ---- life cycle ----
    void init();
    void destroy();
    void update(const rt::Dynamic& event);

    // ---- clock ----
    // The furthest from 0 the clock may stand, in update amounts (86,400 make a day): some
    // 30,000 years of game days, centuries of play at any game speed. A save keeps the clock
    // as a 32-bit float, whose steps there are most of a day already, and anything past its
    // range as an infinity. NaN, an infinity or more than this is refused, from a script
    // and from a save alike: the clock keeps its value and one line says so.
    static constexpr double kMaxClock = 1e12;
    static bool soundClock(double t);
    // t as the clock when it is sound; else the clock stays and one line says so, naming
    // where the value came from. True when t was taken.
    bool takeClock(double t, std::string_view from);
    void setTime(double t);
    double getTime() const { return time; }
    // A write of the field by name: the value alone, refused as setTime refuses it; the
    // skies are left to the next change.
    void storeTime(double t);
    double sinceLastSave() const;
    // Whether a cell of the game's areas changed, or an area came or went, since the game
    // was saved, loaded or started.
    bool changedSinceSave() const;

    // ---- scripts ----
    void runEvent(const rt::Dynamic& screen, const rt::String& name, const rt::Dynamic& onComplete = rt::Dynamic(),
                  const rt::String& localName = rt::String(), const rt::Dynamic& localValue = rt::Dynamic(),
                  const rt::Dynamic& onStop = rt::Dynamic());

    // ---- flags, achievements, statistics, storage ----
    bool getFlag(const rt::String& name) const;
    void setFlag(const rt::String& name, bool value);
    bool hasAchievement(const rt::String& name) const;
    void setAchievement(const rt::Dynamic& screen, const rt::String& name, bool value);
    rt::Ref<quonda::common::Data> getStatMutable(const rt::String& name);
    int32_t getStat(const rt::String& name);
    void setStat(const rt::String& name, int32_t value);
    rt::Ref<quonda::common::Data> get(const rt::String& key);

    // ---- players ----
    void addPlayer(const rt::Ref<Player>& player, bool fireEvent = true);
    void addPlayer_(const rt::Dynamic& object);
    rt::Dynamic getPlayers();

    // ---- areas ----
    void addArea(const rt::Ref<Area>& area);
    rt::Ref<Area> getArea(const rt::String& id);
    rt::Ref<Area> createArea(const rt::String& id);
    rt::Ref<Area> makeArea(const rt::String& id);

    // ---- the save record (GameStateRecord.cpp) ----
    void write(quonda::common::BytesOutput* out, bool compress = true);
    void read(quonda::common::BytesInput* in, int32_t version, bool full);
    // Grants the achievements of a loaded game globally; init calls it, so that a save
    // list that only reads heads grants nothing.
    void grantAchievements();

    // Takes the areas' cell changes as the saved state.
    void markSaved();

private:
    uint64_t cellChangesNow() const;
    void makeTimers();
    rt::Ref<quonda::common::Storage> statistics();
    void writeTail(quonda::common::BytesOutput* out);
    void readTail(quonda::common::BytesInput* in, int32_t version);
    void runStateLoaded();
    bool granted_ = false;  // grantAchievements ran for this state
};

}  // namespace world
