#include "quonda/event/SlotIndex.h"

namespace quonda::event {

void SlotIndex::clear() {
    table_.clear();
    live_ = 0;
    filled_ = 0;
}

void SlotIndex::insert(size_t key, uint32_t slot) {
    // Erased entries are dropped on the way; the table grows only for live ones.
    if ((filled_ + 1) * 2 > table_.size()) rehash(capacityFor(live_ + 1));
    place(key, slot);
}

void SlotIndex::erase(size_t key, uint32_t slot) {
    if (table_.empty()) return;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
        Entry& e = table_[i];
        if (e.slot == kEmpty) break;
        if (e.slot == slot && e.key == key) {
            e.slot = kGone;
            --live_;
            return;
        }
    }
    for (Entry& e : table_) {
        if (e.slot == slot) {
            e.slot = kGone;
            --live_;
            return;
        }
    }
}

void SlotIndex::renumber(const std::vector<uint32_t>& moved) {
    for (Entry& e : table_)
        if (e.slot != kEmpty && e.slot != kGone) e.slot = moved[e.slot];
    // A list emptied a removal at a time renumbers again and again: its table shrinks with
    // it, so each pass costs what is left.
    if (table_.size() > capacityFor(live_) * 2) rehash(capacityFor(live_));
}

size_t SlotIndex::capacityFor(size_t entries) {
    size_t capacity = 16;
    while (capacity < entries * 4) capacity *= 2;
    return capacity;
}

void SlotIndex::place(size_t key, uint32_t slot) {
    for (size_t i = home(key);; i = (i + 1) & mask()) {
        Entry& e = table_[i];
        if (e.slot == kEmpty || e.slot == kGone) {
            if (e.slot == kEmpty) ++filled_;
            e = Entry{key, slot};
            ++live_;
            return;
        }
    }
}

void SlotIndex::rehash(size_t capacity) {
    // The entries wait in a buffer kept from one rehash to the next, and the table keeps
    // its memory as it shrinks: a list that empties and fills again (a long list switched)
    // makes no large allocation after the first time.
    thread_local std::vector<Entry> kept;
    kept.clear();
    for (const Entry& e : table_)
        if (e.slot != kEmpty && e.slot != kGone) kept.push_back(e);
    table_.assign(capacity, Entry{0, kEmpty});
    live_ = 0;
    filled_ = 0;
    for (const Entry& e : kept) place(e.key, e.slot);
}

}  // namespace quonda::event
