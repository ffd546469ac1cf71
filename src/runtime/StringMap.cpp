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
    const size_t before = table_.entries().size();
    table_.set(key, std::move(value));
    // A new key may have moved every entry (growth or compaction).
    if (table_.entries().size() != before) stamp_ = nextStamp();
}

bool StringMap::exists(const String& key) const {
    return table_.find(key) != nullptr;
}

bool StringMap::remove(const String& key) {
    // Stamped before too: the removed value's release may run code that reads this map.
    stamp_ = nextStamp();
    const bool removed = table_.remove(key);
    stamp_ = nextStamp();
    return removed;
}

void StringMap::clear() {
    stamp_ = nextStamp();
    table_.clear();
    stamp_ = nextStamp();
}

Ref<MapObj> StringMap::mapCopy() const {
    auto copy = make<StringMap>();
    copy->table_ = table_;
    copy->stamp_ = nextStamp();
    return copy;
}

const BuiltinTable* StringMap::builtins() const {
    return &stringMapMembers();
}

void StringMap::traverse(Tracer& t) {
    table_.forEach([&](const String&, const Dynamic& v) { t(v); });
}

}  // namespace rt
