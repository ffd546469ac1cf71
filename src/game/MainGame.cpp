// The course of a game: the title and game-over screens, starting, saving and ending a
// game, and keeping a running game over a reload of all data.

#include <cmath>
#include <string>

#include "game/Main.h"
#include "game/RunOutput.h"
#include "platform/System.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/sound/FadeMusic.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Popup.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "runtime/AnonObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/GameScreen.h"
#include "ui/MenuScreen.h"
#include "ui/SplitScreen.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/BaseInfo.h"
#include "world/objects/Player.h"
#include "world/state/CompleteQuest.h"
#include "world/state/GameState.h"
#include "world/state/Quest.h"

namespace game {

namespace {

constexpr double kMusicFadeFrames = 60;
// A repeat of the same slot within this many seconds of its last save is skipped.
constexpr double kSaveRepeatSeconds = 1.0;

// The slot and application time of the last save of the running game.
struct LastSave {
    // Empty means that the running game has not been saved yet, and saveGame then skips its repeat
    // test.
    std::string slot;
    double at = 0;
};
// Returns a reference to one record, which saveGame updates and endGame resets by assigning a
// fresh LastSave.
LastSave& lastSaveOfGame() {
    static LastSave last;
    return last;
}

void fadeMusicTo(const rt::Dynamic& bgm) {
    quonda::sound::FadeMusic::set(bgm, kMusicFadeFrames);
}

// Uses the "title" setting only when it holds a non-null string. Without settings, without the
// entry, or with a number in it, the result is "default".
rt::String titleEntryId() {
    if (Main::settings) {
        rt::Ref<quonda::common::Data> entry = Main::settings->get(rt::String("title"));
        if (entry && entry->isString() && !entry->getString().isNull()) return entry->getString();
    }
    return rt::String("default");
}

// An attribute of the entry's XML view; null when absent.
rt::Dynamic entryAttribute(const rt::Dynamic& xml, const char* name) {
    // A script's entry may carry something other than an XML view here; that is treated like a
    // missing attribute.
    auto* view = xml.as<quonda::eventscript::IXml>();
    if (!view) return rt::Dynamic();
    const rt::String value = view->get(rt::String(name));
    return value.isNull() ? rt::Dynamic() : rt::Dynamic(value);
}

// Null means that no game is running, and each caller tests for it.
rt::Ref<world::GameState> rootRunningState() {
    return Main::state.asRef<world::GameState>();
}

}  // namespace

// Creates the shader and the deferred renderer on first use and keeps them for later menus and
// games. The frame handler is then run once with a value of 0.0, before the callers build anything
// that draws with them.
void Main::makeRenderers() {
    if (!shaders) shaders = rt::make<render::MainShader>();
    if (!deferred) deferred = rt::make<render::DeferredRenderer>();
    enter_frame(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String(""), 0.0)));
}

void Main::menuScreen(const rt::String& entryId, bool isTitle) {
    const rt::Dynamic entry = quonda::data::ModHandler::getData(rt::String("title"), entryId);
    // Has to come before the music and the screen are set: it clears the screen and fades to no
    // track, so running it later would undo both.
    endGame();
    rt::Dynamic xml, renderer;
    if (entry.isNull()) {
        fadeMusicTo(rt::Dynamic());
    } else {
        // By name: a data entry is whatever its kind's loader made, a script's object too.
        xml = rt::readMember(entry, "xml", true);
        fadeMusicTo(entryAttribute(xml, "bgm"));
        renderer = backgroundRenderer(xml);
    }
    // The menu opens even when the entry doesn't exist; it then gets a null renderer and null XML.
    setScreen(rt::Dynamic(rt::make<ui::MenuScreen>(renderer, xml, isTitle)));
}

// The area of the entry's "area" attribute behind the menu, generated at once; null
// without one.
rt::Dynamic Main::backgroundRenderer(const rt::Dynamic& xml) {
    const rt::Dynamic areaId = entryAttribute(xml, "area");
    if (areaId.isNull()) return rt::Dynamic();
    const rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("area"), areaId.asString());
    // An unknown id and a definition of another type both end up null here, and the menu simply
    // has no area behind it.
    rt::Ref<world::AreaInfo> info(dynamic_cast<world::AreaInfo*>(found.get()));
    if (!info) return rt::Dynamic();
    const rt::Dynamic startTime = entryAttribute(xml, "start_time");
    // Without a start_time the area begins at 0; an attribute of "12.5" gives 12.5.
    const double time = startTime.isNull() ? 0.0 : parseFloat(startTime.asString());
    auto area = rt::make<world::Area>(info, nullptr, time);
    // The init event runs before generate, so whatever its script changes on the area is in place
    // when the content is made.
    area->runEvent(rt::String("init"));
    area->generate();
    // Must run before the next line, which reads shaders and deferred; both are still null the
    // first time a menu opens.
    makeRenderers();
    return rt::Dynamic(rt::make<render::AreaRenderer>(rt::Dynamic(area), shaders, deferred));
}

