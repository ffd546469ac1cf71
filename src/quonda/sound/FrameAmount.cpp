/*
 * Casts the event to FloatEvent and returns its value, or 0 if that fails.
 */
#include "quonda/sound/FrameAmount.h"

#include "quonda/event/FloatEvent.h"

namespace quonda::sound {

double FrameAmount::of(const rt::Dynamic& event) {
    auto* e = event.as<event::FloatEvent>();
    return e ? e->value : 0;
}

}  // namespace quonda::sound
