/*
 * Holds the game's clock and registers it for scripts as "time".
 */
#include "world/GameState.h"

#include "runtime/ClassBuilder.h"

namespace world {

GameState::GameState() = default;

void GameState::reflect(rt::ClassBuilder<GameState>& c) {
    c.name("world.GameState").ctor<>().field("time", &GameState::time);
}

}  // namespace world
