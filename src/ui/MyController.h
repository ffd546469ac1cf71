#pragma once

#include "quonda/controls/ControlsHandler.h"

namespace ui {

// The game's input hub, made once the data is loaded; it becomes the instance. The game's
// own bindings and pad schemes come with the input layer.
class MyController : public quonda::controls::ControlsHandler {
    RT_CLASS(MyController)
public:
    explicit MyController(rt::Ref<quonda::common::Settings> settings = nullptr);
};

}  // namespace ui
