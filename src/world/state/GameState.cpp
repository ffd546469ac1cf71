/*
 * Keeps one running game together and moves it forward. The constructor builds the tables, script
 * variables and timers, init starts the areas and listens to the application's "update", and
 * destroy undoes both and drops what the state refers to. In between, update runs the due timers
 * and then passes the new clock value on to the areas' skies. Scripts can reach and clear the
 * state's fields, so lists are copied or checked again around calls that may run a script, and a
 * cleared table is made again on the next write.
 */
#include "world/state/GameState.h"

#include <cmath>
#include <string>
#include <vector>

#include "quonda/achievement/Achievements.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "script/TreeValues.h"
#include "world/area/Area.h"
#include "world/base/WorldTrace.h"
#include "world/info/AreaInfo.h"
#include "world/state/Campaign.h"
#include "world/objects/Player.h"
#include "world/state/Quest.h"
#include "world/state/QuestInfo.h"
#include "world/state/RefList.h"
#include "world/state/Timer.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::common::Data;
using quonda::common::Storage;

// The value lives on the heap and is not deleted, so no destructor runs on it at program exit,
// when what it refers to may already be gone.
rt::Dynamic& GameState::screenLookup = *new rt::Dynamic();

namespace {

// init and destroy each bind update anew through here, so the listener removed names the same
// object and method as the one added.
rt::Dynamic gameStateUpdateListener(GameState* s) {
    return rt::bindMethod(s, &GameState::update);
}

quonda::achievement::Achievements* globalAchievements() {
    return quonda::achievement::Achievements::instance().get();
}

}  // namespace

// Answers null both before a lookup is installed and for a null player, so callers can pass the
// result straight on as the screen of an event.
rt::Dynamic GameState::getScreenForPlayer(const rt::Dynamic& player) {
    if (screenLookup.isNull() || player.isNull()) return rt::Dynamic();
    return rt::call(screenLookup, {player});
}

GameState::GameState(rt::Ref<Campaign> campaign_) {
    storage = rt::make<Storage>();
    locals = rt::make<script::Locals>();
    remotePlayers = rt::make<rt::ArrayObj>();
    localPlayers = rt::make<rt::ArrayObj>();
    players = rt::make<rt::ArrayObj>();
    areas = rt::make<rt::ArrayObj>();
    campaign = std::move(campaign_);
    flags = rt::make<rt::StringMap>();
    achievements = rt::make<rt::StringMap>();
    vars = quonda::eventscript::EventHandler::createVariables();
    // These two entries refer back to the state that owns vars, so the state and its table hold
    // each other until destroy lets go of vars.
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<GameState>(this)));
    vars->set(rt::String("state"), rt::Dynamic(rt::Ref<GameState>(this)));
    vars->set(rt::String("storage"), rt::Dynamic(storage));
    // Both start at the present moment, so the first save of a new game counts its play time from
    // here.
    loadTime = lastSaveTime = quonda::app::Application::time();
    completeQuests = rt::make<rt::ArrayObj>();
    time = campaign ? campaign->start_time : 0;
    // Has to follow vars and locals: the length of a timer is an expression evaluated with both.
    makeTimers();
}

GameState::GameState() : GameState(rt::Ref<Campaign>()) {}

GameState::~GameState() = default;

// One timer per campaign "timer" element that holds a script, in document order.
void GameState::makeTimers() {
    timers = rt::make<rt::ArrayObj>();
    if (!campaign || !campaign->xml) return;
    for (const rt::Ref<platform::Xml>& e : XmlRead::children(*campaign->xml, "timer")) {
        script::ExprPtr expr = quonda::eventscript::EventHandler::parseXml(e);
        if (!expr) continue;
        const double seconds = quonda::eventscript::EventHandler::evalFloat(e, rt::String("seconds"), vars, locals);
        // Timers count in update amounts, 60 to the second, so an element with 2.5 seconds gets a
        // total of 150. An unsound length costs only that one timer; the elements after it are
        // still made.
        if (!Timer::soundTotal(seconds * 60.0)) {
            WorldTrace::say("WARNING: a timer of campaign " + campaign->id.str() + " is not made: its seconds, " +
                                rt::numberText(seconds) + ", are no period from 0 to " +
                                rt::numberText(Timer::kMaxAmount / 60),
                            "GameState", "makeTimers", __LINE__);
            continue;
        }
        timers->items.emplace_back(rt::make<Timer>(seconds * 60.0, script::TreeValues::expr(expr.get())));
    }
}

