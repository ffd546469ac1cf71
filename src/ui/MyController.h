#pragma once

#include "quonda/controls/ControlsHandler.h"

namespace ui {

// The game's input hub, made once the data is loaded; it becomes the instance. It knows
// the game's sixteen pollable actions and captures the mouse while no window is open.
// Actions outside the list (tool1 to tool10, mute, history, inventory, pause, help) have no
// code but still raise tap, press and release by name.
class MyController : public quonda::controls::ControlsHandler {
    RT_CLASS(MyController)
public:
    // Codes of the pollable actions: twice the action's index; the "_alt" binding adds one.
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

    explicit MyController(rt::Ref<quonda::common::Settings> settings = nullptr);

    // The engine's keyboard and mouse table, then the game's: select on the left button (its
    // old key moves to select_alt), alternate on the right button and C, jump on Space and
    // Enter, the tools on the digit row, pause on Escape.
    void defaultKeyboard(const rt::Ref<quonda::controls::ControlSettings>& settings) override;
    // The engine's pad table, then the game's: moving on the left stick, the D-pad as the
    // alternative, looking on the right stick, rotating on the triggers.
    void defaultGamepad(const rt::Ref<quonda::controls::ControlSettings>& settings) override;

    // The game's actions, in code order: the engine's six first.
    static rt::Ref<rt::ArrayObj> actions();
};

}  // namespace ui
