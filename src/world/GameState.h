#pragma once

#include "runtime/Class.h"

namespace world {

// The whole game: so far its clock.
class GameState : public rt::RefObj {
    RT_CLASS(GameState)
public:
    double time = 0;

    GameState();
};

}  // namespace world
