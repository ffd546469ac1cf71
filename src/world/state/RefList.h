#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"

namespace world {

// Identity look-ups in the script lists the game state and its players keep (players,
// quests, completion records): an entry is found by the object it holds, never by value.
class RefList {
public:
    RefList() = delete;
    // Position of the object in the list; -1 when absent or when the list is null.
    static int32_t indexOf(const rt::ArrayObj* list, const rt::RefObj* object);
    static bool contains(const rt::ArrayObj* list, const rt::RefObj* object) { return indexOf(list, object) >= 0; }
    // Removes the first entry holding the object; false when there was none.
    static bool remove(rt::ArrayObj* list, const rt::RefObj* object);
};

}  // namespace world
