#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace world {

class GameState;
class Player;
class QuestInfo;

// A completion whose quest event has not ended yet: the game state keeps it, and saves it,
// so that a game loaded in the middle of that event plays it again.
class CompleteQuest : public rt::RefObj {
    RT_CLASS(CompleteQuest)
public:
    rt::Ref<QuestInfo> quest;
    rt::Ref<Player> player;  // null for records of old saves or of players that are gone

    CompleteQuest(rt::Ref<QuestInfo> quest, rt::Ref<Player> player);
    ~CompleteQuest() override;

    // Replays the completion for a local player (or the local host of a global quest).
    bool fire(const rt::Ref<GameState>& state);
    // The quest id, then the player's position in the state's players (-1 for none).
    void write(quonda::common::BytesOutput* out, const rt::Ref<GameState>& state);
    // The rest of a record whose id the caller has read and looked up.
    static rt::Ref<CompleteQuest> read(quonda::common::BytesInput* in, int32_t version, const rt::Ref<QuestInfo>& quest,
                                       const rt::Ref<GameState>& state);
};

}  // namespace world
