#pragma once

#include <string_view>

#include "runtime/Dynamic.h"

namespace render {

// Members the renderer asks of objects it knows only by name (areas, tile sheets), which
// may lack them: a test area, an object a script made.
class ByName {
public:
    // Whether the object, native or scripted, has a member of that name.
    static bool has(const rt::Dynamic& object, std::string_view name);
    // The method's result without arguments, or null when the object has no such member.
    // By name: for the objects above, which a script may make of its own.
    static rt::Dynamic callIfThere(const rt::Dynamic& object, std::string_view method);
};

}  // namespace render
