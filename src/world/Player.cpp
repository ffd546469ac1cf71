#include "world/Player.h"

#include "runtime/ClassBuilder.h"
#include "world/CharacterInfo.h"
#include "world/GameState.h"

namespace world {

Player::Player() = default;

Player::Player(rt::Ref<CharacterInfo> info_, rt::Ref<GameState> state_)
    : Character(std::move(info_), std::move(state_)) {}

void Player::reflect(rt::ClassBuilder<Player>& c) {
    c.name("world.Player").parent<Character>().ctor<rt::Ref<CharacterInfo>, rt::Ref<GameState>>();
}

}  // namespace world
