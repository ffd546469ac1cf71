/*
 * Keeps a player's quests, records which ones it has completed, picks up items for it and saves
 * its part of the record. A quest enters through addQuest_, which checks for duplicates and room,
 * and leaves through takeQuest; completions are stored by recordComplete, or directly by read.
 * Each change to the lists is made before its event goes out and before the quest's code runs, so
 * listeners and scripts see the new state. Scripts can reach and clear both lists by name, so the
 * methods check them for null or have them made again. The write and read methods must keep the
 * same order of fields.
 */
#include "world/objects/Player.h"

#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/base/WorldTrace.h"
#include "world/info/CharacterInfo.h"
#include "world/state/GameState.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/state/Quest.h"
#include "world/state/QuestInfo.h"
#include "world/state/RefList.h"

namespace world {

using quonda::common::UTFUtils;

// Allocated on the heap and not freed here, so the reference stays valid while other statics are
// destroyed at exit.
rt::Dynamic& Player::tmp = *new rt::Dynamic();

namespace {

// A save version from which the record carries the area position.
constexpr int32_t kPlayerRecordAreaId = 7;

void announcePlayerEvent(Player* p, const char* type, const rt::Dynamic& object) {
    p->dispatchEvent(rt::make<quonda::event::ObjectEvent>(rt::String(type), object).get());
}

// Strings until the end mark (or a null string).
template <class F>
void readPlayerQuestIds(quonda::common::BytesInput* in, F each) {
    // Only a null string ends the loop; an empty id is passed on, and the callback decides what to
    // do with it.
    for (rt::String id = UTFUtils::readUTF(in); !id.isNull(); id = UTFUtils::readUTF(in)) each(id);
}

}  // namespace

Player::Player() : quests_(rt::make<rt::ArrayObj>()), complete_quests(rt::make<rt::StringMap>()) {}

Player::Player(rt::Ref<CharacterInfo> info_, rt::Ref<GameState> state_)
    : Character(std::move(info_), std::move(state_)) {
    // Members are made after the base: a base constructor's hooks see none of them.
    quests_ = rt::make<rt::ArrayObj>();
    complete_quests = rt::make<rt::StringMap>();
}

// True means the item is gone from the world's point of view, either placed in the inventory or
// used up by its script; PlayerController then takes the particle out of the area. On false the
// particle is left where it is.
bool Player::collectItem(const rt::Dynamic& item) {
    // Holds a reference to the player while the scripts called below run.
    const rt::Ref<Player> self(this);
    // By name: an item may be a script's own; info is a property, onCollect a script hook.
    const rt::Dynamic def = rt::readMember(item, "info", true);
    if (!def.isNull()) {
        const rt::Dynamic screen = GameState::getScreenForPlayer(rt::Dynamic(self));
        if (rt::hasReadableMember(def, "onCollect"))
            rt::callMethod(def, "onCollect", std::initializer_list<rt::Dynamic>{screen, item, rt::Dynamic(self)});
        if (rt::readMember(item, "info", true).isNull()) return true;  // the collect script used it up
    }
    // The event's shared stack takes a copy (made again if a script cleared it).
    if (!tmp.as<Item>()) tmp = rt::Dynamic(rt::make<Item>());
    // Copied before _addItem runs, so the event describes the item as it was picked up, whatever
    // the inventory does to it. The next pickup overwrites the same object, so a listener that
    // wants to keep the values must copy them.
    tmp.as<Item>()->copy(item.as<Item>());
    if (inventory.isNull() || !rt::hasReadableMember(inventory, "_addItem")) return false;
    // By name: the inventory is a field a script may replace, with its own _addItem.
    const rt::Dynamic placed =
        rt::callMethod(inventory, "_addItem", std::initializer_list<rt::Dynamic>{item, rt::Dynamic(true)});
    if (!rt::toBool(placed)) return false;
    announcePlayerEvent(this, COLLECT_ITEM, tmp);
    return true;
}

void Player::addedToArea(const rt::Ref<Area>& a) {
    Object::addedToArea(a);
    area_id = state ? RefList::indexOf(state->areas.get(), a.get()) : -1;
    // Quest lists a script cleared hold none; one is made again when a quest is added.
    for (const rt::Dynamic& q : quests_ ? std::vector<rt::Dynamic>(quests_->items) : std::vector<rt::Dynamic>())
        if (auto* quest = q.as<Quest>()) quest->runCode(rt::String("onAreaChange"));
}

// ---- quests ----

void Player::addQuest_(const rt::Ref<QuestInfo>& def) {
    // A null definition, a quest already held and a completed one are ignored without an event.
    if (!def || getQuest(def->id) || questComplete(def->id)) return;
    if (!roomForQuest(def->id)) return;
    rt::Ref<Quest> quest = def->create(rt::Dynamic(rt::Ref<Player>(this)));
    rt::scratch(quests_).items.emplace_back(quest);
    // The quest is in the list by now, so a listener that calls getQuest finds it.
    announcePlayerEvent(this, ADD_QUEST, rt::Dynamic(quest));
    quest->runCode(rt::String("addQuest"));
    // The "addQuest" code may have taken the quest away again.
    if (area && RefList::contains(quests_.get(), quest.get())) quest->runCode(rt::String("onAreaChange"));
}

// A global quest goes to every player of the game state, each applying its own checks in
// addQuest_. Without a state or a player list it goes to this player alone.
void Player::addQuest(const rt::String& id) {
    rt::Ref<QuestInfo> def = QuestInfo::get(id);
    if (!def) return;
    if (!def->global || !state || !state->players) {
        addQuest_(def);
        return;
    }
    // Iterates over a copy, because the events and quest code run by addQuest_ may change the
    // player list.
    for (const rt::Dynamic& p : std::vector<rt::Dynamic>(state->players->items))
        if (auto* player = p.as<Player>()) player->addQuest_(def);
}

bool Player::takeQuest(const rt::Ref<Quest>& quest) {
    // Removal comes first and decides the result: if a listener or the "removeQuest" code takes
    // the same quest again, that call returns false and nothing is announced twice.
    if (!quest || !RefList::remove(quests_.get(), quest.get())) return false;
    announcePlayerEvent(this, REM_QUEST, rt::Dynamic(quest));
    quest->runCode(rt::String("removeQuest"));
    return true;
}

bool Player::remQuest(const rt::Ref<Quest>& quest) {
    return takeQuest(quest);
}

// The order is "rem_quest", the "removeQuest" code, then "complete_quest". No room check is
// needed, as the id has just left the running list and takes up the same bytes among the completed
// ones.
void Player::completeQuest(const rt::Ref<Quest>& quest) {
    if (!takeQuest(quest)) return;
    recordComplete(quest->info);
}

bool Player::recordComplete(const rt::Ref<QuestInfo>& def) {
    if (!def || questComplete(def->id)) return false;
    // The map serves as a set: only the key counts, and questComplete never looks at the value.
    rt::scratch(complete_quests).set(def->id, rt::Dynamic(true));
    announcePlayerEvent(this, COMPLETE_QUEST, rt::Dynamic(def));
    return true;
}

void Player::setCompleteQuest(const rt::Ref<QuestInfo>& def) {
    // A quest completed without being held adds an id to the record.
    if (!def || questComplete(def->id) || (!getQuest(def->id) && !roomForQuest(def->id))) return;
    recordComplete(def);
}

bool Player::roomForQuest(const rt::String& id) {
    // Each id is written as its UTF-8 bytes after a two-byte length.
    size_t bytes = 2 + id.size();
    if (quests_)
        for (const rt::Dynamic& q : quests_->items)
            if (auto* quest = q.as<Quest>(); quest && quest->info) bytes += 2 + quest->info->id.size();
    if (complete_quests)
        for (const rt::String& done : complete_quests->keys()) bytes += 2 + done.size();
    // The new id is already in the sum. With ids of 10 bytes each costs 12, so 2730 of them take
    // 32760 bytes and fit, while one more makes 32772 and is refused.
    if (bytes <= QUEST_RECORD_BYTES) {
        questsFull = false;
        return true;
    }
    if (!questsFull)
        WorldTrace::say("WARNING: Quest " + id.str() + " refused: the save record of " +
                            (info ? info->type.str() + " " + info->id.str() : std::string("the player")) +
                            " holds no more quests (" + std::to_string(QUEST_RECORD_BYTES) +
                            " bytes of quest ids); others are refused silently until one fits",
                        "Player", "roomForQuest", __LINE__);
    questsFull = true;
    return false;
}

// Frees the id's bytes in the record and lets addQuest_ accept the quest again; no event is sent.
void Player::remCompleteQuest(const rt::String& id) {
    if (complete_quests) complete_quests->remove(id);
}

rt::Ref<Quest> Player::getQuest(const rt::String& id) {
    if (!quests_) return nullptr;
    for (const rt::Dynamic& q : quests_->items) {
        auto* quest = q.as<Quest>();
        if (quest && quest->info && quest->info->id == id) return rt::Ref<Quest>(quest);
    }
    return nullptr;
}

bool Player::hasQuest(const rt::String& id) {
    return getQuest(id) != nullptr;
}

bool Player::questComplete(const rt::String& id) const {
    return complete_quests && !id.isNull() && complete_quests->exists(id);
}

rt::Dynamic Player::getQuests() {
    // Iterates over the player's own list rather than a copy, unlike getCompleteQuests, which
    // collects the ids into a new array.
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(&rt::scratch(quests_)), false));
}

