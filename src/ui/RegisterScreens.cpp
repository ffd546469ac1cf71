/*
 * Registers the menu, save slot and player selection classes with the runtime; registerClasses
 * calls it before the HUD and inventory steps.
 */
#include "ui/RegisterScreens.h"

#include "runtime/ClassBuilder.h"
#include "ui/AbstractSaveButton.h"
#include "ui/DeleteRenderer.h"
#include "ui/ExportRenderer.h"
#include "ui/MenuButton.h"
#include "ui/MenuOptions.h"
#include "ui/MenuWindow.h"
#include "ui/MyStaticPlayAnimation.h"
#include "ui/SaveButton.h"
#include "ui/SaveList.h"
#include "ui/SaveRenderer.h"
#include "ui/SelectControllers.h"
#include "ui/SelectPlayer.h"
#include "ui/SubContainer.h"

namespace ui {

void registerScreens() {
    rt::registerClass<MenuButton>();
    rt::registerClass<MenuWindow>();
    rt::registerClass<MenuOptions>();
    rt::registerClass<SelectControllers>();
    rt::registerClass<AbstractSaveButton>();
    rt::registerClass<SaveButton>();
    rt::registerClass<SaveRenderer>();
    // SaveList names LabelledScrollWindow as its parent in reflect, yet that class is registered
    // later, in registerInventory, so the order across these functions is not strictly base first.
    rt::registerClass<SaveList>();
    rt::registerClass<ExportRenderer>();
    rt::registerClass<DeleteRenderer>();
    rt::registerClass<MyStaticPlayAnimation>();
    rt::registerClass<SubContainer>();
    rt::registerClass<SelectPlayer>();
}

}  // namespace ui