void Main::titleScreen() {
    menuScreen(titleEntryId(), true);
}

void Main::gameOver() {
    menuScreen(rt::String("gameOver"), false);
}

// Replaces the current game with newState, which may be new or loaded. The controls are matched to
// the local players by position; a null list means that nobody plays locally.
void Main::startGame(const rt::Dynamic& newState, const rt::Ref<rt::ArrayObj>& controls) {
    rt::Ref<world::GameState> game = newState.asRef<world::GameState>();
    // Tested before anything is touched, so a value of the wrong type leaves the running game as
    // it is.
    if (!game) rt::invalidCast();
    speed_mod = 1.0;
    unpause(9999);
    // Must precede the assignment of state: endGame destroys whatever game state holds, which
    // would otherwise be the new one.
    endGame();
    state = newState;
    updateDevConsole();
    game->init();
    const size_t controlCount = controls ? controls->items.size() : 0;
    auto& local = game->localPlayers->items;
    // Local players without controls are dropped from the end: with 3 players and 2 controls the
    // first 2 stay. This also keeps the index into controls within range in makeGameScreens.
    if (local.size() > controlCount) local.resize(controlCount);
    makeRenderers();
    const rt::Ref<rt::ArrayObj> made = makeGameScreens(game, controls);
    // Runs over a copy, because these scripts may change screens, and a SplitScreen was given this
    // same list object.
    for (const rt::Dynamic& s : std::vector<rt::Dynamic>(made->items)) game->runEvent(s, rt::String("onScreen"));
    // Stored completions fire before the quests are checked, so the check already sees what they
    // changed.
    fireStoredCompletions(game);
    checkRunningQuests(game);
    if (error) {
        notice(getRootContainer(), rt::String("common"), rt::String("save_incomplete"), 200);
        // Cleared once shown, so the next start doesn't repeat the notice.
        error = false;
    }
    RunOutput::printStart();
}

// One screen per local player (a split screen for several), or one screen of the first
// area without a player; the screens become current and are returned in order.
rt::Ref<rt::ArrayObj> Main::makeGameScreens(const rt::Ref<world::GameState>& game,
                                            const rt::Ref<rt::ArrayObj>& controls) {
    auto made = rt::make<rt::ArrayObj>();
    // A copy, so that position i keeps pointing at the same player and controls even if adding a
    // player to an area changes the game's list.
    const std::vector<rt::Dynamic> local = game->localPlayers->items;
    for (size_t i = 0; i < local.size(); ++i) {
        auto* player = local[i].as<world::Player>();
        // A player without an area is placed by its area_id. With 3 areas the ids 0 to 2 are
        // accepted; for -1 or 3 the player stays outside and its screen gets a null area.
        if (player && !player->area && player->area_id >= 0 && player->area_id < game->areas->length()) {
            if (auto* area = game->areas->items[size_t(player->area_id)].as<world::Area>())
                area->add(rt::Ref<world::BaseObject>(player), false);
        }
        const rt::Dynamic area = player && player->area ? rt::Dynamic(player->area) : rt::Dynamic();
        // The index ties three things together: local player 1 uses controls 1 and screen number
        // 1.
        made->items.emplace_back(rt::make<ui::GameScreen>(area, local[i], controls->items[i], static_cast<int32_t>(i)));
    }
    if (local.empty()) {
        const rt::Dynamic area = game->areas->length() > 0 ? game->areas->items[0] : rt::Dynamic();
        const rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
        const rt::Dynamic adaptive = hub ? rt::Dynamic(hub->get_adaptive()) : rt::Dynamic();
        made->items.emplace_back(rt::make<ui::GameScreen>(area, rt::Dynamic(), adaptive, ui::GameScreen::NO_PLAYER));
    }
    // The list is never empty here, since the branch above adds a screen when there are no local
    // players.
    if (made->items.size() == 1)
        setScreen(made->items[0]);
    else
        setScreen(rt::Dynamic(rt::make<ui::SplitScreen>(made)));
    return made;
}

// Each record stored when the game starts fires once; records added meanwhile wait.
void Main::fireStoredCompletions(const rt::Ref<world::GameState>& game) {
    if (!game->completeQuests) return;
    // The copy is what leaves later records out, and it keeps the loop valid when fire appends to
    // the game's list.
    const std::vector<rt::Dynamic> stored = game->completeQuests->items;
    for (const rt::Dynamic& record : stored)
        if (auto* complete = record.as<world::CompleteQuest>()) complete->fire(game);
}

