#pragma once

#include "runtime/Builtin.h"

namespace rt {

// Members that scripts reach by name on each map kind.
const BuiltinTable& stringMapMembers();
const BuiltinTable& intMapMembers();
const BuiltinTable& objectMapMembers();

}  // namespace rt
