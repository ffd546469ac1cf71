/*
 * Registers the clickable window, the container sprite and the list window; ScrollWindow is
 * registered by registerClasses itself.
 */
#include "quonda/ui/RegisterWindows.h"

#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/ContainerSprite.h"
#include "quonda/ui/ListWindow.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerWindows() {
    rt::registerClass<ClickableWindow>();
    rt::registerClass<ContainerSprite>();
    rt::registerClass<ListWindow>();
}

}  // namespace quonda::ui
