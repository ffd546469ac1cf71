#include "ui/MyController.h"

#include "runtime/ClassBuilder.h"

namespace ui {

MyController::MyController(rt::Ref<quonda::common::Settings> settings)
    : ControlsHandler(Deferred{}, std::move(settings), actions(), true) {
    start();
}

rt::Ref<rt::ArrayObj> MyController::actions() {
    std::vector<rt::Dynamic> names;
    for (const char* name :
         {"up", "down", "left", "right", "select", "cancel", "alternate", "jump", "look_up", "look_down", "look_left",
          "look_right", "prev_tool", "next_tool", "rotate_left", "rotate_right"})
        names.emplace_back(name);
    return rt::makeArray(std::move(names));
}

void MyController::reflect(rt::ClassBuilder<MyController>& c) {
    c.name("ui.MyController")
        .parent<quonda::controls::ControlsHandler>()
        .ctor<rt::Ref<quonda::common::Settings>>({rt::Dynamic()});
}

}  // namespace ui
