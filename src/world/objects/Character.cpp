#include "world/objects/Character.h"

#include <algorithm>
#include <cmath>

#include "quonda/common/ByName.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace world {

using quonda::common::mutable_::Mutable;

namespace {

int32_t meterValue(const Mutable* m) {
    const rt::Dynamic v = m ? const_cast<Mutable*>(m)->get() : rt::Dynamic();
    return v.isNull() ? 0 : rt::toInt(v);
}

// Sets the meter to v clamped to 0 ... max (listeners hear the change).
void setMeter(Mutable* m, int64_t v, int32_t max) {
    const int64_t top = std::max<int64_t>(max, 0);
    rt::checkNotNull(m)->set(rt::Dynamic(int32_t(std::clamp<int64_t>(v, 0, top))));
}

rt::Ref<Mutable> meterOf(int32_t v) {
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(v));
    return m;
}

// The action of an item's definition, or null (empty slots included).
rt::Dynamic actionOf(const rt::Dynamic& item) {
    // By name: a slot may hold a script's item, whose info is any object.
    const rt::Dynamic def = rt::readMember(item, "info", true);
    return def.isNull() ? rt::Dynamic() : rt::readMember(def, "action", true);
}

}  // namespace

Character::Character() = default;

Character::Character(rt::Ref<CharacterInfo> info_, rt::Ref<GameState> state_)
    : Object(rt::Ref<ObjectInfo>(info_.get()), std::move(state_)) {
    const CharacterInfo& def = *rt::checkNotNull(info_.get());
    // A character starts fully charged.
    power->set(rt::Dynamic(def.power));
    hunger = meterOf(def.hunger);
    max_hunger = meterOf(def.hunger);
    hungerRegen = def.hungerPerSecond == 0 ? 0.0 : 60 / def.hungerPerSecond;
    oxygen = meterOf(def.oxygen);
    max_oxygen = meterOf(def.oxygen);
    cursorItem = rt::make<Item>(nullptr, 0);
    locals = rt::make<script::Locals>();
    // A mod character may come without an inventory: then it has no item hooks either. No
    // script has run yet, so the inventory is still the one the base made from the definition.
    if (auto* slots = inventory.as<Inventory>())
        slots->addEventListener(rt::String("updated"), rt::bindMethod(this, &Character::change_item));
}

Character::~Character() = default;

CharacterInfo* Character::getCharacterInfo() const {
    auto* def = dynamic_cast<CharacterInfo*>(info.get());
    if (!def) rt::invalidCast();
    return def;
}

// ---- meters ----

int32_t Character::getHunger() const {
    return meterValue(hunger.get());
}
int32_t Character::getMaxHunger() const {
    return meterValue(max_hunger.get());
}
double Character::getHungerPercent() const {
    const int32_t max = getMaxHunger();
    return max == 0 ? 1.0 : double(getHunger()) / max;
}
void Character::addHunger(int32_t n) {
    setMeter(hunger.get(), int64_t(getHunger()) + n, getMaxHunger());
}
void Character::setHunger(int32_t n) {
    setMeter(hunger.get(), n, getMaxHunger());
}
int32_t Character::getOxygen() const {
    return meterValue(oxygen.get());
}
int32_t Character::getMaxOxygen() const {
    return meterValue(max_oxygen.get());
}
double Character::getOxygenPercent() const {
    const int32_t max = getMaxOxygen();
    return max == 0 ? 1.0 : double(getOxygen()) / max;
}
void Character::addOxygen(int32_t n) {
    setMeter(oxygen.get(), int64_t(getOxygen()) + n, getMaxOxygen());
}
void Character::setOxygen(int32_t n) {
    setMeter(oxygen.get(), n, getMaxOxygen());
}

// ---- breathing ----

bool Character::canBreathe(bool checkObjects) {
    if (!area || !body) return false;
    const physics::Vec3& eye = *getEyeTransform()->position;
    const double x = eye.x, y = eye.y, z = eye.z;
    rt::Ref<rt::ArrayObj> blocks;
    if (checkObjects) {
        blocks = area->getWaterBlock(x, y, z);
        if (blocks)
            for (const rt::Dynamic& o : blocks->items) {
                // The area's box query collects world objects only.
                const auto* block = o.as<BaseObject>();
                const BaseObjectInfo* def = block ? block->info.get() : nullptr;
                if (!def) continue;
                // By name: params is the definition's anonymous object, which data and scripts fill.
                if (rt::dynamicEquals(rt::readMember(def->params, "has_oxygen", true), rt::Dynamic(true))) return true;
            }
    }
    if (area->info && !area->info->has_oxygen) return false;
    if (blocks && !blocks->items.empty()) return true;
    return !area->inWater(x, y, z, false);
}

// ---- the frame step ----

