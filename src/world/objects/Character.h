#pragma once

#include <cstdint>

#include "world/objects/Object.h"

namespace world {

class CharacterInfo;
class Item;

// A world object that breathes and gets hungry: hunger and oxygen meters with their maxima
// from its definition, damage from starving and drowning, health regained while well fed,
// the per-frame hooks of the actions of the items it carries, a cursor item, and its layer
// of the object record.
class Character : public Object {
    RT_CLASS(Character)
public:
    // The length of one oxygen step, in frame amounts times 30 while breathing.
    static constexpr int32_t OXYGEN_REGEN = 60;

    rt::Ref<quonda::common::mutable_::Mutable> hunger;
    rt::Ref<quonda::common::mutable_::Mutable> max_hunger;
    double hungerRegen = 0;  // frame amount per hunger step; its sign is the direction
    rt::Ref<quonda::common::mutable_::Mutable> oxygen;
    rt::Ref<quonda::common::mutable_::Mutable> max_oxygen;
    rt::Ref<Item> cursorItem;
    rt::Ref<script::Locals> locals;  // handed to the hooks of its items' actions
    double hungerPartial = 0;
    double oxygenPartial = 0;

    // Out of line: the definition and game classes are only declared here.
    Character();
    Character(rt::Ref<CharacterInfo> info, rt::Ref<GameState> state);
    ~Character() override;

    void change_item(const rt::Dynamic& event);
    void handle_frame(const rt::Dynamic& event) override;
    int32_t getHunger() const;
    int32_t getMaxHunger() const;
    // 1.0 for a character without hunger (a maximum of 0).
    double getHungerPercent() const;
    void addHunger(int32_t n);
    void setHunger(int32_t n);
    int32_t getOxygen() const;
    int32_t getMaxOxygen() const;
    // 1.0 for a character without oxygen (a maximum of 0).
    double getOxygenPercent() const;
    void addOxygen(int32_t n);
    void setOxygen(int32_t n);
    bool canBreathe(bool checkObjects = true);
    CharacterInfo* getCharacterInfo() const;

    // ---- save records (CharacterLayer.cpp) ----
    void write(quonda::common::BytesOutput* out) override;
    void read(quonda::common::BytesInput* input, int32_t version) override;

private:
    void stepItemActions(double amount);
    void stepHunger(double amount);
    void stepOxygen(double amount);
    // Runs "onDamage" with the damage, then takes it off the health.
    void damage(int32_t n);
};

}  // namespace world
