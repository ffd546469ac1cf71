/*
 * Registers the classes of the ui folder with the runtime, some directly and the rest through
 * registerScreens, registerHud and registerInventory, and connects one hook for the world code.
 */
#include "ui/Register.h"

#include "runtime/ClassBuilder.h"
#include "ui/CameraScreen.h"
#include "ui/GameScreen.h"
#include "ui/LookToKeyframe.h"
#include "ui/MenuScreen.h"
#include "ui/MyController.h"
#include "ui/MyPreloader.h"
#include "ui/MyXMLWindow.h"
#include "ui/PauseWindow.h"
#include "ui/RegisterHud.h"
#include "ui/RegisterInventory.h"
#include "ui/RegisterScreens.h"
#include "ui/ResourceKeyframe.h"
#include "ui/Screen.h"
#include "ui/Selection.h"
#include "ui/ShakeKeyframe.h"
#include "ui/SplitScreen.h"
#include "world/objects/Object.h"

namespace ui {

void registerClasses() {
    rt::registerClass<Screen>();
    rt::registerClass<CameraScreen>();
    rt::registerClass<GameScreen>();
    rt::registerClass<MenuScreen>();
    rt::registerClass<MyPreloader>();
    rt::registerClass<MyController>();
    rt::registerClass<SplitScreen>();
    rt::registerClass<PauseWindow>();
    rt::registerClass<LookToKeyframe>();
    rt::registerClass<ShakeKeyframe>();
    rt::registerClass<ResourceKeyframe>();
    rt::registerClass<MyXMLWindow>();
    // Stores the address of MyXMLWindow::getElement in a static of world::Object, so world code
    // can call it through the pointer without naming the window class. Until this line has run,
    // the pointer does not lead there.
    world::Object::textureElementMaker = &MyXMLWindow::getElement;
    rt::registerClass<Selection>();
    registerScreens();
    registerHud();
    registerInventory();
}

}  // namespace ui
