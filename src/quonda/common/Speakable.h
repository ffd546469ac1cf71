#pragma once

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::common {

// The speaker of a dialogue line, as the dialogue windows see it: a name to show, calls
// around each revealed line, and a position (or null). A role mixed into a script-visible
// class, not an object of its own, so it adds no second reference count.
class Speakable {
public:
    virtual ~Speakable() = default;

    virtual rt::Ref<common::mutable_::Mutable> getSpeakerName() = 0;
    virtual void beginSpeak() = 0;
    // closed: the box was closed (or destroyed) rather than the text fully revealed. May
    // come without a beginSpeak before it.
    virtual void endSpeak(bool closed) = 0;
    virtual rt::Dynamic getPos() = 0;
};

}  // namespace quonda::common
