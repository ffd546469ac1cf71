#pragma once

#include <cstdint>
#include <vector>

#include "runtime/MapObj.h"
#include "runtime/OrderedTable.h"

namespace rt {

// Map keyed by String (by content). A key of another kind is used as its text.
class StringMap final : public MapObj {
public:
    Dynamic get(const String& key) const { return table_.get(key); }
    void set(const String& key, Dynamic value);
    bool exists(const String& key) const;
    bool remove(const String& key);
    std::vector<String> keys() const { return table_.keys(); }
    void clear();

    Dynamic mapGet(const Dynamic& key) const override { return get(keyOf(key)); }
    void mapSet(const Dynamic& key, Dynamic value) override { set(keyOf(key), std::move(value)); }
    bool mapExists(const Dynamic& key) const override { return exists(keyOf(key)); }
    bool mapRemove(const Dynamic& key) override { return remove(keyOf(key)); }
    std::vector<Dynamic> mapKeys() const override { return table_.keys<Dynamic>(); }
    std::vector<Dynamic> mapValues() const override { return table_.values(); }
    void mapClear() override { clear(); }
    Ref<MapObj> mapCopy() const override;
    size_t size() const override { return table_.size(); }

    const BuiltinTable* builtins() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override { clear(); }

    static String keyOf(const Dynamic& key);

    // Changes whenever a key is added or removed (never when a value is replaced) and is
    // never shared with another map: a reader that remembers where a key sits may read that
    // place again while the stamp stays the same.
    uint64_t stamp() const noexcept { return stamp_; }
    // The position of key's entry, or npos; the value there is valueAt(position).
    static constexpr size_t npos = OrderedTable<String>::npos;
    size_t indexOf(const String& key) const { return table_.indexOf(key); }
    size_t positions() const noexcept { return table_.entries().size(); }
    const Dynamic& valueAt(size_t i) const { return table_.entries()[i].value; }

private:
    OrderedTable<String> table_;
    uint64_t stamp_ = nextStamp();
};

}  // namespace rt