void Main::checkRunningQuests(const rt::Ref<world::GameState>& game) {
    // Players and quests are both walked as copies, because checkComplete may take a finished
    // quest off the list being read.
    for (const rt::Dynamic& p : std::vector<rt::Dynamic>(game->localPlayers->items)) {
        auto* player = p.as<world::Player>();
        if (!player || !player->quests_) continue;
        for (const rt::Dynamic& q : std::vector<rt::Dynamic>(player->quests_->items))
            if (auto* quest = q.as<world::Quest>()) quest->checkComplete();
    }
}

// May be called with no game running: screen, delayed calls and music are reset in either case.
// The screen goes first, so none is left showing a destroyed game.
void Main::endGame() {
    setScreen(rt::Dynamic());
    if (rt::Ref<world::GameState> game = rootRunningState()) {
        game->destroy();
        state = rt::Dynamic();
        // Called after state is cleared, so the console's state, player and area variables no
        // longer refer to the ended game.
        updateDevConsole();
    }
    // Without this, the first save of the next game could be skipped as a repeat if it used the
    // same slot within a second.
    lastSaveOfGame() = LastSave();
    clearInvokes();
    fadeMusicTo(rt::Dynamic());
    quonda::sound::SoundManager::setBGMPeak(1.0);
}

// Returns true only when the save was stored. Each other way out writes its reason to the trace
// and leaves the repeat record alone.
bool Main::saveGame(const rt::String& slot) {
    rt::Ref<world::GameState> game = rootRunningState();
    if (!game) {
        traceLine("Save skipped: no game is running", "saveGame", __LINE__);
        return false;
    }
    LastSave& last = lastSaveOfGame();
    const double now = platform::System::get_time();
    // With a save to slot "a" at 10.0, another to "a" at 10.4 is skipped, while one at 11.0, or
    // one to "b" at 10.4, goes ahead. The isfinite test keeps an infinite stored time from
    // blocking the slot for good.
    if (!last.slot.empty() && last.slot == slot.str() && std::isfinite(last.at) && now - last.at < kSaveRepeatSeconds) {
        traceLine("Save skipped: " + slot.str() + " was saved less than a second ago", "saveGame", __LINE__);
        return false;
    }
    rt::Ref<quonda::common::Bytes> bytes;
    try {
        bytes = makeSave(state.asRef<world::GameState>());
    } catch (...) {
        // Whatever makeSave throws ends here. The trace is printed and bytes stays null, so the
        // failure is handled below together with a null result.
        quonda::common::Utils::printExceptionTrace(rt::currentErrorValue());
    }
    if (!bytes) {
        traceLine("Save failed: the game could not be written to " + slot.str(), "saveGame", __LINE__);
        return false;
    }
    if (!setSave(slot, bytes)) {
        traceLine("Save failed: " + slot.str() + " could not be stored; the previous save stays", "saveGame", __LINE__);
        return false;
    }
    // Recorded only after setSave has succeeded, so a failed save can be tried again at once.
    last.slot = slot.str();
    last.at = now;
    RunOutput::print("saved " + slot.str() + " " + std::to_string(bytes->get_length()));
    return true;
}

// First half of a data reload: packs the running game into a record, ends it and shows the loading
// screen. reload takes the record afterwards; a null one means that no game was running.
rt::Dynamic Main::prepareReload() {
    rt::Ref<world::GameState> game = rootRunningState();
    if (!game) {
        createPreloader();
        return rt::Dynamic();
    }
    auto controls = rt::make<rt::ArrayObj>();
    // A script may have cleared the list: no screens then.
    for (const rt::Dynamic& s :
         game_screens ? std::vector<rt::Dynamic>(game_screens->items) : std::vector<rt::Dynamic>())
        // By name: a script's screen may be any object that answers getControls.
        controls->items.push_back(rt::callMethod(s, "getControls", {}));
    auto players = rt::make<rt::ArrayObj>();
    // The screens' scripts ran above: the lists are taken as they are now.
    const std::vector<rt::Dynamic> local = rt::checkNotNull(game->localPlayers.get())->items;
    const rt::ArrayObj& all = *rt::checkNotNull(game->players.get());
    for (const rt::Dynamic& p : local) {
        // Players are stored by position because the objects themselves don't survive the reload.
        // With players A, B, C and local players C, A the list is 2, 0; a local player missing
        // from players gives -1.
        int32_t index = -1;
        for (size_t i = 0; i < all.items.size(); ++i)
            if (all.items[i].asObject() == p.asObject()) index = static_cast<int32_t>(i);
        players->items.emplace_back(index);
    }
    // Has to be taken before endGame destroys the game. Nothing is caught here, so if makeSave
    // throws, the game goes on running.
    const rt::Dynamic bytes(makeSave(state.asRef<world::GameState>()));
    endGame();
    createPreloader();
    // reload reads these three keys by name, so both methods must be changed together.
    auto saved = rt::make<rt::AnonObj>();
    saved->set("players", rt::Dynamic(players));
    saved->set("bytes", bytes);
    saved->set("controls", rt::Dynamic(controls));
    return rt::Dynamic(saved);
}

