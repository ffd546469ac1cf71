#pragma once

#include <vector>

#include "runtime/DynamicKey.h"
#include "runtime/MapObj.h"
#include "runtime/OrderedTable.h"

namespace rt {

// Map keyed by object identity (texts by content).
class ObjectMap final : public MapObj {
public:
    Dynamic get(const Dynamic& key) const { return mapGet(key); }
    void set(const Dynamic& key, Dynamic value) { mapSet(key, std::move(value)); }
    bool exists(const Dynamic& key) const { return mapExists(key); }
    bool remove(const Dynamic& key) { return mapRemove(key); }
    std::vector<Dynamic> keys() const { return mapKeys(); }
    void clear() { table_.clear(); }

    Dynamic mapGet(const Dynamic& key) const override;
    void mapSet(const Dynamic& key, Dynamic value) override { table_.set(key, std::move(value)); }
    bool mapExists(const Dynamic& key) const override { return table_.find(key) != nullptr; }
    bool mapRemove(const Dynamic& key) override { return table_.remove(key); }
    std::vector<Dynamic> mapKeys() const override;
    std::vector<Dynamic> mapValues() const override;
    void mapClear() override { clear(); }
    Ref<MapObj> mapCopy() const override;
    size_t size() const override { return table_.size(); }

    const BuiltinTable* builtins() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override { clear(); }

private:
    OrderedTable<Dynamic, IdentityKeyHash, IdentityKeyEq> table_;
};

}  // namespace rt
