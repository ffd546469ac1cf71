#include "game/Registration.h"

#include "quonda/renderer/Register.h"

#include "runtime/Register.h"

namespace game {

void registerAllClasses() {
    // One line per module, lowest layer first.
    rt::registerRuntimeClasses();
    quonda::renderer::registerClasses();
}

}  // namespace game
