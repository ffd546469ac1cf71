#pragma once

#include "quonda/controls/ControlsHandler.h"
#include "world/objects/ControlCode.h"

namespace ui {

// The game's input hub, made once the data is loaded; it becomes the instance. It knows
// the game's sixteen pollable actions and captures the mouse while no window is open.
// Actions outside the list (tool1 to tool10, mute, history, inventory, pause, help) have no
// code but still raise tap, press and release by name.
// Its pollable actions' codes (UP … ROTATE_RIGHT) are world::ControlCode's.
class MyController : public quonda::controls::ControlsHandler, public world::ControlCode {
    RT_CLASS(MyController)
public:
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
