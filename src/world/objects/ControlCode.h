#pragma once

#include <cstdint>

namespace world {

// The codes the controls poll the game's sixteen actions by (`IControls::isPressed`): twice
// the action's index in the game's action list (`ui::MyController::actions`); the "_alt"
// binding of an action adds one. Kept here, below the HUD, so the character's own steps
// can poll them too.
struct ControlCode {
    static constexpr int32_t UP = 0;
    static constexpr int32_t DOWN = 2;
    static constexpr int32_t LEFT = 4;
    static constexpr int32_t RIGHT = 6;
    static constexpr int32_t SELECT = 8;
    static constexpr int32_t CANCEL = 10;
    static constexpr int32_t ALTERNATE = 12;
    static constexpr int32_t JUMP = 14;
    static constexpr int32_t LOOK_UP = 16;
    static constexpr int32_t LOOK_DOWN = 18;
    static constexpr int32_t LOOK_LEFT = 20;
    static constexpr int32_t LOOK_RIGHT = 22;
    static constexpr int32_t PREV_TOOL = 24;
    static constexpr int32_t NEXT_TOOL = 26;
    static constexpr int32_t ROTATE_LEFT = 28;
    static constexpr int32_t ROTATE_RIGHT = 30;
};

}  // namespace world
