#pragma once

#include "quonda/controls/ControlsHandler.h"

namespace ui {

// The game's input hub, made once the data is loaded; it becomes the instance. It knows
// the game's sixteen actions and captures the mouse while no window is open.
class MyController : public quonda::controls::ControlsHandler {
    RT_CLASS(MyController)
public:
    explicit MyController(rt::Ref<quonda::common::Settings> settings = nullptr);

    // The game's actions, in code order: the engine's six first.
    static rt::Ref<rt::ArrayObj> actions();
};

}  // namespace ui
