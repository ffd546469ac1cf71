#include "ui/Register.h"

#include "runtime/ClassBuilder.h"
#include "ui/MenuScreen.h"
#include "ui/PauseWindow.h"

namespace ui {

void registerClasses() {
    rt::registerClass<MenuScreen>();
    rt::registerClass<PauseWindow>();
}

}  // namespace ui
