#include "runtime/ObjectMap.h"

#include "runtime/MapMembers.h"
#include "runtime/Tracer.h"

namespace rt {

Dynamic ObjectMap::mapGet(const Dynamic& key) const {
    const Dynamic* v = table_.find(key);
    return v ? *v : Dynamic();
}

std::vector<Dynamic> ObjectMap::mapKeys() const {
    std::vector<Dynamic> out;
    table_.forEach([&](const Dynamic& k, const Dynamic&) { out.push_back(k); });
    return out;
}

std::vector<Dynamic> ObjectMap::mapValues() const {
    std::vector<Dynamic> out;
    table_.forEach([&](const Dynamic&, const Dynamic& v) { out.push_back(v); });
    return out;
}

Ref<MapObj> ObjectMap::mapCopy() const {
    auto copy = make<ObjectMap>();
    copy->table_ = table_;
    return copy;
}

const BuiltinTable* ObjectMap::builtins() const {
    return &objectMapMembers();
}

void ObjectMap::traverse(Tracer& t) {
    // Keys are held twice, by the entry and by the index.
    table_.forEach([&](const Dynamic& k, const Dynamic& v) {
        t(k);
        t(k);
        t(v);
    });
}

}  // namespace rt
