#include "ui/MyController.h"

#include "runtime/ClassBuilder.h"

namespace ui {

MyController::MyController(rt::Ref<quonda::common::Settings> settings) : ControlsHandler(std::move(settings)) {}

void MyController::reflect(rt::ClassBuilder<MyController>& c) {
    c.name("ui.MyController")
        .parent<quonda::controls::ControlsHandler>()
        .ctor<rt::Ref<quonda::common::Settings>>({rt::Dynamic()});
}

}  // namespace ui
