/*
 * Stores key and value slots in insertion order, with a hash index from key to position once there
 * are more than 12. The index is either empty or covers all slots, and find relies on this to
 * choose between the index and a plain scan. Old values are released after the map is consistent
 * again, because their release may run code that comes back to it.
 */
#include "quonda/common/StorageMap.h"

#include <utility>

#include "quonda/common/Data.h"
#include "runtime/MapMembers.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"

namespace quonda::common {

const StorageMap::Slot* StorageMap::find(const rt::String& key) const {
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second];
    }
    for (const Slot& s : slots_)
        if (s.key == key) return &s;
    return nullptr;
}

void StorageMap::set(const rt::String& key, rt::Dynamic value) {
    // Read before value is moved away below. The slot's value keeps the entry alive, and data is
    // just a typed shortcut to it.
    Data* data = value.as<Data>();
    if (const Slot* found = find(key)) {
        Slot& s = slots_[static_cast<size_t>(found - slots_.data())];
        // Replaced last: dropping the old value may run code that touches this map.
        rt::Dynamic old = std::exchange(s.value, std::move(value));
        s.data = data;
        return;
    }
    push(key, std::move(value), data);
}

void StorageMap::append(const rt::String& key, rt::Ref<Data> entry) {
    Data* data = entry.get();
    push(key, rt::Dynamic(std::move(entry)), data);
}

// The key must be new, since a second slot under it would never be found. The 13th slot makes the
// size pass kIndexFrom and builds the index for all 13, and later slots are added to it singly.
void StorageMap::push(const rt::String& key, rt::Dynamic value, Data* data) {
    if (slots_.empty()) slots_.reserve(8);  // what most records hold
    slots_.push_back(Slot{key, std::move(value), data});
    if (!index_.empty())
        index_.emplace(key, static_cast<uint32_t>(slots_.size() - 1));
    else if (slots_.size() > kIndexFrom)
        rebuildIndex();
}

void StorageMap::rebuildIndex() {
    index_.clear();
    if (slots_.size() <= kIndexFrom) return;
    for (size_t i = 0; i < slots_.size(); ++i) index_.emplace(slots_[i].key, static_cast<uint32_t>(i));
}

rt::Dynamic StorageMap::mapGet(const rt::Dynamic& key) const {
    const Slot* s = find(rt::StringMap::keyOf(key));
    return s ? s->value : rt::Dynamic();
}

void StorageMap::mapSet(const rt::Dynamic& key, rt::Dynamic value) {
    set(rt::StringMap::keyOf(key), std::move(value));
}

bool StorageMap::mapExists(const rt::Dynamic& key) const {
    return find(rt::StringMap::keyOf(key)) != nullptr;
}

// Erasing shifts the later slots down by one, so the stored positions are rebuilt, or dropped when
// 12 or fewer slots remain. The removed slot is moved out first and released on return.
bool StorageMap::mapRemove(const rt::Dynamic& key) {
    const Slot* s = find(rt::StringMap::keyOf(key));
    if (!s) return false;
    const auto at = slots_.begin() + (s - slots_.data());
    Slot gone = std::move(*at);
    slots_.erase(at);
    rebuildIndex();
    return true;
}

std::vector<rt::Dynamic> StorageMap::mapKeys() const {
    std::vector<rt::Dynamic> out;
    out.reserve(slots_.size());
    for (const Slot& s : slots_) out.emplace_back(s.key);
    return out;
}

std::vector<rt::Dynamic> StorageMap::mapValues() const {
    std::vector<rt::Dynamic> out;
    out.reserve(slots_.size());
    for (const Slot& s : slots_) out.push_back(s.value);
    return out;
}

// The slots are swapped into a local list, so their values are released when the map is already
// empty.
void StorageMap::mapClear() {
    std::vector<Slot> gone;
    gone.swap(slots_);
    index_.clear();
}

// The copy has its own list of slots, but its entries are the same objects, so a change inside an
// entry shows in both maps.
rt::Ref<rt::MapObj> StorageMap::mapCopy() const {
    auto copy = rt::make<StorageMap>();
    copy->slots_ = slots_;
    copy->index_ = index_;
    return copy;
}

const rt::BuiltinTable* StorageMap::builtins() const {
    return &rt::stringMapMembers();
}

void StorageMap::traverse(rt::Tracer& t) {
    for (const Slot& s : slots_) t(s.value);
}

void StorageMap::clearReferences() {
    mapClear();
}

}  // namespace quonda::common
