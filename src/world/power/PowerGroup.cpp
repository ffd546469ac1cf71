/*
 * Adds up what a network's belts and objects use and generate, and turns the result into one
 * powered state that is written to the ground cells and passed on to the objects. Changes to belts
 * or objects only set the dirty flag; the next advanceFrame recomputes the budget before it
 * touches the batteries. Generation alone decides the state in updatePower, and advanceFrame then
 * lets stored charge override it. Object hooks can change the group while it is being walked, so
 * the loops over objects run on copies.
 */
#include "world/power/PowerGroup.h"

#include <vector>

#include "quonda/event/Event.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/objects/BaseObject.h"
#include "world/ground/GroundWord.h"

namespace world {

namespace {

// Adding and removing the listener each ask for this binding again, so removal relies on two
// bindings of the same group and method matching.
rt::Dynamic powerGroupListener(PowerGroup* g) {
    return rt::bindMethod(g, &PowerGroup::setDirty);
}

// The attached objects, copied: their hooks may attach or detach others meanwhile.
std::vector<rt::Ref<BaseObject>> powerGroupObjects(const rt::ObjectMap* map) {
    // The references keep each object alive through the loop, even if a hook detaches it. A null
    // map gives an empty list.
    std::vector<rt::Ref<BaseObject>> out;
    if (!map) return out;
    for (const rt::Dynamic& k : map->keys())
        if (auto* o = k.as<BaseObject>()) out.emplace_back(o);
    return out;
}

rt::Dynamic powerGroupIterator(std::vector<rt::Dynamic> items) {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::makeArray(std::move(items))), false));
}

}  // namespace

PowerGroup::PowerGroup()
    : cables(rt::make<rt::IntMap>()),
      objects_(rt::make<rt::ObjectMap>()),
      batteries(rt::make<rt::ArrayObj>()),
      new_objects(rt::make<rt::ArrayObj>()) {}

// Adding a key again is harmless: belts changes only when the stored belt flag differs from the
// ground, so a cell that turned from plain cable into belt adds one and an unchanged cell adds
// nothing. A plain new cable uses no power and leaves dirty alone.
void PowerGroup::addCable(const rt::Ref<Area>& area, int32_t key, int32_t x, int32_t y, int32_t z) {
    Area& a = *rt::checkNotNull(area.get());
    const bool belt = (a.getGround(x, y, z) & GroundWord::BELT) != 0;
    const rt::Dynamic was = cables->get(key);
    const bool wasBelt = was.isBool() && was.asBool();
    if (wasBelt != belt) {
        belts += belt ? 1 : -1;
        dirty = true;
    }
    cables->set(key, rt::Dynamic(belt));
    const int32_t word = a.getGround(x, y, z);
    // The cell takes on the group's present state at once, since markCells runs over the whole
    // group only when that state changes.
    a.setGround(x, y, z, hasPower ? (word | GroundWord::POWERED) : (word & ~GroundWord::POWERED));
}

bool PowerGroup::removeCable(const rt::Ref<Area>& area, int32_t key, int32_t x, int32_t y, int32_t z) {
    // The flag stored when the cell was added decides, not the ground, which may have changed
    // since; this keeps belts equal to what addCable counted.
    const rt::Dynamic was = cables->get(key);
    if (was.isBool() && was.asBool()) {
        belts -= 1;
        dirty = true;
    }
    // An unknown key ends here, before the area is needed.
    if (!cables->remove(key)) return false;
    Area& a = *rt::checkNotNull(area.get());
    a.setGround(x, y, z, a.getGround(x, y, z) & ~GroundWord::POWERED);
    return true;
}

rt::Dynamic PowerGroup::getCables() {
    std::vector<rt::Dynamic> keys;
    if (cables)
        for (int32_t k : cables->keys()) keys.emplace_back(k);
    return powerGroupIterator(std::move(keys));
}

// The battery list is the one built by the last updatePower, so a battery attached since then does
// not count yet. A group with no use but a battery still counts as using power.
bool PowerGroup::usingPower() const {
    return power_use > 0 || (batteries && !batteries->items.empty());
}

bool PowerGroup::hasObject(const rt::Ref<BaseObject>& object) const {
    return objects_ && object && objects_->exists(rt::Dynamic(object));
}

