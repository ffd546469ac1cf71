#include "world/state/GameFlags.h"

namespace world {

bool GameFlags::error = false;

}  // namespace world
