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

// A member of an object or class value reached by name, called (call) or read; null when the
// value is null or has no such member (the neighbours reached this way may not be there).
// By name: the object is a script's or data's own, with any members.
rt::Dynamic memberByName(const rt::Dynamic& o, std::string_view name, bool call, rt::Args args = rt::Args());

}  // namespace quonda::common
