#include "runtime/StringMap.h"

#include "runtime/MapMembers.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace rt {

String StringMap::keyOf(const Dynamic& key) {
    if (key.isNull()) return String();
    return toText(key);
}

Dynamic StringMap::get(const String& key) const {
    const Dynamic* v = table_.find(key);
    return v ? *v : Dynamic();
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

std::vector<String> StringMap::keys() const {
    std::vector<String> out;
    table_.forEach([&](const String& k, const Dynamic&) { out.push_back(k); });
    return out;
}

std::vector<Dynamic> StringMap::mapKeys() const {
    std::vector<Dynamic> out;
    table_.forEach([&](const String& k, const Dynamic&) { out.emplace_back(k); });
    return out;
}

std::vector<Dynamic> StringMap::mapValues() const {
    std::vector<Dynamic> out;
    table_.forEach([&](const String&, const Dynamic& v) { out.push_back(v); });
    return out;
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