void PowerGroup::addObject(const rt::Ref<BaseObject>& object) {
    BaseObject& o = *rt::checkNotNull(object.get());
    if (o.power_group.asObject() == this) return;
    // The old group must let go first: its removeObject clears power_group and would otherwise
    // wipe the link set on the next line.
    if (auto* old = o.power_group.as<PowerGroup>()) old->removeObject(object);
    o.power_group = rt::Dynamic(rt::Ref<PowerGroup>(this));
    o.addEventListener(rt::String(BaseObject::UPDATE_POWER), powerGroupListener(this));
    dirty = true;
    objects_->set(rt::Dynamic(object), rt::Dynamic(true));
    new_objects->items.emplace_back(object);
}

bool PowerGroup::removeObject(const rt::Ref<BaseObject>& object) {
    if (!object || !objects_ || !objects_->remove(rt::Dynamic(object))) return false;
    object->power_group = rt::Dynamic();
    object->removeEventListener(rt::String(BaseObject::UPDATE_POWER), powerGroupListener(this));
    dirty = true;
    return true;
}

rt::Dynamic PowerGroup::getObjects() {
    return powerGroupIterator(objects_ ? objects_->keys() : std::vector<rt::Dynamic>());
}

void PowerGroup::setDirty(const rt::Dynamic&) {
    dirty = true;
}

void PowerGroup::tellObjects() {
    for (const rt::Ref<BaseObject>& o : powerGroupObjects(objects_.get())) o->updatePower();
}

void PowerGroup::updatePower(const rt::Ref<Area>& area) {
    Area& a = *rt::checkNotNull(area.get());
    // Hooks run below may drop the last outside reference to this group; this one keeps it alive
    // until the method returns.
    const rt::Ref<PowerGroup> keep(this);
    batteries->items.clear();
    // Cleared before any hook runs, so a change made by a hook marks the group dirty again for the
    // next frame.
    dirty = false;
    // With no area info, 4 belts use 4 * 0.05 = 0.2.
    power_use = belts * (a.info ? a.info->belt_power : 0.05);
    power_gen = 0;
    for (const rt::Ref<BaseObject>& o : powerGroupObjects(objects_.get())) {
        power_use += o->power_use;
        power_gen += o->power_gen;
        if (o->getMaxPower() > 0) batteries->items.emplace_back(o);
    }
    // Exact balance is enough, but a group that generates nothing is unpowered even when it uses
    // nothing.
    const bool state = power_gen >= power_use && power_gen > 0;
    if (state == hasPower) {
        // The state stands, so only objects that joined since the last update need to be told it.
        // The list is emptied before their hooks run, so that objects attached by a hook wait for
        // the next update.
        const std::vector<rt::Dynamic> fresh = std::move(new_objects->items);
        new_objects->items.clear();
        for (const rt::Dynamic& o : fresh)
            if (auto* obj = o.as<BaseObject>()) obj->updatePower();
        for (const rt::Ref<BaseObject>& o : powerGroupObjects(objects_.get()))
            o->dispatchEvent(rt::make<quonda::event::Event>(rt::String("power_change")).get());
        return;
    }
    // tellObjects reaches every attached object, the new ones included, so they need no separate
    // call.
    new_objects->items.clear();
    hasPower = state;
    // The cells change before the objects are told, so a hook that reads the ground finds the new
    // state.
    markCells(&a, state);
    tellObjects();
}

// A negative amount drains. What one battery's charge returns is offered to the next, and once
// nothing is left the rest are only counted. The result is the sum of whole units held, wrapping
// on overflow.
int32_t PowerGroup::chargeBatteries(double amount) {
    int32_t total = 0;
    for (const rt::Dynamic& b : std::vector<rt::Dynamic>(batteries->items)) {
        auto* battery = b.as<BaseObject>();
        if (!battery) continue;
        if (amount != 0) amount = battery->charge(amount);
        total = rt::wrapAdd(total, battery->getPower());
    }
    return total;
}

