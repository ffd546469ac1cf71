#include "game/Registration.h"

#include "quonda/display/Register.h"
#include "quonda/rasterizer/Register.h"
#include "quonda/renderer/Register.h"

#include "runtime/Register.h"

namespace game {

void registerAllClasses() {
    // One line per module, lowest layer first.
    rt::registerRuntimeClasses();
    quonda::renderer::registerClasses();
    quonda::display::registerClasses();
    quonda::rasterizer::registerClasses();
}

}  // namespace game
