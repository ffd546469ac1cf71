#pragma once

#include <cstdint>
#include <vector>

#include "runtime/MapObj.h"
#include "runtime/OrderedTable.h"

namespace rt {

// Map keyed by Int (by value). A key of another kind goes through toInt.
class IntMap final : public MapObj {
public:
    Dynamic get(int32_t key) const { return table_.get(key); }
    void set(int32_t key, Dynamic value) { table_.set(key, std::move(value)); }
    bool exists(int32_t key) const { return table_.find(key) != nullptr; }
    bool remove(int32_t key) { return table_.remove(key); }
    std::vector<int32_t> keys() const { return table_.keys(); }
    void clear() { table_.clear(); }

    Dynamic mapGet(const Dynamic& key) const override;
    void mapSet(const Dynamic& key, Dynamic value) override;
    bool mapExists(const Dynamic& key) const override;
    bool mapRemove(const Dynamic& key) override;
    std::vector<Dynamic> mapKeys() const override { return table_.keys<Dynamic>(); }
    std::vector<Dynamic> mapValues() const override { return table_.values(); }
    void mapClear() override { clear(); }
    Ref<MapObj> mapCopy() const override;
    size_t size() const override { return table_.size(); }

    const BuiltinTable* builtins() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override { clear(); }

private:
    OrderedTable<int32_t> table_;
};

}  // namespace rt
