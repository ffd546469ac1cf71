#pragma once

#include "quonda/eventscript/IXml.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace world {

// The script event a projectile's hit or removal raises in the definition of what it hit
// or what fired it. The event runs later, from the animation queue, with the values of
// the moment it was queued.
class ProjectileEvent {
public:
    // Queues `event` of xml for the projectile with the projectile list's vars; withHit adds
    // the hit record of the list's area as "data" (an empty record when there is none).
    static void queue(const rt::String& event, const rt::Ref<quonda::eventscript::IXml>& xml,
                      const rt::Dynamic& projectile, const rt::Dynamic& list, bool withHit);
};

}  // namespace world