// Second half of a data reload: rebuilds the game from the record of prepareReload and hands it to
// startGame. It goes to the title screen when there is no record or the load fails.
void Main::reload(const rt::Dynamic& saved) {
    if (saved.isNull()) {
        titleScreen();
        return;
    }
    // By name: the record comes back through scripts, which may hand in any object.
    rt::Dynamic bytes = rt::readMember(saved, "bytes", true);
    // A value of another type is replaced by null, so loadState is given no bytes instead of a
    // foreign object.
    if (!bytes.as<quonda::common::Bytes>()) bytes = rt::Dynamic();
    rt::Ref<world::GameState> game =
        loadState(bytes.asRef<quonda::common::Bytes>(), true);
    if (!game) {
        titleScreen();
        // Raised after titleScreen, which replaces the current screen.
        notice(getRootContainer(), rt::String("common"), rt::String("save_corrupt"), 100);
        return;
    }
    // By name: the record comes back through scripts, which may hand in any object.
    const rt::Dynamic players = rt::readMember(saved, "players", true);
    if (auto* indices = players.as<rt::ArrayObj>()) {
        for (const rt::Dynamic& index : indices->items) {
            const int32_t i = index.isNumber() ? rt::toInt(index) : -1;
            const bool inside = i >= 0 && i < game->players->length();
            // An index out of range adds a null instead of being left out, because startGame
            // matches players and controls by position. With 3 players, the list 2, 7, 0 gives the
            // third player, null, and the first player.
            game->localPlayers->items.push_back(inside ? game->players->items[size_t(i)] : rt::Dynamic());
        }
    }
    bool hostIsLocal = false;
    for (const rt::Dynamic& p : game->localPlayers->items) hostIsLocal |= p.asObject() == game->host.get();
    // The loaded host may be someone who is not playing here. The first local player then takes
    // over, or nobody if there are none.
    if (!hostIsLocal)
        game->host = game->localPlayers->items.empty() ? nullptr : game->localPlayers->items[0].asRef<world::Player>();
    // By name: the record comes back through scripts, which may hand in any object.
    startGame(rt::Dynamic(game), rt::readMember(saved, "controls", true).asRef<rt::ArrayObj>());
}

std::string Main::wordsOf(const rt::Dynamic& text) {
    // The console logs a text by its title; the player reads its value in the language now.
    auto* shown = text.as<quonda::common::mutable_::Mutable>();
    return shown ? rt::toText(shown->get()).str() : rt::toText(text).str();
}

// References to heap strings that are never deleted: no destructor runs at exit, so code that runs
// during shutdown can still use them.
std::string& Main::lastNotice = *new std::string();
std::string& Main::lastNoticeText = *new std::string();
std::string& Main::lastNoticeReason = *new std::string();
// Grows with every notice, so two in a row with the same id can still be told apart.
int32_t Main::noticeCount = 0;

void Main::notice(const rt::Dynamic& container, const rt::String& section, const rt::String& id, int32_t holdFrames) {
    lastNotice = id.str();
    // Any reason belongs to the notice before. A caller that wants to give one has to set it after
    // this call.
    lastNoticeReason.clear();
    ++noticeCount;
    const rt::Dynamic text = quonda::common::Lang::lang ? quonda::common::Lang::getText(section, id) : rt::Dynamic();
    // An id without a text is recorded as the id itself, such as "save_corrupt".
    lastNoticeText = quonda::common::Lang::hasText(section, id) ? wordsOf(text) : id.str();
    traceLine("Notice: " + (text.isNull() ? id.str() : rt::toText(text).str()), "notice", __LINE__);
    noticePopup(container, text, holdFrames);
}

void Main::noticePopup(const rt::Dynamic& container, const rt::Dynamic& text, int32_t holdFrames) {
    rt::Ref<quonda::ui::Container> box(container.as<quonda::ui::Container>());
    const rt::Ref<quonda::common::mutable_::Mutable> message = text.asRef<quonda::common::mutable_::Mutable>();
    // Without a container or a translatable text nothing pops up; notice has already recorded and
    // traced the message by then.
    if (!box || !message) return;
    // The popup adds itself to the container and leaves it once faded out.
    rt::make<quonda::ui::Popup>(box, box->getWidth() * 0.5, box->getHeight() * 0.5, 0, message, 0xFFFFFF, 30,
                                holdFrames, 30);
}

}  // namespace game
