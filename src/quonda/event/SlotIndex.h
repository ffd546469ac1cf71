#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quonda::event {

// Keys to slots of a long listener list, several slots to a key, in one open-addressed
// table: registering and removing allocate nothing (a row joining or leaving the stage
// does both), and a key without slots is answered after a probe or two.
class SlotIndex {
public:
    void clear();
    void insert(size_t key, uint32_t slot);
    // Drops the entry of that key and slot; with a key it no longer has (the callback was
    // rewritten since), whichever entry names the slot.
    void erase(size_t key, uint32_t slot);
    // Renumbers every entry's slot through moved (old slot -> new slot).
    void renumber(const std::vector<uint32_t>& moved);

    // Calls f(slot) for each slot of the key, in no particular order.
    template <class F>
    void forEachSlot(size_t key, F&& f) const {
        if (table_.empty()) return;
        for (size_t i = home(key);; i = (i + 1) & mask()) {
            const Entry& e = table_[i];
            if (e.slot == kEmpty) return;
            if (e.slot != kGone && e.key == key) f(e.slot);
        }
    }

private:
    struct Entry {
        size_t key;
        uint32_t slot;
    };
    static constexpr uint32_t kEmpty = UINT32_MAX;     // never used: ends a probe
    static constexpr uint32_t kGone = UINT32_MAX - 1;  // erased: a probe goes on past it

    std::vector<Entry> table_;  // a power of two long, at most half filled
    size_t live_ = 0;           // entries naming a slot
    size_t filled_ = 0;         // entries naming a slot or erased

    size_t mask() const { return table_.size() - 1; }
    // Keys are often addresses, whose low bits say little: the product spreads them.
    size_t home(size_t key) const { return (key * 0x9E3779B97F4A7C15ull >> 20) & mask(); }
    // A table a quarter filled by that many entries.
    static size_t capacityFor(size_t entries);
    void place(size_t key, uint32_t slot);
    void rehash(size_t capacity);
};

}  // namespace quonda::event
