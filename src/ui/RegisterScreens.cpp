#include "ui/RegisterScreens.h"

#include "runtime/ClassBuilder.h"

namespace ui {

void registerScreens() {}

}  // namespace ui
