/*
 * Registers the window, item, resource and entry list classes with the runtime, as the last step
 * of registerClasses.
 */
#include "ui/RegisterInventory.h"

#include "runtime/ClassBuilder.h"
#include "ui/EntryList.h"
#include "ui/HoldButton.h"
#include "ui/IconProgressBar.h"
#include "ui/InventoryHandler.h"
#include "ui/ItemButton.h"
#include "ui/ItemDisplay.h"
#include "ui/ItemPopup.h"
#include "ui/ItemRenderer.h"
#include "ui/LabelledScrollWindow.h"
#include "ui/MyXMLWindow.h"
#include "ui/Resource.h"

namespace ui {

void registerInventory() {
    // registerClasses has already registered this class by the time it calls here, so
    // registerClass runs for it twice.
    rt::registerClass<MyXMLWindow>();
    rt::registerClass<InventoryHandler>();
    rt::registerClass<ItemDisplay>();
    rt::registerClass<ItemButton>();
    rt::registerClass<ItemRenderer>();
    rt::registerClass<ItemPopup>();
    rt::registerClass<HoldButton>();
    rt::registerClass<IconProgressBar>();
    rt::registerClass<Resource>();
    rt::registerClass<LabelledScrollWindow>();
    rt::registerClass<EntryList>();
    // These two are declared inside the _EntryList scope and need the qualified name.
    rt::registerClass<_EntryList::EntryButton>();
    rt::registerClass<_EntryList::EntryRenderer>();
}

}  // namespace ui
