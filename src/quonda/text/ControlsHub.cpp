/*
 * Forwards each request to the function installed in the shared hook slot; where that function is
 * unset, a mapping comes back null and releaseAll does nothing, so callers must accept null.
 */
#include "quonda/text/ControlsHub.h"

namespace quonda::text {

rt::Ref<common::mutable_::Mutable> ControlsHub::keyboardMapping() {
    return hooks().keyboardMapping ? hooks().keyboardMapping() : nullptr;
}

rt::Ref<common::mutable_::Mutable> ControlsHub::gamepadMapping() {
    return hooks().gamepadMapping ? hooks().gamepadMapping() : nullptr;
}

rt::Ref<common::mutable_::Mutable> ControlsHub::currentMapping() {
    return hooks().currentMapping ? hooks().currentMapping() : nullptr;
}

void ControlsHub::releaseAll() {
    if (hooks().releaseAll) hooks().releaseAll();
}

}  // namespace quonda::text
