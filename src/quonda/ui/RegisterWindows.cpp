#include "quonda/ui/RegisterWindows.h"

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerWindows() {}

}  // namespace quonda::ui
