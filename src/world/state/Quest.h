#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace world {

class CompleteQuest;
class GameState;
class Player;
class QuestInfo;

// One quest of one player while it runs: its definition, the variables its scripts share
// and one observable check per requirement. When every check holds, the quest completes:
// it grants its achievement, runs its completion scripts and events and, for a global
// quest, completes it for the other players too.
class Quest : public rt::RefObj {
    RT_CLASS(Quest)
public:
    rt::Ref<QuestInfo> info;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<rt::ArrayObj> requirementCheck;  // Mutable values, one per requirement

    Quest(rt::Ref<QuestInfo> info, const rt::Dynamic& object);
    ~Quest() override;

    // Runs every child element of the definition named `name`, in document order.
    void runCode(const rt::String& name);
    bool requirementsMet();
    // Completes the quest when its player is in an area with a screen, every check holds
    // and the "canComplete" variable does not veto it.
    void checkComplete(const rt::Dynamic& event = rt::Dynamic());
    void onComplete(const rt::Ref<Player>& player, const rt::Dynamic& onEnd, bool check = true);
    void fireComplete(const rt::Ref<GameState>& state, bool runOnComplete, const rt::Ref<CompleteQuest>& record,
                      const rt::Dynamic& onEnd);
    void endEvent(const rt::Ref<CompleteQuest>& record, const rt::Ref<GameState>& state, const rt::Dynamic& onEnd);

    // Takes the player's running quest of this id away, announcing it; false when it had none.
    static bool takeFrom(Player* player, const rt::String& id);
};

}  // namespace world