// ---- life cycle ----

void GameState::init() {
    if (isInit) return;
    // Set before the areas start, because addArea looks at it: an area added while the loop below
    // runs is missing from the copied list and is started by addArea instead, so it starts once.
    isInit = true;
    grantAchievements();
    // An area's init may add areas; a list a script cleared holds none.
    const std::vector<rt::Dynamic> list = areas ? areas->items : std::vector<rt::Dynamic>();
    for (const rt::Dynamic& a : list)
        if (auto* area = a.as<Area>()) area->init();
    // Without an application the game still starts, but it gets no updates, so its clock and
    // timers stand still.
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->addEventListener(rt::String("update"), gameStateUpdateListener(this));
    runEvent(rt::Dynamic(), rt::String("init"));
    // Comes last, so cells changed while the areas started, or by what the init event has already
    // run, do not count as changes since the save.
    markSaved();
}

void GameState::destroy() {
    if (!isInit) return;
    // Dropping vars below releases references to this state, which may be the last ones; this one
    // keeps the object alive until the method returns.
    rt::Ref<GameState> keep(this);
    // Cleared first, so a script that calls destroy again from within the steps below returns at
    // once.
    isInit = false;
    const std::vector<rt::Dynamic> list = areas ? areas->items : std::vector<rt::Dynamic>();
    for (const rt::Dynamic& a : list)
        if (auto* area = a.as<Area>()) area->destroy();
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->removeEventListener(rt::String("update"), gameStateUpdateListener(this));
    // Must run before the fields are dropped, since runEvent takes the script from campaign and
    // its variables from vars.
    runEvent(rt::Dynamic(), rt::String("destroy"));
    // The flags, achievements, timers, host and completions are kept, so getFlag still answers
    // afterwards, while get fails its check on the storage.
    areas = nullptr;
    players = nullptr;
    localPlayers = nullptr;
    remotePlayers = nullptr;
    campaign = nullptr;
    vars = nullptr;
    storage = nullptr;
    locals = nullptr;
}

void GameState::update(const rt::Dynamic& event) {
    auto* e = event.as<quonda::event::FloatEvent>();
    // An event of another type counts as an amount of 0: the timers are still visited, and the
    // clock stays where it is.
    const double a = e ? e->value : 0;
    if (timers) {
        // A timer script may add timers: each runs once it is in the list; one that clears the
        // list ends the frame's timers.
        for (size_t i = 0; timers && i < timers->items.size(); ++i) {
            // The reference keeps the timer, and the expression about to run, alive even if its
            // script takes it off the list.
            rt::Ref<Timer> t(timers->items[i].as<Timer>());
            if (t && t->advance(a))
                quonda::eventscript::EventHandler::interpretValue(t->expr, vars, rt::Dynamic(locals));
            // destroy sets vars to null, so this ends the frame before the remaining timers run or
            // the clock moves.
            if (!vars) return;  // the script ended the game
        }
    }
    // The clock moves after the timers, so their scripts still see the time of the frame before.
    // At time 100 and an amount of 2, a timer script reads 100 and the skies are then given 102.
    setTime(time + a);
}

// ---- clock ----

bool GameState::soundClock(double t) {
    // The limit itself is allowed on both sides. The finite test is what refuses NaN and the
    // infinities.
    return std::isfinite(t) && std::fabs(t) <= kMaxClock;
}

bool GameState::takeClock(double t, std::string_view from) {
    if (soundClock(t)) {
        time = t;
        return true;
    }
    WorldTrace::say("WARNING: clock value " + rt::numberText(t) + " from " + std::string(from) +
                        " refused: not a number within " + rt::numberText(kMaxClock) + " of 0; the clock stays at " +
                        rt::numberText(time),
                    "GameState", "takeClock", __LINE__);
    return false;
}

void GameState::storeTime(double t) {
    takeClock(t, "a script");
}

