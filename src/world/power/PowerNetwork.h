#pragma once

#include <cstdint>
#include <unordered_set>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/IntMap.h"

namespace world {

class Area;
class BaseObject;
class PowerGroup;

// The power network of an area: it sorts the conducting cells into connected groups,
// keeps them current cell by cell from the area's ground changes, attaches the powered
// objects the area gains and steps every group once per area update. It saves nothing:
// reading an area back rebuilds it from the ground words and the objects added again.
class PowerNetwork : public rt::RefObj {
    RT_CLASS(PowerNetwork)
public:
    rt::Ref<Area> area;
    rt::Ref<rt::IntMap> tile_groups;  // tile key -> PowerGroup
    rt::Ref<rt::ArrayObj> groups;

    explicit PowerNetwork(rt::Ref<Area> area = nullptr);

    rt::Ref<PowerGroup> getGroup(int32_t x, int32_t y, int32_t z);
    rt::Ref<PowerGroup> newGroup();
    bool hasCable(int32_t x, int32_t y, int32_t z, bool ladders = false);
    void addObject(const rt::Ref<BaseObject>& object);
    void splitGroup(const rt::Ref<PowerGroup>& group);
    // Steps every group; a group appended meanwhile is stepped in the same step.
    void advanceFrame(double amount);

    void update_ground(const rt::Dynamic& event);
    void add_object(const rt::Dynamic& event);
    void rem_object(const rt::Dynamic& event);

    // Joins the group with the group of one cell and returns the survivor.
    rt::Ref<PowerGroup> addGroup(const rt::Ref<PowerGroup>& group, int32_t x, int32_t y, int32_t z);
    // Gives the group every pending cell connected to the cell. The walk keeps its own
    // stack: a group may hold far more cells than the thread's stack has frames.
    void addAdjacent(const rt::Ref<PowerGroup>& group, int32_t x, int32_t y, int32_t z,
                       std::unordered_set<int32_t>& pending);

private:
    int32_t word(int32_t x, int32_t y, int32_t z);
    // Calls f(x, y, z) for each cell joined to (x, y, z) in the order the joins are tried:
    // below, its sides (when side), the sides on the level, above, its sides (when side).
    template <class F>
    void forJoined(int32_t x, int32_t y, int32_t z, bool side, F f);
};

}  // namespace world
