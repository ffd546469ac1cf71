#pragma once

#include "world/Object.h"

namespace world {

class CharacterInfo;

// A character: a world object that moves by itself.
class Character : public Object {
    RT_CLASS(Character)
public:
    // Out of line: the definition and game classes are only declared here.
    Character();
    Character(rt::Ref<CharacterInfo> info, rt::Ref<GameState> state);
};

}  // namespace world