void GameState::setTime(double t) {
    // An unchanged value returns before any sky is looked at: after storeTime(500) a setTime(500)
    // does nothing here, and the next different value reaches the skies. NaN equals nothing, so it
    // gets past the first test and is refused by takeClock.
    if (t == time || !takeClock(t, "setTime")) return;
    if (!areas) return;
    // Setting a sky's time may run script code that changes the list of areas, so the loop walks a
    // copy.
    for (const rt::Dynamic& a : std::vector<rt::Dynamic>(areas->items)) {
        auto* area = a.as<Area>();
        if (!area || area->atmosphere.isNull()) continue;
        const rt::Dynamic sky = area->atmosphere;
        // By name: the atmosphere is a field a script may replace with its own sky.
        const rt::Dynamic now = rt::readMember(sky, "time", true);
        // A sky that already stands at t is left alone. One whose time is missing or no number is
        // called on every change of the clock.
        if (now.isNumber() && now.asNumber() == t) continue;
        rt::callMethod(sky, "setTime", std::initializer_list<rt::Dynamic>{rt::Dynamic(t)});
    }
}

double GameState::sinceLastSave() const {
    return quonda::app::Application::time() - lastSaveTime;
}

// The count of areas goes in as well, so an area made or dropped counts as a change.
uint64_t GameState::cellChangesNow() const {
    uint64_t sum = 0;
    if (!areas) return sum;
    // Each area adds 2^32 on top of its own count. Two areas with 5 and 7 changes give 12 + 2 *
    // 2^32, while a single area with 12 changes gives 12 + 2^32, so the two cases stay apart.
    for (const rt::Dynamic& a : areas->items)
        if (auto* area = a.as<Area>()) sum += uint64_t(area->cellChanges) + (uint64_t(1) << 32);
    return sum;
}

bool GameState::changedSinceSave() const {
    // Tests for a difference, not for growth, because dropping an area makes the sum smaller.
    return cellChangesNow() != savedCellChanges;
}

void GameState::markSaved() {
    savedCellChanges = cellChangesNow();
}

// ---- scripts ----

void GameState::runEvent(const rt::Dynamic& screen, const rt::String& name, const rt::Dynamic& onComplete,
                         const rt::String& localName, const rt::Dynamic& localValue, const rt::Dynamic& onStop) {
    // After destroy there is no campaign, so an event asked for then takes the path without a
    // script below.
    const rt::Ref<quonda::eventscript::IXml> xml = campaign ? campaign->xml : nullptr;
    // Without such an event the completion runs at once, with or without a running application.
    if (!xml || XmlRead::childViews(*xml, name.str().c_str()).empty()) {
        // The completion gets no arguments, and onStop is not called on this path.
        if (!onComplete.isNull()) rt::call(onComplete, rt::Args());
        return;
    }
    quonda::adv::AdvApp::runEvent(screen, name, xml, rt::Dynamic(rt::Ref<GameState>(this)), onComplete, vars, localName,
                                  localValue, onStop);
}

// ---- flags, achievements, statistics ----

bool GameState::getFlag(const rt::String& name) const {
    // A flag is set when its key exists. The stored value is not looked at, so a key that holds
    // false still reads as set.
    return flags && flags->exists(name);
}

void GameState::setFlag(const rt::String& name, bool value) {
    // Setting a flag to what it already is sends no event. Past this line a value of false means
    // that getFlag found the key, so the table exists and can be used below without a test.
    if (getFlag(name) == value) return;
    if (value)
        rt::scratch(flags).set(name, rt::Dynamic(true));  // a table a script cleared is made again
    else
        flags->remove(name);
    // Sent after the table has changed, so a listener that calls getFlag sees the new value. The
    // event carries only the name.
    dispatchEvent(rt::make<quonda::event::ObjectEvent>(rt::String(CHANGE_FLAG), rt::Dynamic(name)).get());
}

bool GameState::hasAchievement(const rt::String& name) const {
    return achievements && achievements->exists(name);
}

void GameState::setAchievement(const rt::Dynamic& screen, const rt::String& name, bool value) {
    if (hasAchievement(name) == value) return;
    if (value) {
        rt::scratch(achievements).set(name, rt::Dynamic(true));
        if (auto* global = globalAchievements()) global->gainAchievement(name);
        // The script event needs a screen. Without one the achievement is still recorded, passed
        // to the global list and announced to listeners.
        if (!screen.isNull())
            runEvent(screen, rt::String("gainAchievement"), rt::Dynamic(), rt::String("achievement"),
                     rt::Dynamic(name));
    } else {
        achievements->remove(name);  // the global achievement stays
    }
    // The same event type announces a gain and a removal, so a listener has to ask hasAchievement
    // which of the two took place.
    dispatchEvent(rt::make<quonda::event::ObjectEvent>(rt::String(GAIN_ACHIEVEMENT), rt::Dynamic(name)).get());
}

