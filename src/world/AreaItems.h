#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace world {

class Area;
class ItemParticle;

// The loose items of an area. So far it keeps their list and their bodies' place in the
// area's physics world; belts and delivery come with the items.
class AreaItems : public rt::RefObj {
    RT_CLASS(AreaItems)
public:
    rt::Ref<Area> area;
    rt::Ref<rt::ArrayObj> items;

    explicit AreaItems(rt::Ref<Area> area = nullptr);

    // Moves one item for one update; false when it leaves the list. A resting item stays.
    bool handleItem(double amount, const rt::Ref<ItemParticle>& particle);
    // Keeps the items handleItem keeps; an empty list stays the same list.
    void step(double amount);
    rt::Dynamic iterator();
    // Puts the item's body into the world (unless it collides with nothing) and lists it.
    void add(const rt::Ref<ItemParticle>& particle);
    // Takes every item out: body and list entry.
    void clear();
    // Takes every item's body out of the world.
    void destroy();
    // Drops an item into the area as a loose item thrown along direction: the loose items
    // themselves come with the items, so far nothing is dropped and the result is null.
    rt::Dynamic dropItem(const rt::Dynamic& item, const rt::Dynamic& area, const rt::Dynamic& from, double x, double y,
                         double z, const rt::Dynamic& direction, double speed);
};

}  // namespace world
