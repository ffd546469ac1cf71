/*
 * Sorts ground cells that carry a NETWORK bit into connected groups and keeps that sorting current
 * from the area's events. tile_groups maps a cell key to its group, and groups lists the groups to
 * step; both must change together. A new cell pulls its neighbours' groups together through
 * addGroup. A lost cell takes the opposite path: splitGroup dissolves the whole group and rebuilds
 * it by flood fill with addAdjacent, then attaches the objects again. Both directions use
 * forJoined, so merging and splitting agree on what counts as connected.
 */
#include "world/power/PowerNetwork.h"

#include <vector>

#include "quonda/event/ObjectEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/ground/GroundEvent.h"
#include "world/ground/GroundWord.h"
#include "world/power/PowerGroup.h"
#include "world/state/RefList.h"

namespace world {

PowerNetwork::PowerNetwork(rt::Ref<Area> a)
    : area(std::move(a)), tile_groups(rt::make<rt::IntMap>()), groups(rt::make<rt::ArrayObj>()) {
    // Without an area nothing is subscribed and word() answers 0, so the network stays empty
    // unless objects are added directly.
    if (!area) return;
    area->addEventListener(rt::String(Area::UPDATE_GROUND), rt::bindMethod(this, &PowerNetwork::update_ground));
    area->addEventListener(rt::String(Area::ADD_OBJECT), rt::bindMethod(this, &PowerNetwork::add_object));
    area->addEventListener(rt::String(Area::REM_OBJECT), rt::bindMethod(this, &PowerNetwork::rem_object));
}

int32_t PowerNetwork::word(int32_t x, int32_t y, int32_t z) {
    return area ? area->getGround(x, y, z) : 0;
}

// Direct neighbours above, below and on the level need NETWORK. Diagonal ones, a side step plus a
// level step, need CONDUCTS at the far end and side set by the caller for the near end, so a
// diagonal join reads the same from both cells. At most 14 cells are visited: 2 vertical, 4 level
// and 8 diagonal.
template <class F>
void PowerNetwork::forJoined(int32_t x, int32_t y, int32_t z, bool side, F f) {
    for (int32_t zz = z - 1; zz <= z + 1; ++zz) {
        if (zz != z && (word(x, y, zz) & GroundWord::NETWORK)) f(x, y, zz);
        if (!side && zz != z) continue;
        const int32_t mask = zz == z ? GroundWord::NETWORK : GroundWord::CONDUCTS;
        const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : around)
            if (word(n[0], n[1], zz) & mask) f(n[0], n[1], zz);
    }
}

rt::Ref<PowerGroup> PowerNetwork::getGroup(int32_t x, int32_t y, int32_t z) {
    return rt::Ref<PowerGroup>(tile_groups->get(Area::getIdx(x, y, z)).as<PowerGroup>());
}

// The group is listed at once but owns no cell yet; callers fill tile_groups themselves.
rt::Ref<PowerGroup> PowerNetwork::newGroup() {
    auto g = rt::make<PowerGroup>();
    groups->items.emplace_back(g);
    return g;
}

bool PowerNetwork::hasCable(int32_t x, int32_t y, int32_t z, bool ladders) {
    return (word(x, y, z) & (ladders ? GroundWord::NETWORK : GroundWord::CONDUCTS)) != 0;
}

// Either side may be missing: with no group at the cell the given one comes back, with no given
// group the cell's own does, and with neither the result is null. When both exist and differ, the
// given group survives, so callers must continue with the returned reference.
rt::Ref<PowerGroup> PowerNetwork::addGroup(const rt::Ref<PowerGroup>& group, int32_t x, int32_t y, int32_t z) {
    rt::Ref<PowerGroup> other = getGroup(x, y, z);
    if (!other) return group;
    if (!group) return other;
    if (group != other) {
        // The merge comes first, while other still has its contents; afterwards it is destroyed
        // and leaves the list, so it is not stepped again.
        group->merge(area, other, tile_groups);
        other->destroy();
        RefList::remove(groups.get(), other.get());
    }
    return group;
}

