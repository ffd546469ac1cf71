/*
 * Brings the local players into a game that is being loaded or made, then reports the result to
 * the callbacks it was given. setPlayers() decides by the containers list whether to open a join
 * window, open one choice window per screen, or seat a single player at once. A finished choice
 * window leads to beginGame(), which places the players, sets the host and calls next. The steps
 * are chained through script functions that capture the handler, the state and next, as the
 * windows answer later. loadState(), generateState() and cancelLoad() are the exits, and each runs
 * done() before its callback.
 */
#include "game/DefaultLoadHandler.h"

#include <string>
#include <vector>

#include "game/Main.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/ui/Container.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/SelectControllers.h"
#include "ui/SelectPlayer.h"
#include "world/area/Area.h"
#include "world/info/BaseObjectInfo.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"

namespace game {

namespace {

// Layer 2 of a container holds its windows.
constexpr int32_t kLoadWindowLayer = 2;
// The margin that shrinks a loaded player's box before its place is checked.
constexpr double kLoadPlaceMargin = -0.05;

// Lets a handler be built with only the callbacks its caller needs; a null one is skipped.
void callIfSet(const rt::Dynamic& fn, std::initializer_list<rt::Dynamic> args) {
    if (!fn.isNull()) rt::call(fn, args);
}

// Takes a window off the screen it was added to, whatever kind of display it is.
void removeLoadWindow(const rt::Dynamic& window) {
    if (auto* d = window.as<quonda::display::DisplayObject>()) {
        d->remove();
        return;
    }
    // By name: a script's window may be any object whose parent answers removeChild.
    if (!window.isObject() || !rt::hasReadableMember(window, "parent")) return;
    const rt::Dynamic parent = rt::readMember(window, "parent", true);
    // A window without a parent is not on a screen, so there is nothing to take it from.
    if (parent.isNull()) return;
    const rt::Dynamic args[] = {window};
    // By name: a script's window may be any object whose parent answers removeChild.
    rt::callMethod(parent, "removeChild", args);
}

rt::Dynamic controlsOf(const rt::Dynamic& screen) {
    if (auto* c = screen.as<quonda::ui::Container>()) return c->getControls();
    // By name: a script's screen may be any object that answers getControls.
    return rt::callMethod(screen, "getControls", rt::Args());
}

void addToLayer(const rt::Dynamic& screen, const rt::Dynamic& window) {
    if (auto* c = screen.as<quonda::ui::Container>()) {
        c->addDisplay(window, kLoadWindowLayer);
        return;
    }
    // By name: a script's screen may be any object that answers addDisplay.
    const rt::Dynamic args[] = {window, rt::Dynamic(kLoadWindowLayer)};
    rt::callMethod(screen, "addDisplay", args);
}

}  // namespace

// A null containers list is kept as null, since setPlayers() reads it as "players still have to
// join", which differs from an empty list. The players list always starts as an array of its own.
DefaultLoadHandler::DefaultLoadHandler(rt::Dynamic onComplete_, rt::Dynamic onCancel_,
                                       rt::Ref<rt::ArrayObj> containers_, rt::Dynamic onGenerate_)
    : onComplete(std::move(onComplete_)),
      onGenerate(std::move(onGenerate_)),
      onCancel(std::move(onCancel_)),
      containers(std::move(containers_)),
      players(rt::make<rt::ArrayObj>()) {}

// Collects one controls entry per screen, in the order of containers, so both lists share their
// indexes. With no containers the callback gets an empty array, not null. The loop walks a copy,
// because a script's getControls could change the list meanwhile.
void DefaultLoadHandler::loadState(const rt::Ref<world::GameState>& state) {
    auto controls = rt::make<rt::ArrayObj>();
    if (containers)
        for (const rt::Dynamic& screen : std::vector<rt::Dynamic>(containers->items))
            controls->items.push_back(controlsOf(screen));
    done();
    callIfSet(onComplete, {rt::Dynamic(state), rt::Dynamic(controls)});
}

// The counterpart of loadState() for a generated state: it passes no controls, and without
// onGenerate it only closes the windows.
void DefaultLoadHandler::generateState(const rt::Ref<world::GameState>& state) {
    done();
    callIfSet(onGenerate, {rt::Dynamic(state)});
}

void DefaultLoadHandler::cancelLoad() {
    done();
    callIfSet(onCancel, {});
}

// Can be called again without effect, since the list is emptied and select is cleared. The windows
// are walked as a copy, and select is cleared before its window is removed, so code run by a
// removal that calls back here does not remove the join window twice.
void DefaultLoadHandler::done() {
    if (players) {
        for (const rt::Dynamic& w : std::vector<rt::Dynamic>(players->items)) removeLoadWindow(w);
        players->items.clear();
    }
    if (!select.isNull()) {
        const rt::Dynamic window = select;
        select = rt::Dynamic();
        removeLoadWindow(window);
    }
}

rt::Dynamic DefaultLoadHandler::playerDefinition(const rt::Ref<world::GameState>& state) {
    // Without a state or a campaign the lookup is made with a null id.
    const rt::String id = state && state->campaign ? state->campaign->player : rt::String();
    return rt::Dynamic(world::BaseInfo::get(rt::String("character"), id));
}

// Chooses the way in by containers: null opens the join window, an empty list goes straight on, a
// list holding just this container seats one player without a choice window, and anything else
// opens a window per screen. Where the campaign names no known player character there is nobody to
// make, so next is called at once; in the single-screen case that is checked only after the loaded
// players. A null state throws.
void DefaultLoadHandler::setPlayers(const rt::Dynamic& container, const rt::Ref<world::GameState>& state,
                                    const rt::Dynamic& next) {
    rt::checkNotNull(state.get());
    if (!containers) {
        if (playerDefinition(state).isNull()) {
            rt::call(next, {});
            return;
        }
        openJoinWindow(container, state, next);
        return;
    }
    // An empty list, unlike a null one, means that no screen takes part: the game goes on without
    // a local player.
    if (containers->items.empty()) {
        rt::call(next, {});
        return;
    }
    const rt::Dynamic first = containers->items.front();
    // The screens are compared by identity. The isObject() test keeps a plain value from being
    // taken for the container.
    if (containers->items.size() == 1 && first.isObject() && first.asObject() == container.asObject()) {
        if (!state->players->items.empty()) {
            // A loaded game on one screen: its host plays here.
            if (!state->host) state->host = rt::Ref<world::Player>(state->players->items.front().as<world::Player>());
            // The host is used as the local player: the one the state already has, else the first
            // of its players. With players A and B and no host, A becomes both.
            state->localPlayers->items.emplace_back(state->host);
            rt::call(next, {});
            return;
        }
        if (playerDefinition(state).isNull()) {
            rt::call(next, {});
            return;
        }
        // The callback holds a reference to the handler, so the handler is still there when the
        // player has been made, even if its creator has let go of it. In the captures c[0] is the
        // handler, c[1] the state and c[2] next.
        const rt::Dynamic self(rt::Ref<DefaultLoadHandler>(this));
        const rt::Dynamic complete = rt::CapturingFunction::make(
            {self, rt::Dynamic(state), next},
            [](const std::vector<rt::Dynamic>& c, rt::Args a) {
                auto* handler = c[0].as<DefaultLoadHandler>();
                auto* s = c[1].as<world::GameState>();
                rt::Ref<world::Player> player(rt::argOr(a, 0).as<world::Player>());
                // A completion without a player is an error and throws, so next is not reached
                // with an empty seat.
                rt::checkNotNull(player.get());
                s->localPlayers->items.emplace_back(player);
                handler->createPlayer(rt::Ref<world::GameState>(s), player);
                rt::call(c[2], {});
                return rt::Dynamic();
            },
            1);
        // This is the only screen, so its slot index is 0. Cancelling goes through cancelLoad(),
        // which also closes what is open.
        Main::createPlayer(first, state, 0, complete, rt::bindMethod(this, &DefaultLoadHandler::cancelLoad));
        return;
    }
    if (playerDefinition(state).isNull()) {
        rt::call(next, {});
        return;
    }
    // A copy is walked, because each call opens a window and may run code that reaches the list.
    for (const rt::Dynamic& screen : std::vector<rt::Dynamic>(containers->items)) setPlayer(state, next, screen);
}

rt::Dynamic DefaultLoadHandler::makeSelectPlayer(const rt::Dynamic& screen, const rt::Ref<world::GameState>& state,
                                                 const rt::Dynamic& onComplete, const rt::Dynamic& onCancel,
                                                 int32_t index) {
    return rt::Dynamic(
        rt::make<ui::SelectPlayer>(screen.asRef<quonda::ui::Container>(), state, onComplete, onCancel, index));
}

// One pointer shared by all handlers: replacing it changes the windows opened from then on, also
// those of handlers that already exist.
DefaultLoadHandler::PlayerWindowMaker DefaultLoadHandler::playerWindowMaker = &DefaultLoadHandler::makeSelectPlayer;

// Makes containers an empty array and gives that same array to the join window, so a screen the
// window adds is seen by setPlayer() and loadState(). From here on the list is no longer null.
void DefaultLoadHandler::openJoinWindow(const rt::Dynamic& container, const rt::Ref<world::GameState>& state,
                                        const rt::Dynamic& next) {
    containers = rt::make<rt::ArrayObj>();
    const rt::Dynamic self(rt::Ref<DefaultLoadHandler>(this));
    // The window passes the joined screen as first argument, and its choice window is opened at
    // once.
    const rt::Dynamic join = rt::CapturingFunction::make(
        {self, rt::Dynamic(state), next},
        [](const std::vector<rt::Dynamic>& c, rt::Args a) {
            c[0].as<DefaultLoadHandler>()->setPlayer(rt::Ref<world::GameState>(c[1].as<world::GameState>()), c[2],
                                                     rt::argOr(a, 0));
            return rt::Dynamic();
        },
        1);
    const rt::Dynamic window(rt::make<ui::SelectControllers>(container.asRef<quonda::ui::Container>(), containers, join,
                                                             rt::bindMethod(this, &DefaultLoadHandler::cancelLoad)));
    // Remembered so that done() can close it.
    select = window;
    addToLayer(container, window);
}

void DefaultLoadHandler::setPlayer(const rt::Ref<world::GameState>& state, const rt::Dynamic& next,
                                   const rt::Dynamic& screen) {
    // The slot index is the screen's position in containers: with screens A and B, B gets 1. A
    // screen that is not in the list keeps -1.
    int32_t index = -1;
    if (containers)
        for (size_t i = 0; i < containers->items.size(); ++i)
            if (containers->items[i].isObject() && containers->items[i].asObject() == screen.asObject()) {
                index = int32_t(i);
                break;
            }
    const rt::Dynamic self(rt::Ref<DefaultLoadHandler>(this));
    // Arguments from the window are ignored: beginGame() reads the players from the state's
    // localPlayers, so they must be there before this is called.
    const rt::Dynamic chosen = rt::CapturingFunction::make(
        {self, rt::Dynamic(state), next},
        [](const std::vector<rt::Dynamic>& c, rt::Args) {
            c[0].as<DefaultLoadHandler>()->beginGame(rt::Ref<world::GameState>(c[1].as<world::GameState>()), c[2]);
            return rt::Dynamic();
        },
        -1);
    const rt::Dynamic window =
        playerWindowMaker(screen, state, chosen, rt::bindMethod(this, &DefaultLoadHandler::cancelLoad), index);
    // Recorded before it is shown, so done() finds it even if adding it to the screen fails.
    players->items.push_back(window);
    addToLayer(screen, window);
}

void DefaultLoadHandler::beginGame(const rt::Ref<world::GameState>& state, const rt::Dynamic& next) {
    rt::checkNotNull(state.get());
    // A copy is walked, so changes that calls in the loop make to localPlayers cannot disturb it.
    // Entries that are not players are skipped.
    for (const rt::Dynamic& p : std::vector<rt::Dynamic>(state->localPlayers->items)) {
        rt::Ref<world::Player> player(p.as<world::Player>());
        if (!player) continue;
        // No area and a negative area_id mark a player made during this load, who has no place yet
        // and goes to the campaign start.
        if (!player->area && player->area_id < 0) {
            createPlayer(state, player);
            continue;
        }
        rt::Ref<world::Area> area = player->area;
        if (!area) {
            // The id cannot be negative here, as that case went to createPlayer(). With three
            // areas the ids 0 to 2 are found, and 3 throws before the array is read.
            if (player->area_id >= state->areas->length())
                rt::throwError("Player area not found: " + std::to_string(player->area_id));
            area = rt::Ref<world::Area>(state->areas->items[size_t(player->area_id)].as<world::Area>());
            rt::checkNotNull(area.get());
        }
        const int32_t group = player->info ? player->info->self : 0;
        const rt::Dynamic filter =
            rt::makeFunction([](rt::Args a) { return rt::Dynamic(notVehicle(rt::argOr(a, 0))); }, 1);
        // A player whose place is free keeps the exact saved position; adjustPos() is called only
        // when something other than a vehicle is in the way.
        if (!area->emptyBounds(player->getAABB(), group, kLoadPlaceMargin, filter)) Main::adjustPos(player, area);
    }
    // The first local player becomes the host, replacing any host the state had. Without local
    // players the host is null.
    state->host = state->localPlayers->items.empty()
                      ? nullptr
                      : rt::Ref<world::Player>(state->localPlayers->items.front().as<world::Player>());
    rt::call(next, {});
}

// A null state or player throws, while a missing campaign or start area is a normal case that
// leaves the player unplaced.
void DefaultLoadHandler::createPlayer(const rt::Ref<world::GameState>& state, const rt::Ref<world::Player>& player) {
    rt::checkNotNull(state.get());
    rt::checkNotNull(player.get());
    const rt::Ref<world::Campaign> campaign = state->campaign;
    if (!campaign) return;
    // During a new game the start area joins the state only once it is generated: the
    // player then enters it with the others.
    rt::Ref<world::Area> area = state->getArea(campaign->area);
    if (!area) return;
    // The start position is set first, as the place from which adjustPos() works. The player joins
    // the state and the area only afterwards, so it is not yet among the area's objects while its
    // place is sought.
    player->setPosition(campaign->x, campaign->y, campaign->z);
    Main::adjustPos(player, area);
    state->addPlayer(player);
    area->add(player);
}

// Follows the shape to its body, the object in the body's userData and that object's definition. A
// break anywhere in this chain returns true, so plain terrain or an unknown body still blocks a
// place.
bool DefaultLoadHandler::notVehicle(const rt::Dynamic& shape) {
    auto* s = shape.as<physics::Shape>();
    physics::RigidBody* body = s ? s->getBody() : nullptr;
    auto* object = body ? body->userData.as<world::BaseObject>() : nullptr;
    if (!object || !object->info) return true;
    const rt::Dynamic params = object->info->params;
    // By name: params is the definition's anonymous object, which data and scripts fill.
    if (!params.isObject() || !rt::hasReadableMember(params, "vehicle")) return true;
    const rt::Dynamic vehicle = rt::readMember(params, "vehicle", true);
    // Only a real boolean true makes a vehicle: a "vehicle" of true gives false here, while false,
    // 1 or null gives true.
    return !(vehicle.isBool() && vehicle.asBool());
}

// Registers what scripts can reach. The strings are the names they use, so renaming a C++ member
// must leave its string alone. The join window and the window maker are not registered.
void DefaultLoadHandler::reflect(rt::ClassBuilder<DefaultLoadHandler>& c) {
    using H = DefaultLoadHandler;
    c.name("DefaultLoadHandler")
        .parent<LoadHandler>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Ref<rt::ArrayObj>, rt::Dynamic>(rt::Defaults{rt::Dynamic()})
        .functionField("onComplete", &H::onComplete)
        .functionField("onGenerate", &H::onGenerate)
        .functionField("onCancel", &H::onCancel)
        .field("containers", &H::containers)
        .field("select", &H::select)
        .field("players", &H::players)
        .method("loadState", &H::loadState)
        .method("generateState", &H::generateState)
        .method("setPlayers", &H::setPlayers)
        .method("setPlayer", &H::setPlayer)
        .method("beginGame", &H::beginGame)
        .method("createPlayer", &H::createPlayer)
        .method("done", &H::done)
        .method("cancelLoad", &H::cancelLoad)
        .staticMethod("notVehicle", &H::notVehicle);
}

}  // namespace game
