/*
 * Registers the key display, quest and GUI classes with the runtime, as one step of
 * registerClasses between screens and inventory.
 */
#include "ui/RegisterHud.h"

#include "runtime/ClassBuilder.h"
#include "ui/GUI.h"
#include "ui/KeyTooltip.h"
#include "ui/MyKeyRenderer.h"
#include "ui/QuestItem.h"
#include "ui/QuestList.h"

namespace ui {

void registerHud() {
    rt::registerClass<MyKeyRenderer>();
    rt::registerClass<KeyTooltip>();
    rt::registerClass<QuestItem>();
    rt::registerClass<QuestList>();
    rt::registerClass<GUI>();
}

}  // namespace ui
