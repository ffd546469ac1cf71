/*
 * Forwards pointer requests to the installed hooks, testing each pointer first, so a hook left
 * unset is simply skipped.
 */
#include "quonda/controls/PointerAdapter.h"

namespace quonda::controls {

event::EventDispatcher* PointerAdapter::current() {
    return hooks().current ? hooks().current() : nullptr;
}

void PointerAdapter::lock(bool locked) {
    if (hooks().lock) hooks().lock(locked);
}

void PointerAdapter::showCursor(bool shown) {
    if (hooks().showCursor) hooks().showCursor(shown);
}

}  // namespace quonda::controls
