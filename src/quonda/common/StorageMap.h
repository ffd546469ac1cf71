#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/MapObj.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::common {

class Data;

// The key map of a storage record: a text-keyed map that scripts see as any other (the
// record's __data), kept as a plain list in insertion order because records are small and
// read and written by the thousand when a game is loaded or saved. An index is added once
// a record grows past a few keys, so large records stay linear in their size.
class StorageMap final : public rt::MapObj {
public:
    struct Slot {
        rt::String key;
        rt::Dynamic value;
        Data* data = nullptr;  // value as an entry, or null when it is something else
    };

    // The slot under key, or null.
    const Slot* find(const rt::String& key) const;
    void set(const rt::String& key, rt::Dynamic value);
    // Adds an entry under a key the map does not hold yet (the caller has looked).
    void append(const rt::String& key, rt::Ref<Data> entry);
    // Slots in insertion order; a changed map may move them, so hold what you keep.
    const Slot& slotAt(size_t i) const { return slots_[i]; }

    rt::Dynamic mapGet(const rt::Dynamic& key) const override;
    void mapSet(const rt::Dynamic& key, rt::Dynamic value) override;
    bool mapExists(const rt::Dynamic& key) const override;
    bool mapRemove(const rt::Dynamic& key) override;
    std::vector<rt::Dynamic> mapKeys() const override;
    std::vector<rt::Dynamic> mapValues() const override;
    void mapClear() override;
    rt::Ref<rt::MapObj> mapCopy() const override;
    size_t size() const override { return slots_.size(); }
    const rt::BuiltinTable* builtins() const override;
    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    static constexpr size_t kIndexFrom = 12;

    void push(const rt::String& key, rt::Dynamic value, Data* data);
    void rebuildIndex();

    std::vector<Slot> slots_;
    std::unordered_map<rt::String, uint32_t> index_;  // empty while the list is short
};

}  // namespace quonda::common
