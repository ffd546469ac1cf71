#pragma once

#include <initializer_list>
#include <string_view>
#include <unordered_map>

#include "runtime/Dynamic.h"

namespace rt {

// A member of a built-in value kind (string, array, map) reached by name. A field is
// evaluated when read; a method read by name becomes a function value bound to the value.
struct BuiltinMember {
    std::string_view name;
    bool isField;
    int arity;
    Dynamic (*fn)(const Dynamic& self, Args args);
};

class BuiltinTable {
public:
    BuiltinTable(std::initializer_list<BuiltinMember> members);
    const BuiltinMember* find(std::string_view name) const;

private:
    std::unordered_map<std::string_view, BuiltinMember> byName_;
};

// Members of strings.
const BuiltinTable& stringMembers();

// Builtin argument helpers: the argument at i, or null when it was left out.
inline const Dynamic& argOr(Args args, size_t i) noexcept {
    static const Dynamic null;
    return i < args.size() ? args[i] : null;
}

}  // namespace rt