void GameState::grantAchievements() {
    if (granted_ || !achievements) return;
    // Marked before the global list is looked up, so a state tries this once, even when there is
    // no such list. Achievements gained later reach it through setAchievement. A null table
    // returns above without using up the attempt.
    granted_ = true;
    auto* global = globalAchievements();
    if (!global) return;
    for (const rt::String& name : achievements->keys()) global->gainAchievement(name);
}

rt::Ref<Storage> GameState::statistics() {
    // The statistics are one object inside the general storage, under "stats", and are therefore
    // saved and loaded with it.
    rt::Ref<Data> entry = rt::checkNotNull(storage.get())->get(rt::String("stats"));
    if (entry->isObject()) {
        rt::Ref<Storage> stats = entry->getObject();  // another object is a cast error
        if (stats) return stats;
    }
    return entry->setObject();
}

// Hands out the stored entry itself, so a change made through it skips the rule of setStat that
// values only rise, and is not reported to the global achievements. An entry that is no integer is
// reset to 0 first.
rt::Ref<Data> GameState::getStatMutable(const rt::String& name) {
    rt::Ref<Data> entry = statistics()->get(name);
    if (!entry->isInt()) entry->setInt(rt::Dynamic(0));
    return entry;
}

// Reads a missing or non-integer entry as 0 and, unlike getStatMutable, leaves that entry as it
// is.
int32_t GameState::getStat(const rt::String& name) {
    rt::Ref<Data> entry = statistics()->get(name);
    if (!entry->isInt()) return 0;
    const rt::Dynamic v = entry->getInt();
    return v.isInt() ? v.asInt() : 0;
}

void GameState::setStat(const rt::String& name, int32_t value) {
    // A statistic not yet set reads as 0, so a first value of 0 or less is not stored. With 5
    // stored, 3 and 5 change nothing, while 8 is stored and passed to the global achievements.
    if (value <= getStat(name)) return;  // statistics only rise
    statistics()->get(name)->setInt(rt::Dynamic(value));
    if (auto* global = globalAchievements()) global->setStat(name, value);
}

rt::Ref<Data> GameState::get(const rt::String& key) {
    return rt::checkNotNull(storage.get())->get(key);
}

// ---- players ----

void GameState::addPlayer(const rt::Ref<Player>& player, bool fireEvent) {
    rt::checkNotNull(player.get());
    // Adding a player who is already listed changes nothing and runs no event.
    if (RefList::contains(players.get(), player.get())) return;
    if (players && !players->items.empty()) {
        // The newcomer catches up with the global quests of the first player (lists a script
        // cleared hold none).
        rt::Ref<Player> first(players->items.front().as<Player>());
        // If the first player runs global quest A, has completed global quest B and runs a quest C
        // that is not global, the newcomer is given A, has B recorded as complete and does not get
        // C.
        if (first) {
            for (const rt::Dynamic& q :
                 first->quests_ ? std::vector<rt::Dynamic>(first->quests_->items) : std::vector<rt::Dynamic>()) {
                auto* quest = q.as<Quest>();
                if (quest && quest->info && quest->info->global) player->addQuest_(quest->info);
            }
            for (const rt::String& id :
                 first->complete_quests ? first->complete_quests->keys() : std::vector<rt::String>()) {
                rt::Ref<QuestInfo> def = QuestInfo::get(id);
                // A completed id whose definition is no longer found is passed over, and a quest
                // the newcomer has already completed is not recorded twice.
                if (def && def->global && !player->questComplete(id)) player->recordComplete(def);
            }
        }
    }
    // The quests' scripts above may have cleared the list: one is made again.
    rt::scratch(players).items.emplace_back(player);
    // The first player added becomes the host. When a save is loaded, read may replace this choice
    // afterwards with the stored one.
    if (!host) host = player;
    if (fireEvent)
        runEvent(rt::Dynamic(), rt::String("addPlayer"), rt::Dynamic(), rt::String("player"), rt::Dynamic(player));
}

// The callback that read gives to the object loader. Objects that are no players are ignored, and
// the "addPlayer" script event does not run for loaded players.
void GameState::addPlayer_(const rt::Dynamic& object) {
    if (auto* p = object.as<Player>()) addPlayer(rt::Ref<Player>(p), false);
}

