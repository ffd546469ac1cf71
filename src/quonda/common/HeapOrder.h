#pragma once

#include <cstddef>

namespace quonda::common {

// The order of the game's binary heaps, kept as a tree in one array: an entry rises past its
// parent only when strictly before it, and on the way down the right child is taken only
// when strictly before the left. Equal entries therefore leave in one fixed order, which the
// path search relies on to choose between equally good paths. Heap (ordered by a script's
// comparison) and the path search's open set (ordered by estimates) both keep it through
// these two walks.
//
// Both walks move a hole through the array for the entry being placed, which is written once,
// at the slot they return. The callables work on slots: placedBefore(i) tells whether the
// placed entry goes before the one at slot i, before(a, b) whether slot a goes before slot
// b, move(from, to) moves the entry at slot from into slot to, and size() is the current
// count of slots.
class HeapOrder {
public:
    // From the hole at the end up to where the placed entry belongs.
    template <class PlacedBefore, class Move>
    static size_t rise(size_t hole, PlacedBefore placedBefore, Move move) {
        while (hole > 0) {
            const size_t parent = (hole - 1) >> 1;
            if (!placedBefore(parent)) break;
            move(parent, hole);
            hole = parent;
        }
        return hole;
    }

    // From the hole at the root down to where the placed entry belongs; slotBeforePlaced(i)
    // tells whether the entry at slot i goes before the placed one.
    template <class Size, class Before, class SlotBeforePlaced, class Move>
    static size_t sink(Size size, Before before, SlotBeforePlaced slotBeforePlaced, Move move) {
        size_t hole = 0, child = 1;
        while (child < size()) {
            if (child + 1 < size() && before(child + 1, child)) ++child;
            if (!slotBeforePlaced(child)) break;
            move(child, hole);
            hole = child;
            child = 2 * child + 1;
        }
        return hole;
    }
};

}  // namespace quonda::common
