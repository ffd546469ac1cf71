#include "quonda/ui/RegisterWindows.h"

#include "quonda/ui/ClickableWindow.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerWindows() {
    rt::registerClass<ClickableWindow>();
}

}  // namespace quonda::ui
