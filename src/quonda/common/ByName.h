#pragma once

#include <initializer_list>
#include <string_view>

#include "runtime/Dynamic.h"

namespace quonda::common {

// Calls the member `name` of `target` found by name at run time, as the iteration
// protocol and the hash-map key contract require: script objects take part too.
// A null target raises the null-object error, a missing member the runtime's error.
// By name: the helper for callers whose target a script may replace.
rt::Dynamic callByName(const rt::Dynamic& target, std::string_view name, std::initializer_list<rt::Dynamic> args);

}  // namespace quonda::common