void PowerGroup::advanceFrame(const rt::Ref<Area>& area, double amount) {
    Area& a = *rt::checkNotNull(area.get());
    const rt::Ref<PowerGroup> keep(this);
    // Must come first: it refreshes the budget and the battery list that the rest of the frame
    // works from.
    if (dirty) updatePower(area);
    if (batteries->items.empty() || power_use == power_gen) return;
    if (power_gen > power_use) {
        // A surplus of 2 with an amount of 30 offers 2 * 30 / 60 = 1 to the batteries.
        chargeBatteries((power_gen - power_use) * amount / 60);
        return;
    }
    if (hasPower) {
        // The batteries cover the deficit until their whole units run out.
        if (chargeBatteries((power_gen - power_use) * amount / 60) == 0) {
            hasPower = false;
            markCells(&a, false);
            tellObjects();
        }
        return;
    }
    // Unpowered with a deficit: generation charges the batteries until they hold ten
    // times the deficit.
    const int32_t stored = chargeBatteries(power_gen * amount / 60);
    // With a use of 8 and a generation of 5 the deficit is 3, so 30 stored units are not enough
    // and 31 are. The margin keeps the group from switching on with the first unit stored and off
    // again right after.
    if (stored > (power_use - power_gen) * 10) {
        hasPower = true;
        markCells(&a, true);
        tellObjects();
    }
}

void PowerGroup::markCells(Area* area, bool on) {
    for (int32_t key : cables->keys()) {
        const int32_t x = Area::getIdxX(key), y = Area::getIdxY(key), z = Area::getIdxZ(key);
        const int32_t word = area->getGround(x, y, z);
        area->setGround(x, y, z, on ? (word | GroundWord::POWERED) : (word & ~GroundWord::POWERED));
    }
}

// Changes only the cells' bits; hasPower stays and no object is told.
void PowerGroup::setPowered(const rt::Ref<Area>& area) {
    markCells(rt::checkNotNull(area.get()), true);
}

void PowerGroup::setUnpowered(const rt::Ref<Area>& area) {
    markCells(rt::checkNotNull(area.get()), false);
}

void PowerGroup::merge(const rt::Ref<Area>& area, const rt::Ref<PowerGroup>& other,
                       const rt::Ref<rt::IntMap>& tile_groups) {
    rt::checkNotNull(other.get());
    const rt::Dynamic self(rt::Ref<PowerGroup>(this));
    // Each cell joins with this group's state in its ground word, and its tile key is pointed at
    // this group. The other group keeps its own cable map.
    for (int32_t key : other->cables->keys()) {
        addCable(area, key, Area::getIdxX(key), Area::getIdxY(key), Area::getIdxZ(key));
        if (tile_groups) tile_groups->set(key, self);
    }
    // addObject detaches each object from the other group as it moves over, which is why the walk
    // needs a copy.
    for (const rt::Ref<BaseObject>& o : powerGroupObjects(other->objects_.get())) addObject(o);
}

void PowerGroup::destroy() {
    const rt::Dynamic listener = powerGroupListener(this);
    for (const rt::Ref<BaseObject>& o : powerGroupObjects(objects_.get())) {
        // A hook may have moved the object to another group meanwhile, and that newer link must
        // survive.
        if (o->power_group.asObject() == this) o->power_group = rt::Dynamic();
        o->removeEventListener(rt::String(BaseObject::UPDATE_POWER), listener);
    }
    // The lists are emptied without touching the ground, so the cells keep their powered bits.
    cables->clear();
    objects_->clear();
    batteries->items.clear();
    new_objects->items.clear();
}

void PowerGroup::reflect(rt::ClassBuilder<PowerGroup>& c) {
    using G = PowerGroup;
    // Scripts see some fields under other names than the code uses, such as __objects for
    // objects_, so renaming a member here must leave its string alone.
    c.name("world.PowerGroup")
        .ctor<>()
        .field("__cables", &G::cables)
        .field("belts", &G::belts)
        .field("__objects", &G::objects_)
        .field("__batteries", &G::batteries)
        .field("dirty", &G::dirty)
        .field("power_use", &G::power_use)
        .field("power_gen", &G::power_gen)
        .field("hasPower", &G::hasPower)
        .field("__new_objects", &G::new_objects)
        .method("hasCable", &G::hasCable)
        .method("addCable", &G::addCable)
        .method("removeCable", &G::removeCable)
        .method("getCables", &G::getCables)
        .method("usingPower", &G::usingPower)
        .method("hasObject", &G::hasObject)
        .method("addObject", &G::addObject)
        .method("removeObject", &G::removeObject)
        .method("getObjects", &G::getObjects)
        .method("setDirty", &G::setDirty)
        .method("updatePower", &G::updatePower)
        .method("chargeBatteries", &G::chargeBatteries)
        .method("advanceFrame", &G::advanceFrame)
        .method("setPowered", &G::setPowered)
        .method("setUnpowered", &G::setUnpowered)
        .method("merge", &G::merge)
        .method("destroy", &G::destroy);
}

}  // namespace world
