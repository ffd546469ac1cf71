#include "ui/RegisterInventory.h"

#include "runtime/ClassBuilder.h"

namespace ui {

void registerInventory() {}

}  // namespace ui
