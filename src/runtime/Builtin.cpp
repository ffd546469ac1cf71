#include "runtime/Builtin.h"

namespace rt {

BuiltinTable::BuiltinTable(std::initializer_list<BuiltinMember> members) {
    for (const BuiltinMember& m : members) byName_.emplace(m.name, m);
}

const BuiltinMember* BuiltinTable::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

}  // namespace rt