rt::Dynamic GameState::getPlayers() {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(players), false));
}

// ---- areas ----

void GameState::addArea(const rt::Ref<Area>& area) {
    rt::checkNotNull(area.get());
    rt::scratch(areas).items.emplace_back(area);
    // Before init the area only waits in the list, and init starts it together with the others.
    if (isInit) area->init();
}

rt::Ref<Area> GameState::getArea(const rt::String& id) {
    if (!areas) return nullptr;
    for (const rt::Dynamic& a : areas->items) {
        auto* area = a.as<Area>();
        // The first match in list order wins. Entries without a definition cannot match.
        if (area && area->info && area->info->id == id) return rt::Ref<Area>(area);
    }
    return nullptr;
}

rt::Ref<Area> GameState::createArea(const rt::String& id) {
    rt::Ref<Area> area = getArea(id);
    if (area) return area;
    // While makeArea generates the area and runs its "init" event, the area is not in the list
    // yet, so getArea does not find it from within that script. An unknown id gives null here and
    // adds nothing.
    area = makeArea(id);
    if (area) addArea(area);
    return area;
}

rt::Ref<Area> GameState::makeArea(const rt::String& id) {
    rt::Ref<AreaInfo> def = BaseInfo::getAs<AreaInfo>(rt::String("area"), id);
    if (!def) return nullptr;
    auto area = rt::make<Area>(def, rt::Ref<GameState>(this), time);
    area->generate();
    area->runEvent(rt::String("init"));
    return area;
}

void GameState::reflect(rt::ClassBuilder<GameState>& c) {
    using G = GameState;
    // These names are how scripts reach the state. Most fields are open to direct writes, which is
    // why the code above checks them for null, while "time" goes through storeTime, so a script
    // cannot set an unsound clock. The argument defaults repeat those of the C++ declarations and
    // have to change together with them.
    c.name("world.GameState")
        .parent<quonda::event::EventDispatcher>()
        .ctor<rt::Ref<Campaign>>({rt::Dynamic()})
        .staticProperty(
            "AREA_CHANGED", +[]() { return rt::String(AREA_CHANGED); })
        .staticProperty(
            "CHANGE_FLAG", +[]() { return rt::String(CHANGE_FLAG); })
        .field("areas", &G::areas)
        .field("flags", &G::flags)
        .field("timers", &G::timers)
        .field("host", &G::host)
        .field("players", &G::players)
        .field("localPlayers", &G::localPlayers)
        .field("remotePlayers", &G::remotePlayers)
        .field("campaign", &G::campaign)
        .field("vars", &G::vars)
        .field("locals", &G::locals)
        .computedField("time", &G::getTime, &G::storeTime)
        .field("storage", &G::storage)
        .field("achievements", &G::achievements)
        .field("completeQuests", &G::completeQuests)
        .field("isInit", &G::isInit)
        .field("saveTime", &G::saveTime)
        .field("loadTime", &G::loadTime)
        .field("lastSaveTime", &G::lastSaveTime)
        .field("area_ids", &G::area_ids)
        .method("init", &G::init)
        .method("destroy", &G::destroy)
        .method("update", &G::update)
        .method("setTime", &G::setTime)
        .method("getTime", &G::getTime)
        .method("sinceLastSave", &G::sinceLastSave)
        .method("changedSinceSave", &G::changedSinceSave)
        .method("runEvent", &G::runEvent,
                {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .method("getFlag", &G::getFlag)
        .method("setFlag", &G::setFlag)
        .method("hasAchievement", &G::hasAchievement)
        .method("setAchievement", &G::setAchievement)
        .method("getStatMutable", &G::getStatMutable)
        .method("getStat", &G::getStat)
        .method("setStat", &G::setStat)
        .method("get", &G::get)
        .method("addPlayer", &G::addPlayer, {rt::Dynamic(), rt::Dynamic(true)})
        .method("__addPlayer", &G::addPlayer_)
        .method("getPlayers", &G::getPlayers)
        .method("addArea", &G::addArea)
        .method("getArea", &G::getArea)
        .method("createArea", &G::createArea)
        .method("makeArea", &G::makeArea)
        .method("write", &G::write, {rt::Dynamic(), rt::Dynamic(true)})
        .method("read", &G::read);
}

}  // namespace world
