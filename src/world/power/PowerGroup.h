#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/IntMap.h"
#include "runtime/ObjectMap.h"

namespace world {

class Area;
class BaseObject;

// One connected piece of an area's power network: its cells (by tile key) and the powered
// objects attached to it. It keeps the budget of what its belts and objects use and its
// generators give, decides whether it is powered, charges and drains its batteries and
// mirrors its state in bit 0 of every cell's ground word.
class PowerGroup : public rt::RefObj {
    RT_CLASS(PowerGroup)
public:
    rt::Ref<rt::IntMap> cables;  // key -> whether the cell was a belt when added
    int32_t belts = 0;
    rt::Ref<rt::ObjectMap> objects_;  // object -> true, in the order they joined
    rt::Ref<rt::ArrayObj> batteries;
    bool dirty = true;
    double power_use = 0;
    double power_gen = 0;
    bool hasPower = false;
    rt::Ref<rt::ArrayObj> new_objects;

    PowerGroup();

    bool hasCable(int32_t key) const { return cables && cables->exists(key); }
    void addCable(const rt::Ref<Area>& area, int32_t key, int32_t x, int32_t y, int32_t z);
    bool removeCable(const rt::Ref<Area>& area, int32_t key, int32_t x, int32_t y, int32_t z);
    rt::Dynamic getCables();
    bool usingPower() const;
    bool hasObject(const rt::Ref<BaseObject>& object) const;
    void addObject(const rt::Ref<BaseObject>& object);
    bool removeObject(const rt::Ref<BaseObject>& object);
    rt::Dynamic getObjects();
    void setDirty(const rt::Dynamic& event);
    void updatePower(const rt::Ref<Area>& area);
    int32_t chargeBatteries(double amount);
    void advanceFrame(const rt::Ref<Area>& area, double amount);
    void setPowered(const rt::Ref<Area>& area);
    void setUnpowered(const rt::Ref<Area>& area);
    void merge(const rt::Ref<Area>& area, const rt::Ref<PowerGroup>& other, const rt::Ref<rt::IntMap>& tile_groups);
    void destroy();

private:
    void markCells(Area* area, bool on);
    void tellObjects();
};

}  // namespace world
