#pragma once

#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common {

// Where a resource id found in data resolves to. Every such id goes through one replaceable
// resolver, a function (base path, name) -> path that scripts see as the event runner's
// "getResource". It is kept here, below the event runner, so that language files resolve
// their voices through it too.
class ResourcePath {
public:
    ResourcePath() = delete;

    // The resolver; null until prepare, and whatever a script puts there after.
    static rt::Dynamic& resolver();
    // Sets the default resolver, the first time only: the first of the event runner or a
    // language file to need it does.
    static void prepare();
    // The default: base and name joined, with every ".." pair cut (a null name reads "null").
    static rt::String join(const rt::String& base, const rt::String& name);
    // Through the resolver after prepare: null when it gives null, the default when a script
    // cleared the resolver.
    static rt::String resolve(const rt::String& base, const rt::String& name);
};

}  // namespace quonda::common
