#include "quonda/controls/Register.h"

#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/ControlsHandler.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

void registerClasses() {
    rt::registerClass<ControlSettings>();
    rt::registerClass<Controls>();
    rt::registerClass<ControlsHandler>();
}

}  // namespace quonda::controls
