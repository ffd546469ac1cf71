#pragma once

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace rt {
class StringMap;
}

namespace quonda::sound {

// What sound and music ask of a game application: its local state, its script variables
// and its centre position. The game application base (adv, a layer above) implements it;
// a bare application (tools, tests) does not, and AppLink answers for it as the engine's
// base does.
class SoundHost {
public:
    virtual rt::Dynamic getLocalState() = 0;
    virtual rt::Ref<rt::StringMap> createVariables() = 0;
    virtual rt::Ref<rt::StringMap> updateVars(const rt::Ref<rt::StringMap>& vars) = 0;
    virtual rt::Dynamic getCenterPos() = 0;

protected:
    ~SoundHost() = default;
};

}  // namespace quonda::sound
