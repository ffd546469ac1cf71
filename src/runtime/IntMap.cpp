#include "runtime/IntMap.h"

#include "runtime/MapMembers.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace rt {

Dynamic IntMap::mapGet(const Dynamic& key) const {
    return get(toInt(key));
}

void IntMap::mapSet(const Dynamic& key, Dynamic value) {
    set(toInt(key), std::move(value));
}

bool IntMap::mapExists(const Dynamic& key) const {
    return exists(toInt(key));
}

bool IntMap::mapRemove(const Dynamic& key) {
    return remove(toInt(key));
}

Ref<MapObj> IntMap::mapCopy() const {
    auto copy = make<IntMap>();
    copy->table_ = table_;
    return copy;
}

const BuiltinTable* IntMap::builtins() const {
    return &intMapMembers();
}

void IntMap::traverse(Tracer& t) {
    table_.forEach([&](int32_t, const Dynamic& v) { t(v); });
}

}  // namespace rt
