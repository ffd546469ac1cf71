/*
 * Scans script lists from the front, comparing object pointers.
 */
#include "world/state/RefList.h"

namespace world {

int32_t RefList::indexOf(const rt::ArrayObj* list, const rt::RefObj* object) {
    // A null object is refused here, so it cannot match entries that hold no object.
    if (!list || !object) return -1;
    for (size_t i = 0; i < list->items.size(); ++i)
        if (list->items[i].asObject() == object) return int32_t(i);
    return -1;
}

bool RefList::remove(rt::ArrayObj* list, const rt::RefObj* object) {
    const int32_t i = indexOf(list, object);
    if (i < 0) return false;
    list->items.erase(list->items.begin() + i);
    return true;
}

}  // namespace world
