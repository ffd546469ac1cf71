#include "quonda/ui/RegisterXmlWindows.h"

#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerXmlWindows() {}

}  // namespace quonda::ui
