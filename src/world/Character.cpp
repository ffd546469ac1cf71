/*
 * Hands a character's definition and game state on to Object, and registers the class as a child
 * of Object with that two-argument constructor.
 */
#include "world/Character.h"

#include "runtime/ClassBuilder.h"
#include "world/CharacterInfo.h"
#include "world/GameState.h"

namespace world {

Character::Character() = default;

Character::Character(rt::Ref<CharacterInfo> info_, rt::Ref<GameState> state_)
    : Object(std::move(info_), std::move(state_)) {}

void Character::reflect(rt::ClassBuilder<Character>& c) {
    c.name("world.Character").parent<Object>().ctor<rt::Ref<CharacterInfo>, rt::Ref<GameState>>();
}

}  // namespace world
