/*
 * Registers four classes with the runtime; registerClasses calls it after registering its own
 * classes and the event nodes.
 */
#include "quonda/adv/RegisterAdvWindows.h"

#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/adv/ButtonData.h"
#include "quonda/adv/ButtonGroup.h"
#include "quonda/adv/XMLItemHandler.h"
#include "runtime/ClassBuilder.h"

namespace quonda::adv {

void registerAdvWindows() {
    rt::registerClass<ButtonData>();
    rt::registerClass<XMLItemHandler>();
    rt::registerClass<AdvXMLWindow>();
    rt::registerClass<ButtonGroup>();
}

}  // namespace quonda::adv
