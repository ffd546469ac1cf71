#pragma once

#include <cstdint>
#include <vector>

#include "runtime/MapObj.h"
#include "runtime/OrderedTable.h"

namespace rt {

// Map whose keys stay script values; Hash and Eq decide which keys are one. Self is the
// final map class, so that a copy keeps its kind. Instantiated in DynamicKeyMap.cpp.
template <class Self, class Hash, class Eq>
class DynamicKeyMap : public MapObj {
public:
    Dynamic get(const Dynamic& key) const { return mapGet(key); }
    void set(const Dynamic& key, Dynamic value) { mapSet(key, std::move(value)); }
    bool exists(const Dynamic& key) const { return mapExists(key); }
    bool remove(const Dynamic& key) { return mapRemove(key); }
    std::vector<Dynamic> keys() const { return mapKeys(); }
    void clear() {
        table_.clear();
        changed();
    }
    // The value found for a key stays the map's while this number stays the same: a map and
    // each change of it get a fresh stamp, so a caller may remember a lookup by (map, version)
    // even across maps freed and made at the same place.
    uint64_t version() const noexcept { return version_; }
    const Dynamic* find(const Dynamic& key) const { return table_.find(key); }

    Dynamic mapGet(const Dynamic& key) const override { return table_.get(key); }
    void mapSet(const Dynamic& key, Dynamic value) override {
        table_.set(key, std::move(value));
        changed();
    }
    bool mapExists(const Dynamic& key) const override { return table_.find(key) != nullptr; }
    bool mapRemove(const Dynamic& key) override {
        changed();
        return table_.remove(key);
    }
    std::vector<Dynamic> mapKeys() const override { return table_.keys(); }
    std::vector<Dynamic> mapValues() const override { return table_.values(); }
    void mapClear() override { clear(); }
    Ref<MapObj> mapCopy() const override;
    size_t size() const override { return table_.size(); }

    const BuiltinTable* builtins() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override { clear(); }

private:
    void changed() noexcept { version_ = nextStamp(); }

    OrderedTable<Dynamic, Hash, Eq> table_;
    uint64_t version_ = nextStamp();
};

}  // namespace rt
