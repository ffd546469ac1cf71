#pragma once

// The game's world for the save readers under the fuzzer: the engine's classes, a fake
// platform, a material registry and a few definitions (a campaign, an area, an object and a
// character) that records can name. Made per input and torn down after it, so that no input
// leaves a definition, material or object behind for the next.

#include <memory>

#include "runtime/Ref.h"

namespace world {
class GameState;
}

namespace quonda::fuzz {

class FuzzWorld {
public:
    FuzzWorld();
    ~FuzzWorld();
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    // A new game state of the campaign "c", whose first area is "start".
    rt::Ref<world::GameState> newState();

private:
    struct Scene;
    std::unique_ptr<Scene> scene_;
};

}  // namespace quonda::fuzz
