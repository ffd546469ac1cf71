#include "runtime/StringMap.h"

#include "runtime/MapMembers.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace rt {

String StringMap::keyOf(const Dynamic& key) {
    if (key.isNull()) return String();
    return toText(key);
}

void StringMap::set(const String& key, Dynamic value) {
    table_.set(key, std::move(value));
}

bool StringMap::exists(const String& key) const {
    return table_.find(key) != nullptr;
}

bool StringMap::remove(const String& key) {
    return table_.remove(key);
}

Ref<MapObj> StringMap::mapCopy() const {
    auto copy = make<StringMap>();
    copy->table_ = table_;
    return copy;
}

const BuiltinTable* StringMap::builtins() const {
    return &stringMapMembers();
}

void StringMap::traverse(Tracer& t) {
    table_.forEach([&](const String&, const Dynamic& v) { t(v); });
}

}  // namespace rt
