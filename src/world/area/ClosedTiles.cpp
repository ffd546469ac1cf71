#include "world/area/ClosedTiles.h"

#include <algorithm>

namespace world {

void ClosedTiles::clear() {
    count_ = 0;
    if (++search_ != 0) return;
    // The numbers went round: the old marks are wiped once.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    search_ = 1;
}

// The slot holding the key, or the free one where it would go.
size_t ClosedTiles::slotOf(uint32_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t s = size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    while (slots_[s].search == search_ && slots_[s].key != key) s = (s + 1) & mask;
    return s;
}

bool ClosedTiles::contains(uint32_t key) const {
    const Slot& s = slots_[slotOf(key)];
    return s.search == search_;
}

void ClosedTiles::insert(uint32_t key) {
    Slot& s = slots_[slotOf(key)];
    if (s.search == search_) return;
    s = Slot{key, search_};
    if (++count_ * 2 > slots_.size()) grow();
}

void ClosedTiles::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    ++bits_;
    for (const Slot& s : old)
        if (s.search == search_) slots_[slotOf(s.key)] = s;
}

}  // namespace world
