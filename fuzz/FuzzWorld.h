#pragma once

// The game's world for the save readers under the fuzzer: the engine's classes, a fake
// platform, a material registry and a few definitions (a campaign, an area, an object and a
// character) that records can name.
//
// Setting that up takes far longer than reading a record, so a process sets it up once, for
// its first input: a FuzzWorld then stands for one input's use of it. Each input takes a
// fresh game state; what the input made goes with that state when the input's FuzzWorld
// ends (the target collects after it), and the flag a failed lookup sets is cleared. The
// readers only look definitions and materials up, so no input changes them for the next.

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

    // Tears the process's world down; the next FuzzWorld sets it up again. A program that
    // runs several targets (the replaying test) calls it between them, since other readers
    // (the mod loader) empty the registries the world's definitions sit in.
    static void tearDown();
};

}  // namespace quonda::fuzz
