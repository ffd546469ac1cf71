#include "quonda/ui/RegisterOptions.h"

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerOptions() {}

}  // namespace quonda::ui
