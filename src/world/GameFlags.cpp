#include "world/GameFlags.h"

namespace world {

bool GameFlags::error = false;

}  // namespace world
