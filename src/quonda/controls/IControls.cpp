/*
 * Registers the abstract input interface with the runtime's reflection under its script name, so
 * that scripts can call its methods on whichever scheme implements them.
 */
#include "quonda/controls/IControls.h"

#include "runtime/ClassBuilder.h"

namespace quonda::controls {

// The cast on release picks the overload taking a name and code; the header also pulls in the
// reference count's release, so the bare name would be ambiguous.
void IControls::reflect(rt::ClassBuilder<IControls>& c) {
    c.name("com.brellwick.quonda.controls.IControls")
        .parent<event::EventDispatcher>()
        .noCtor()
        .method("isPressed", &IControls::isPressed)
        .method("getStrength", &IControls::getStrength)
        .method("releaseAll", &IControls::releaseAll)
        .method("getControls", &IControls::getControls)
        .method("vibrate", &IControls::vibrate)
        .method("currentPriority", &IControls::currentPriority)
        .method("incPriority", &IControls::incPriority)
        .method("press", &IControls::press)
        .method("release", static_cast<void (IControls::*)(const rt::String&, int32_t)>(&IControls::release))
        .method("getKeyCode", &IControls::getKeyCode);
}

}  // namespace quonda::controls
