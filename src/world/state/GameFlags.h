#pragma once

namespace world {

// The storage behind the game root's flag Main.error: every failed definition lookup sets
// it, and the world's classes sit below the game root, so the flag lives here and Main
// answers it by name.
class GameFlags {
public:
    GameFlags() = delete;
    static bool error;
};

}  // namespace world
