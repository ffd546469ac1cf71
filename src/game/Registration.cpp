#include "game/Registration.h"

namespace game {

void registerAllClasses() {
    // One line per module, lowest layer first.
}

}  // namespace game
