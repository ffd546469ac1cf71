#include "quonda/controls/Register.h"

#include "quonda/controls/AbstractKey.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/GamepadControls.h"
#include "quonda/controls/IControls.h"
#include "quonda/controls/Key.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

void registerClasses() {
    rt::registerClass<Key>();
    rt::registerClass<AbstractKey>();
    rt::registerClass<KeyboardKey>();
    rt::registerClass<MouseKey>();
    rt::registerClass<ControllerKey>();
    rt::registerClass<AxisKey>();
    rt::registerClass<ControlSettings>();
    rt::registerClass<IControls>();
    rt::registerClass<Controls>();
    rt::registerClass<NoControls>();
    rt::registerClass<KeyboardControls>();
    rt::registerClass<GamepadControls>();
    rt::registerClass<AdaptiveControls>();
    rt::registerClass<ControlsHandler>();
}

}  // namespace quonda::controls
