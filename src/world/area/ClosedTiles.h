#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace world {

// The tiles a path search has closed, by packed tile key: an open-addressed table kept from
// one search to the next, whose slots carry the number of the search that filled them, so a
// new search starts empty without clearing it.
class ClosedTiles {
public:
    // Empties the table for a new search.
    void clear();
    bool contains(uint32_t key) const;
    // Adds the key (once).
    void insert(uint32_t key);

private:
    struct Slot {
        uint32_t key = 0;
        uint32_t search = 0;  // the search that filled the slot; 0 never does
    };
    size_t slotOf(uint32_t key) const;
    void grow();

    static constexpr int kFirstBits = 10;
    std::vector<Slot> slots_ = std::vector<Slot>(size_t(1) << kFirstBits);
    int bits_ = kFirstBits;  // slots_ holds 2^bits_ slots
    uint32_t search_ = 1;
    size_t count_ = 0;
};

}  // namespace world
