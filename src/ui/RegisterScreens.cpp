#include "ui/RegisterScreens.h"

#include "runtime/ClassBuilder.h"
#include "ui/MenuButton.h"
#include "ui/MenuWindow.h"
#include "ui/SelectControllers.h"
#include "ui/SubContainer.h"

namespace ui {

void registerScreens() {
    rt::registerClass<MenuButton>();
    rt::registerClass<MenuWindow>();
    rt::registerClass<SelectControllers>();
    rt::registerClass<SubContainer>();
}

}  // namespace ui
