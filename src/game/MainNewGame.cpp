// A new game: the chain from the campaign's "create" event through the choice of players
// and the generation of the start area to the fade into the game, and the placing of
// objects in the nearest cell they may stand in.

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/LoadHandler.h"
#include "game/Main.h"
#include "game/RunOutput.h"
#include "physics/RigidBody.h"
#include "physics/Vec3.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/DarkenFade.h"
#include "quonda/common/Bounds3D.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"
#include "world/info/XmlRead.h"

namespace game {

namespace {

// The frames of the darkening between the choice of a game and its first frame.
constexpr double kStartFadeFrames = 30;

// Null if the value holds something other than a GameState; newGame's callbacks use it to turn
// captured or passed values back into references.
rt::Ref<world::GameState> stateArg(const rt::Dynamic& v) {
    return rt::Ref<world::GameState>(v.as<world::GameState>());
}

struct PlaceCell {
    int32_t x, y, z;
};

// Cells of a grid of at most 2^20 cells per axis as one key.
uint64_t placeKey(const PlaceCell& c) {
    return (uint64_t(uint32_t(c.x)) << 42) | (uint64_t(uint32_t(c.y)) << 21) | uint64_t(uint32_t(c.z));
}

}  // namespace

// Only sets the chain up; the steps run as callbacks: create event, afterCreate, player choice if
// there is one, generate, genArea, finish. What later steps need is captured by value, since this
// call may have returned by then. Captures are read by position, so the lists and the indices must
// change together.
void Main::newGame(const rt::Dynamic& container, const rt::Ref<world::Campaign>& campaign,
                   const rt::Ref<LoadHandler>& handler) {
    rt::checkNotNull(handler.get());
    rt::checkNotNull(campaign.get());
    // Cleared before the lookup below, so an error left from earlier does not count against this
    // game.
    error = false;
    auto state = rt::make<world::GameState>(campaign);
    rt::Ref<world::AreaInfo> info = world::BaseInfo::getAs<world::AreaInfo>(rt::String("area"), campaign->area);
    if (!info) {
        // The lookup has logged a missing id; an absent one is named here.
        traceLine("The campaign " + campaign->id.str() + " has no start area; no new game", "newGame", __LINE__);
        handler->cancelLoad();
        return;
    }
    auto area = rt::make<world::Area>(info, state);
    // Comes after the start area check, so a campaign that can't start does not announce one.
    RunOutput::expectStart("started " + campaign->id.str());
    const rt::Dynamic generate = rt::CapturingFunction::make(
        {rt::Dynamic(handler), rt::Dynamic(state), rt::Dynamic(area)},
        [](const std::vector<rt::Dynamic>& c, rt::Args) {
            auto* h = c[0].as<LoadHandler>();
            rt::Ref<world::Area> a(c[2].as<world::Area>());
            // The state is generated before the area's init event, and both come before
            // generation. The event gets no completion callback, so genArea follows as soon as
            // runEvent returns.
            h->generateState(stateArg(c[1]));
            a->runEvent(rt::String("init"));
            const rt::Dynamic finish = rt::CapturingFunction::make(
                {c[0], c[2]},
                [](const std::vector<rt::Dynamic>& k, rt::Args args) {
                    rt::Ref<LoadHandler> handler(k[0].as<LoadHandler>());
                    rt::Ref<world::Area> made(k[1].as<world::Area>());
                    // genArea calls done on success and on a spent budget alike, so the outcome
                    // has to be read from the area here.
                    if (made && made->generationPastBudget)
                        abandonNewGame(handler, made);
                    else
                        handler->loadState(stateArg(rt::argOr(args, 0)));
                    return rt::Dynamic();
                },
                1);
            genArea(a, finish);
            return rt::Dynamic();
        },
        0);
    const rt::Dynamic afterCreate = rt::CapturingFunction::make(
        {rt::Dynamic(handler), container, rt::Dynamic(state), generate},
        [](const std::vector<rt::Dynamic>& c, rt::Args) {
            rt::Ref<world::GameState> s = stateArg(c[2]);
            // Read when the create event is over, not when the chain is built. Without a player
            // character there is nothing to choose and generation starts at once; otherwise
            // setPlayers receives it as the step to run next.
            if (s->campaign->player.isNull())
                rt::call(c[3], {});
            else
                c[0].as<LoadHandler>()->setPlayers(c[1], s, c[3]);
            return rt::Dynamic();
        },
        0);
    state->runEvent(container, rt::String("create"), afterCreate, rt::String(), rt::Dynamic(),
                    rt::bindMethod(handler.get(), &LoadHandler::cancelLoad));
}

// Generates the area and, once that ends, puts it and the local players into its state. done may
// be null; if given, it gets the state in both outcomes.
void Main::genArea(const rt::Ref<world::Area>& area, const rt::Dynamic& done) {
    rt::checkNotNull(area.get());
    const rt::Dynamic generated = rt::CapturingFunction::make(
        {rt::Dynamic(area), done},
        [](const std::vector<rt::Dynamic>& c, rt::Args) {
            rt::Ref<world::Area> a(c[0].as<world::Area>());
            rt::Ref<world::GameState> s = a->state;
            rt::checkNotNull(s.get());
            // An area whose generation ran out of time joins no game: done decides.
            if (a->generationPastBudget) {
                if (!c[1].isNull()) rt::call(c[1], {rt::Dynamic(s)});
                return rt::Dynamic();
            }
            s->addArea(a);
            // A copy, so the loop stays valid if adding a player changes the state's own list.
            const std::vector<rt::Dynamic> local = s->localPlayers->items;
            for (size_t i = 0; i < local.size(); ++i) {
                rt::Ref<world::Player> p(local[i].as<world::Player>());
                if (!p) continue;
                // The first player keeps the place it was given when it was made.
                if (i > 0) adjustPos(p, a);
                // Each player joins state and area before the next one's place is searched for.
                s->addPlayer(p);
                a->add(p);
            }
            if (!c[1].isNull()) rt::call(c[1], {rt::Dynamic(s)});
            return rt::Dynamic();
        },
        0);
    area->generateAsync(generated);
}

void Main::abandonNewGame(const rt::Ref<LoadHandler>& handler, const rt::Ref<world::Area>& area) {
    const std::string id = area->info ? area->info->id.str() : std::string("?");
    traceLine("The start area " + id + " was not made: a generation script ran past its budget; no new game",
              "abandonNewGame", __LINE__);
    // The handler is released even if no Main is running. With one, the title screen comes first
    // and the root container is asked for afterwards, so the notice is put on what is then shown.
    rt::Ref<Main> app = getInstance();
    if (handler) handler->cancelLoad();
    if (!app) return;
    app->titleScreen();
    notice(app->getRootContainer(), rt::String("common"), rt::String("generate_fail"), 200);
}

// Makes the campaign's player character and hands it to complete, either within this call or after
// its create event.
void Main::createPlayer(const rt::Dynamic& container, const rt::Ref<world::GameState>& state, int32_t id,
                        const rt::Dynamic& complete, const rt::Dynamic& cancel) {
    rt::checkNotNull(state.get());
    const rt::Ref<world::Campaign> campaign = rt::checkNotNull(state->campaign.get());
    rt::Ref<world::BaseObjectInfo> def =
        world::BaseInfo::getAs<world::BaseObjectInfo>(rt::String("character"), campaign->player);
    if (!def) rt::throwError("No player character: " + campaign->player.str());
    rt::Ref<world::Player> player(def->create(rt::Dynamic(state)).as<world::Player>());
    if (!player) rt::throwError("Invalid Cast: the character " + def->id.str() + " is not a player");
    // The campaign's start position, which genArea leaves unchanged for the first local player.
    player->setPosition(campaign->x, campaign->y, campaign->z);
    const rt::Dynamic made[] = {rt::Dynamic(player)};
    // A character without a "create" event is complete at once; waiting for one would
    // leave the new game waiting for ever.
    if (!def->xml || world::XmlRead::childViews(*def->xml, "create").empty()) {
        // complete runs before createPlayer returns, and cancel goes unused on this path.
        if (!complete.isNull()) rt::call(complete, made);
        return;
    }
    const rt::Dynamic screen = container.isNull() ? getScreenForPlayer(rt::Dynamic(player)) : container;
    // Captures the player so that complete gets it whatever arguments the event passes.
    const rt::Dynamic onCreated = rt::CapturingFunction::make(
        {complete, rt::Dynamic(player)},
        [](const std::vector<rt::Dynamic>& c, rt::Args) {
            if (!c[0].isNull()) rt::call(c[0], {c[1]});
            return rt::Dynamic();
        },
        0);
    quonda::adv::AdvApp::runEvent(screen, rt::String("create"), def->xml, rt::Dynamic(player), onCreated, player->vars,
                                  rt::String("id"), rt::Dynamic(id), cancel);
}

void Main::setState(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls) {
    rt::checkNotNull(state.get());
    // With no local players listed, the host, if there is one, becomes the local player.
    if (state->localPlayers->items.empty() && state->host) state->localPlayers->items.emplace_back(state->host);
    const rt::Dynamic start = rt::CapturingFunction::make(
        {rt::Dynamic(state), rt::Dynamic(controls)},
        [](const std::vector<rt::Dynamic>& c, rt::Args) {
            // Main is looked up when the callback runs, not captured when the fade begins.
            rt::Ref<Main> app = getInstance();
            rt::checkNotNull(app.get());
            app->startGame(c[0], rt::Ref<rt::ArrayObj>(c[1].as<rt::ArrayObj>()));
            return rt::Dynamic();
        },
        0);
    quonda::adv::DarkenFade::screen(start, kStartFadeFrames);
}

// Moves the object to the nearest cell, counted in steps along the axes, that it can enter. If
// none is found it keeps its position.
void Main::adjustPos(const rt::Ref<world::BaseObject>& object, const rt::Ref<world::Area>& area) {
    world::BaseObject& o = *rt::checkNotNull(object.get());
    world::Area& a = *rt::checkNotNull(area.get());
    const world::BaseObjectInfo& info = *rt::checkNotNull(o.info.get());
    const double minZ = info.aabb ? info.aabb->min_z : 0;
    const rt::Ref<physics::Vec3> pos = rt::checkNotNull(o.body.get())->getPosition();
    // The z cell comes from the bottom of the box, rounded to the nearest whole: with minZ -0.5
    // and z 3.5 the bottom is 3 and the cell is 3. Setting the position below reverses this, 3 -
    // (-0.5) = 3.5. floor keeps -0.2 at -1, outside the grid, where truncation would give 0.
    const PlaceCell start{rt::doubleToInt(std::floor(pos->x)), rt::doubleToInt(std::floor(pos->y)),
                          rt::doubleToInt(std::floor(minZ + pos->z + 0.5))};
    const int32_t w = a.getWidth(), h = a.getHeight(), d = a.getDepth();
    auto inGrid = [&](const PlaceCell& c) { return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < w && c.y < h && c.z < d; };

    // Breadth first with a visited set: each cell is tested once, in the order of the first
    // time it is reached, which is the order a search without the set would find it in.
    std::deque<PlaceCell> queue;
    std::unordered_set<uint64_t> seen;
    // A start outside the grid leaves the queue empty, so nothing is tested and the object stays
    // put.
    if (inGrid(start)) {
        queue.push_back(start);
        seen.insert(placeKey(start));
    }
    int32_t tested = 0;
    while (!queue.empty() && tested < ADJUST_POS_LIMIT) {
        const PlaceCell c = queue.front();
        queue.pop_front();
        ++tested;
        if (a.canEnter(c.x, c.y, c.z, info.self, info.self)) {
            // Even when the start cell is free, x and y move to its centre: 4.7 becomes 4.5.
            o.setPosition(c.x + 0.5, c.y + 0.5, c.z - minZ);
            return;
        }
        // Neighbours are queued although the current cell was refused, so the search passes
        // through blocked cells and may end beyond a wall. Among equally near cells this order
        // decides.
        const PlaceCell next[] = {{c.x - 1, c.y, c.z}, {c.x + 1, c.y, c.z}, {c.x, c.y - 1, c.z},
                                  {c.x, c.y + 1, c.z}, {c.x, c.y, c.z - 1}, {c.x, c.y, c.z + 1}};
        for (const PlaceCell& n : next)
            if (inGrid(n) && seen.insert(placeKey(n)).second) queue.push_back(n);
    }
    traceLine("WARNING: No free place for " + info.id.str() + " near " + std::to_string(start.x) + ", " +
                  std::to_string(start.y) + ", " + std::to_string(start.z) + " after " + std::to_string(tested) +
                  " cells; it stays where it is",
              "adjustPos", __LINE__);
}

}  // namespace game
