#pragma once

#include "world/objects/Character.h"

namespace world {

class CharacterInfo;
class Quest;
class QuestInfo;

// A character that a player controls. It keeps the player's running quests, the ids of
// the quests it completed and the position of its area in the game state; the game state
// saves it in its own list, never among its area's objects.
class Player : public Character {
    RT_CLASS(Player)
public:
    static constexpr const char* COLLECT_ITEM = "collect_item";
    static constexpr const char* ADD_QUEST = "add_quest";
    static constexpr const char* COMPLETE_QUEST = "complete_quest";
    static constexpr const char* REM_QUEST = "rem_quest";
    // The event object of "collect_item": a copy of the last collected item.
    static rt::Dynamic& tmp;

    rt::Ref<rt::ArrayObj> quests_;
    rt::Ref<rt::StringMap> complete_quests;
    int32_t area_id = -1;

    // Out of line: the definition and game classes are only declared here.
    Player();
    Player(rt::Ref<CharacterInfo> info, rt::Ref<GameState> state);

    bool isPlayer() override { return true; }
    bool canSave() override { return false; }
    bool collectItem(const rt::Dynamic& item) override;
    void addedToArea(const rt::Ref<Area>& a) override;

    // ---- quests ----
    void addQuest_(const rt::Ref<QuestInfo>& info);
    void addQuest(const rt::String& id);
    bool remQuest(const rt::Ref<Quest>& quest);
    void completeQuest(const rt::Ref<Quest>& quest);
    void setCompleteQuest(const rt::Ref<QuestInfo>& info);
    void remCompleteQuest(const rt::String& id);
    bool hasQuest(const rt::String& id);
    rt::Ref<Quest> getQuest(const rt::String& id);
    bool questComplete(const rt::String& id) const;
    rt::Dynamic getQuests();
    rt::Dynamic getCompleteQuests();
    // Records the id as completed and announces it with "complete_quest"; false when it
    // was completed already.
    bool recordComplete(const rt::Ref<QuestInfo>& info);
    // Takes the quest out of the running list, announcing it and running "removeQuest".
    bool takeQuest(const rt::Ref<Quest>& quest);
    // Whether the player's record has room for one more quest id among its running and
    // completed ones (QUEST_RECORD_BYTES); when not, one line says so, once until a
    // quest fits again.
    bool roomForQuest(const rt::String& id);

    // The bytes the quest lists may take in the player's record, whose body holds at most
    // 65,535: half of it, so that a hero given thousands of quests stays saveable with
    // room left for its storage, bag and cursor item.
    static constexpr size_t QUEST_RECORD_BYTES = 32768;

    // ---- the player record ----
    void write(quonda::common::BytesOutput* out) override;
    void read(quonda::common::BytesInput* input, int32_t version) override;

private:
    // Set once a quest was refused for want of room, so that a flood of them says so once.
    bool questsFull = false;
};

}  // namespace world
