/*
 * Connects the controls to the text layer and registers their classes for scripts.
 * registerClasses() first installs hooks that find the current ControlsHandler whenever they are
 * called, then registers the classes one by one. The hooks hold no handler themselves, so they can
 * be installed before ControlsHandler is registered.
 */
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
#include "quonda/text/ControlsHub.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

namespace {

using Table = rt::Ref<common::mutable_::Mutable>;

// Text and the application reach the hub through this seam, read through on every call so a
// hub a script assigns to ControlsHandler.instance is the one they see.
void fillControlsHub() {
    text::ControlsHub::Hooks hooks;
    // The plus sign turns the lambda into a plain function pointer, which works only while it
    // captures nothing.
    hooks.keyboardMapping = +[]() -> Table {
        const rt::Ref<ControlsHandler>& hub = ControlsHandler::instance();
        return hub ? hub->keyboardMapping : nullptr;
    };
    hooks.gamepadMapping = +[]() -> Table {
        const rt::Ref<ControlsHandler>& hub = ControlsHandler::instance();
        return hub ? hub->gamepadMapping : nullptr;
    };
    // Each link may be missing: without a hub, an adaptive front or current controls the result is
    // null.
    hooks.currentMapping = +[]() -> Table {
        const rt::Ref<ControlsHandler>& hub = ControlsHandler::instance();
        const rt::Ref<AdaptiveControls> front = hub ? hub->get_adaptive() : nullptr;
        return front && front->current ? front->current->getControls() : nullptr;
    };
    // Holds its own reference, so the hub outlives the call even if releaseAll() leads to another
    // instance being assigned.
    hooks.releaseAll = +[] {
        if (const rt::Ref<ControlsHandler> hub = ControlsHandler::instance()) hub->releaseAll();
    };
    text::ControlsHub::install(hooks);
}

}  // namespace

void registerClasses() {
    fillControlsHub();
    // Keep base classes ahead of their subclasses: MouseKey, for one, names AbstractKey as its
    // parent when it registers.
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
