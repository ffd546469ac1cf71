#include "runtime/EnumValueMap.h"

#include "runtime/MapMembers.h"
#include "runtime/Tracer.h"

namespace rt {

Dynamic EnumValueMap::mapGet(const Dynamic& key) const {
    const Dynamic* v = table_.find(key);
    return v ? *v : Dynamic();
}

std::vector<Dynamic> EnumValueMap::mapKeys() const {
    std::vector<Dynamic> out;
    table_.forEach([&](const Dynamic& k, const Dynamic&) { out.push_back(k); });
    return out;
}

std::vector<Dynamic> EnumValueMap::mapValues() const {
    std::vector<Dynamic> out;
    table_.forEach([&](const Dynamic&, const Dynamic& v) { out.push_back(v); });
    return out;
}

Ref<MapObj> EnumValueMap::mapCopy() const {
    auto copy = make<EnumValueMap>();
    copy->table_ = table_;
    return copy;
}

const BuiltinTable* EnumValueMap::builtins() const {
    return &objectMapMembers();
}

void EnumValueMap::traverse(Tracer& t) {
    // Keys are held twice, by the entry and by the index.
    table_.forEach([&](const Dynamic& k, const Dynamic& v) {
        t(k);
        t(k);
        t(v);
    });
}

}  // namespace rt
