// The game root's lookup of a player's game screen.

#include "game/Main.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/GameState.h"

namespace game {

rt::Dynamic& Main::state = *new rt::Dynamic();
rt::Ref<rt::ArrayObj>& Main::game_screens = *new rt::Ref<rt::ArrayObj>();

rt::Dynamic Main::getScreenForPlayer(const rt::Dynamic& player) {
    if (player.isNull() || !game_screens) return rt::Dynamic();
    auto* running = state.as<world::GameState>();
    const rt::ArrayObj* local = running ? running->localPlayers.get() : nullptr;
    for (const rt::Dynamic& screen : std::vector<rt::Dynamic>(game_screens->items)) {
        // Game screens are the entries that show an object; other entries are passed over.
        if (!screen.isObject() || !rt::hasMember(screen, "object")) continue;
        if (rt::readMember(screen, "object", true).asObject() == player.asObject()) return screen;
        if (!local || !rt::hasMember(screen, "playerIndex")) continue;
        const int32_t i = rt::toInt(rt::readMember(screen, "playerIndex", true));
        if (i >= 0 && i < local->length() && local->items[size_t(i)].asObject() == player.asObject()) return screen;
    }
    return rt::Dynamic();
}

void Main::installScreenLookup() {
    world::GameState::screenLookup =
        rt::makeFunction([](rt::Args a) { return getScreenForPlayer(rt::argOr(a, 0)); }, 1);
}

}  // namespace game
