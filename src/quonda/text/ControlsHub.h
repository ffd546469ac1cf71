#pragma once

#include "quonda/common/mutable/Mutable.h"
#include "runtime/HookSlot.h"
#include "runtime/Ref.h"

namespace quonda::text {

// What text and the application need of the controls hub (ControlsHandler.instance, in the
// controls room above them): the binding tables key glyphs show, and letting go of every held
// action when the input focus moves. The controls fill it at their registration; until then
// there is no hub: each table is null and nothing is released.
class ControlsHub {
public:
    ControlsHub() = delete;

    struct Hooks {
        // The hub's keyboardMapping and gamepadMapping, null without a hub.
        rt::Ref<common::mutable_::Mutable> (*keyboardMapping)() = nullptr;
        rt::Ref<common::mutable_::Mutable> (*gamepadMapping)() = nullptr;
        // The table of the scheme the player used last (the adaptive front's current one).
        rt::Ref<common::mutable_::Mutable> (*currentMapping)() = nullptr;
        void (*releaseAll)() = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }

    static rt::Ref<common::mutable_::Mutable> keyboardMapping();
    static rt::Ref<common::mutable_::Mutable> gamepadMapping();
    static rt::Ref<common::mutable_::Mutable> currentMapping();
    static void releaseAll();

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace quonda::text
