#pragma once

#include "world/Character.h"

namespace world {

class CharacterInfo;

// A character that a player controls.
class Player : public Character {
    RT_CLASS(Player)
public:
    // Out of line: the definition and game classes are only declared here.
    Player();
    Player(rt::Ref<CharacterInfo> info, rt::Ref<GameState> state);
};

}  // namespace world
