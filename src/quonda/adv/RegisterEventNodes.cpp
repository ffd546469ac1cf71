/*
 * Registers the event handler class with the runtime, called from registerClasses.
 */
#include "quonda/adv/RegisterEventNodes.h"

#include "quonda/adv/AdvEventHandler.h"
#include "runtime/ClassBuilder.h"

namespace quonda::adv {

void registerEventNodes() {
    rt::registerClass<AdvEventHandler>();
}

}  // namespace quonda::adv
