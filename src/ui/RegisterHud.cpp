#include "ui/RegisterHud.h"

#include "runtime/ClassBuilder.h"

namespace ui {

void registerHud() {}

}  // namespace ui
