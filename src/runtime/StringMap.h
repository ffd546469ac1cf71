#pragma once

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
    void clear() { table_.clear(); }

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

private:
    OrderedTable<String> table_;
};

}  // namespace rt