void PowerNetwork::update_ground(const rt::Dynamic& event) {
    auto* e = event.as<GroundEvent>();
    if (!e || !area) return;
    const bool now = (e->current & GroundWord::NETWORK) != 0;
    // Only gaining or losing the NETWORK bits regroups; a change between two words that both have
    // them, or both lack them, ends here.
    if (now == ((e->old & GroundWord::NETWORK) != 0)) return;
    const int32_t x = e->x, y = e->y, z = e->z;
    const int32_t key = Area::getIdx(x, y, z);
    if (now) {
        rt::Ref<PowerGroup> group = addGroup(nullptr, x, y, z);
        // Each joined cell folds its group into the one found so far. With A below and B beside
        // the new cell, the first call yields A and the next merges B into A. The visiting order
        // thus decides which group survives.
        forJoined(x, y, z, (e->current & GroundWord::CONDUCTS) != 0,
                  [&](int32_t nx, int32_t ny, int32_t nz) { group = addGroup(group, nx, ny, nz); });
        // No neighbour had a group, so the cell starts one of its own.
        if (!group) group = newGroup();
        group->addCable(area, key, x, y, z);
        tile_groups->set(key, rt::Dynamic(group));
        return;
    }
    rt::Ref<PowerGroup> group = getGroup(x, y, z);
    if (!group) return;
    group->removeCable(area, key, x, y, z);
    // The entry goes before the split, which collects its cells from tile_groups and must not find
    // this one.
    tile_groups->remove(key);
    splitGroup(group);
}

void PowerNetwork::addAdjacent(const rt::Ref<PowerGroup>& group, int32_t x, int32_t y, int32_t z,
                                 std::unordered_set<int32_t>& pending) {
    // The starting cell must be in pending, otherwise the walk ends without adding anything.
    const rt::Dynamic value(group);
    std::vector<int32_t> stack{Area::getIdx(x, y, z)};
    while (!stack.empty()) {
        const int32_t key = stack.back();
        stack.pop_back();
        // Two neighbours can both push a cell before it is popped. Erasing it from pending claims
        // it, so the second pop finds nothing and skips it.
        if (!pending.erase(key)) continue;
        const int32_t cx = Area::getIdxX(key), cy = Area::getIdxY(key), cz = Area::getIdxZ(key);
        tile_groups->set(key, value);
        group->addCable(area, key, cx, cy, cz);
        forJoined(cx, cy, cz, (word(cx, cy, cz) & GroundWord::CONDUCTS) != 0, [&](int32_t nx, int32_t ny, int32_t nz) {
            const int32_t next = Area::getIdx(nx, ny, nz);
            if (pending.count(next)) stack.push_back(next);
        });
    }
}

void PowerNetwork::splitGroup(const rt::Ref<PowerGroup>& group) {
    rt::checkNotNull(group.get());
    // Holds the objects by reference before destroy, since they are attached again at the end.
    std::vector<rt::Ref<BaseObject>> objects;
    for (const rt::Dynamic& k : group->objects_->keys())
        if (auto* o = k.as<BaseObject>()) objects.emplace_back(o);
    group->destroy();
    RefList::remove(groups.get(), group.get());
    // With the old group gone, whatever is appended from here on has an index of n or more. If 4
    // groups remain and the cells fall into two parts, the new ones stand at 4 and 5.
    const int32_t n = groups->length();
    std::unordered_set<int32_t> pending;
    std::vector<int32_t> order;  // the map's order, so that splits repeat
    // Collects the keys first, because the loop below changes tile_groups. The old group serves
    // here only as an identity to compare with.
    for (int32_t key : tile_groups->keys())
        if (tile_groups->get(key).asObject() == group.get()) {
            pending.insert(key);
            order.push_back(key);
        }
    for (int32_t key : order) {
        // An earlier walk has already reached this cell and given it a group.
        if (!pending.count(key)) continue;
        const int32_t x = Area::getIdxX(key), y = Area::getIdxY(key), z = Area::getIdxZ(key);
        // A cell whose ground no longer has a NETWORK bit starts no group; its stale entry is
        // dropped.
        if (word(x, y, z) & GroundWord::NETWORK) {
            addAdjacent(newGroup(), x, y, z, pending);
        } else {
            pending.erase(key);
            tile_groups->remove(key);
        }
    }
    // Objects find their group through tile_groups, so they come back after the cells are
    // assigned. This may append further groups, which is why end is read afterwards.
    for (const rt::Ref<BaseObject>& o : objects) addObject(o);
    const int32_t end = groups->length();
    for (int32_t i = n; i < end; ++i)
        if (auto* g = groups->items[size_t(i)].as<PowerGroup>()) g->updatePower(area);
}