rt::Dynamic Player::getCompleteQuests() {
    std::vector<rt::Dynamic> ids;
    if (complete_quests)
        for (const rt::String& id : complete_quests->keys()) ids.emplace_back(id);
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::makeArray(std::move(ids))), false));
}

// ---- the player record ----

void Player::write(quonda::common::BytesOutput* out) {
    Character::write(out);
    if (quests_)
        for (const rt::Dynamic& q : quests_->items) {
            auto* quest = q.as<Quest>();
            if (quest && quest->info) UTFUtils::writeUTF(out, quest->info->id);
        }
    // The mark stands where the next id's two-byte length would be, which is how the reader tells
    // the end of a list.
    out->writeUInt16(0xFFFF);
    if (complete_quests)
        for (const rt::String& id : complete_quests->keys()) UTFUtils::writeUTF(out, id);
    out->writeUInt16(0xFFFF);
    // Int16: two's complement in two bytes.
    out->writeUInt16(int32_t(uint16_t(int16_t(area_id))));
}

void Player::read(quonda::common::BytesInput* in, int32_t version) {
    Character::read(in, version);
    readPlayerQuestIds(in, [this](const rt::String& id) {
        if (id.empty()) return;
        // Loaded quests take the normal path, so they are announced and run their "addQuest" code;
        // an id with no definition is dropped.
        if (rt::Ref<QuestInfo> def = QuestInfo::get(id)) addQuest_(def);
    });
    // Completed ids are stored without an event, a room check or a look at their definitions, so
    // one whose definition is gone is kept.
    readPlayerQuestIds(in, [this](const rt::String& id) { rt::scratch(complete_quests).set(id, rt::Dynamic(true)); });
    // The casts restore the sign: -1 is written as 65535 and comes back as -1. Before version 7
    // nothing is read here and the position becomes 0.
    area_id = version >= kPlayerRecordAreaId ? int32_t(int16_t(uint16_t(in->readUInt16()))) : 0;
}