void Character::handle_frame(const rt::Dynamic& event) {
    // By name: a script may call this listener with any event that has a value.
    const double amount = rt::toNumber(rt::readMember(event, "value", true));
    stepItemActions(amount);
    stepHunger(amount);
    stepOxygen(amount);
    Object::handle_frame(event);
}

void Character::stepItemActions(double amount) {
    if (inventory.isNull()) return;
    // By name: inventory is a field a script may replace with its own.
    const rt::Dynamic slots = rt::readMember(inventory, "items", true);
    auto* list = slots.as<rt::ArrayBase>();
    if (!list) return;
    const rt::Dynamic self{rt::Ref<Character>(this)};
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Dynamic item = list->get(i);
        const rt::Dynamic action = actionOf(item);
        if (!action.isNull())
            quonda::common::callByName(action, "onFrame",
                                       {item, self, rt::Dynamic(amount), rt::Dynamic(vars), rt::Dynamic(locals)});
    }
}

void Character::stepHunger(double amount) {
    if (hungerRegen == 0) return;
    hungerPartial += amount;
    const double step = std::abs(hungerRegen);
    if (hungerPartial >= step) {
        hungerPartial -= step;
        if (hungerRegen > 0)
            addHunger(1);
        else if (getHunger() != 0)
            addHunger(-1);
        else
            damage(1);
    }
    // Without a hunger maximum there is no "well fed": no regeneration.
    const int32_t max = getMaxHunger();
    if (max != 0 && double(getHunger()) / max > 0.75) addHealth(1);
}

// Breathing fills the clock thirty times faster than holding the breath drains it; one
// oxygen unit per frame at most either way.
void Character::stepOxygen(double amount) {
    if (getMaxOxygen() < 1) return;
    if (canBreathe(true)) {
        oxygenPartial += amount * 30;
        if (oxygenPartial >= OXYGEN_REGEN) {
            oxygenPartial -= OXYGEN_REGEN * std::floor(oxygenPartial / OXYGEN_REGEN);
            addOxygen(1);
        }
        return;
    }
    oxygenPartial -= amount;
    if (oxygenPartial >= 0) return;
    oxygenPartial += OXYGEN_REGEN;
    if (getOxygen() != 0) {
        addOxygen(-1);
        return;
    }
    CharacterInfo* def = dynamic_cast<CharacterInfo*>(info.get());
    if (def && def->oxygen_damage >= 1) damage(def->oxygen_damage);
}

void Character::damage(int32_t n) {
    runEvent(rt::Dynamic(), rt::String("onDamage"), rt::Dynamic(), rt::String("damage"), rt::Dynamic(n));
    setHealth(int32_t(std::clamp<int64_t>(int64_t(getHealth()) - n, INT32_MIN, INT32_MAX)));
}

// ---- items ----

void Character::change_item(const rt::Dynamic& event) {
    // By name: a script may send change_item with any event object.
    const rt::Dynamic oldInfo = rt::readMember(event, "oldInfo", true);
    const rt::Dynamic action = oldInfo.isNull() ? rt::Dynamic() : rt::readMember(oldInfo, "action", true);
    if (action.isNull()) return;
    quonda::common::callByName(action, "infoChanged",
                               {rt::readMember(event, "item", true), rt::Dynamic(rt::Ref<Character>(this)),
                                rt::Dynamic(vars), rt::Dynamic(locals)});
}

void Character::reflect(rt::ClassBuilder<Character>& c) {
    using C = Character;
    c.name("world.Character")
        .parent<Object>()
        .ctor<rt::Ref<CharacterInfo>, rt::Ref<GameState>>()
        .field("hunger", &C::hunger)
        .field("max_hunger", &C::max_hunger)
        .field("hungerRegen", &C::hungerRegen)
        .field("oxygen", &C::oxygen)
        .field("max_oxygen", &C::max_oxygen)
        .field("cursorItem", &C::cursorItem)
        .field("locals", &C::locals)
        .field("__hungerPartial", &C::hungerPartial)
        .field("__oxygenPartial", &C::oxygenPartial)
        .method("change_item", &C::change_item)
        .method("handle_frame", &C::handle_frame)
        .method("getHunger", &C::getHunger)
        .method("getMaxHunger", &C::getMaxHunger)
        .method("getHungerPercent", &C::getHungerPercent)
        .method("addHunger", &C::addHunger)
        .method("setHunger", &C::setHunger)
        .method("getOxygen", &C::getOxygen)
        .method("getMaxOxygen", &C::getMaxOxygen)
        .method("getOxygenPercent", &C::getOxygenPercent)
        .method("addOxygen", &C::addOxygen)
        .method("setOxygen", &C::setOxygen)
        .method("canBreathe", &C::canBreathe, {true})
        .method("getCharacterInfo", &C::getCharacterInfo)
        .method("write", &C::write)
        .method("read", &C::read)
        .staticProperty(
            "OXYGEN_REGEN", +[]() { return OXYGEN_REGEN; });
}

}  // namespace world