// The first edge tile alone decides the group. An object without info, without getEdgeTiles or
// with an empty list is left unattached.
void PowerNetwork::addObject(const rt::Ref<BaseObject>& object) {
    BaseObject& o = *rt::checkNotNull(object.get());
    if (!o.info) return;
    // By name: params is data's anonymous object; its edge tiles come from a script.
    const rt::Dynamic f = rt::readMember(o.info->params, "getEdgeTiles", true);
    if (f.isNull()) return;
    const rt::Dynamic tiles = rt::call(f, {rt::Dynamic(object)});
    auto* list = tiles.as<rt::ArrayBase>();
    if (!list || list->length() == 0) return;
    const rt::Dynamic t = list->get(0);
    const int32_t x = rt::doubleToInt(rt::toNumber(rt::readMember(t, "x", true)));
    const int32_t y = rt::doubleToInt(rt::toNumber(rt::readMember(t, "y", true)));
    const int32_t z = rt::doubleToInt(rt::toNumber(rt::readMember(t, "z", true)));
    rt::Ref<PowerGroup> group = addGroup(nullptr, x, y, z);
    // No group at that tile: the object gets a new one, listed in groups but not entered in
    // tile_groups.
    if (!group) group = newGroup();
    group->addObject(object);
}

void PowerNetwork::advanceFrame(double amount) {
    // Keeps the network alive through the loop; groups and its length are read again on each pass
    // because stepping may change them.
    const rt::Ref<PowerNetwork> keep(this);
    for (int32_t i = 0; groups && i < groups->length(); ++i)
        if (rt::Ref<PowerGroup> g{groups->items[size_t(i)].as<PowerGroup>()}) g->advanceFrame(area, amount);
}

void PowerNetwork::add_object(const rt::Dynamic& event) {
    auto* e = event.as<quonda::event::ObjectEvent>();
    auto* o = e ? e->object.as<BaseObject>() : nullptr;
    if (o && o->info && o->info->powered) addObject(rt::Ref<BaseObject>(o));
}

// Works from the group stored on the object, not from its tiles, and leaves the cell grouping as
// it is.
void PowerNetwork::rem_object(const rt::Dynamic& event) {
    auto* e = event.as<quonda::event::ObjectEvent>();
    auto* o = e ? e->object.as<BaseObject>() : nullptr;
    if (!o) return;
    if (auto* g = o->power_group.as<PowerGroup>()) g->removeObject(rt::Ref<BaseObject>(o));
}

void PowerNetwork::reflect(rt::ClassBuilder<PowerNetwork>& c) {
    using N = PowerNetwork;
    // Scripts see CONDUCTS as POWERED and NETWORK as POWEREDL.
    c.name("world.PowerNetwork")
        .ctor<rt::Ref<Area>>({rt::Dynamic()})
        .staticProperty(
            "POWERED", +[]() { return GroundWord::CONDUCTS; })
        .staticProperty(
            "POWEREDL", +[]() { return GroundWord::NETWORK; })
        .field("area", &N::area)
        .field("tile_groups", &N::tile_groups)
        .field("groups", &N::groups)
        .method("getGroup", &N::getGroup)
        .method("newGroup", &N::newGroup)
        .method("hasCable", &N::hasCable, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false)})
        .method("addObject", &N::addObject)
        .method("splitGroup", &N::splitGroup)
        .method("advanceFrame", &N::advanceFrame)
        .method("update_ground", &N::update_ground)
        .method("add_object", &N::add_object)
        .method("rem_object", &N::rem_object);
}

}  // namespace world