void Player::reflect(rt::ClassBuilder<Player>& c) {
    using P = Player;
    c.name("world.Player")
        .parent<Character>()
        .ctor<rt::Ref<CharacterInfo>, rt::Ref<GameState>>()
        .staticProperty(
            "COLLECT_ITEM", +[]() { return rt::String(COLLECT_ITEM); })
        .staticProperty(
            "ADD_QUEST", +[]() { return rt::String(ADD_QUEST); })
        .staticProperty(
            "COMPLETE_QUEST", +[]() { return rt::String(COMPLETE_QUEST); })
        .staticProperty(
            "REM_QUEST", +[]() { return rt::String(REM_QUEST); })
        .staticField("tmp", &tmp)
        .field("__quests", &P::quests_)
        .field("__complete_quests", &P::complete_quests)
        .field("area_id", &P::area_id)
        .method("isPlayer", &P::isPlayer)
        .method("canSave", &P::canSave)
        .method("collectItem", &P::collectItem)
        .method("addedToArea", &P::addedToArea)
        .method("__addQuest", &P::addQuest_)
        .method("addQuest", &P::addQuest)
        .method("remQuest", &P::remQuest)
        .method("completeQuest", &P::completeQuest)
        .method("setCompleteQuest", &P::setCompleteQuest)
        .method("remCompleteQuest", &P::remCompleteQuest)
        .method("hasQuest", &P::hasQuest)
        .method("getQuest", &P::getQuest)
        .method("questComplete", &P::questComplete)
        .method("getQuests", &P::getQuests)
        .method("getCompleteQuests", &P::getCompleteQuests);
}

}  // namespace world
