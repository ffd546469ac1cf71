/*
 * Records that a quest was completed for a player, so that its completion can be fired later and
 * the record can be saved. fire chooses whom to complete it for, while write and read turn the
 * player into a position in the state's player list and back. That position is meaningful only if
 * the list has the same order on reading as on writing.
 */
#include "world/state/CompleteQuest.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/UTFUtils.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"
#include "world/state/Quest.h"
#include "world/state/QuestInfo.h"
#include "world/state/RefList.h"

namespace world {

namespace {

// From this save version on, a record carries its player's position.
constexpr int32_t kCompletePlayer = 11;

}  // namespace

CompleteQuest::CompleteQuest(rt::Ref<QuestInfo> q, rt::Ref<Player> p) : quest(std::move(q)), player(std::move(p)) {}

CompleteQuest::~CompleteQuest() = default;

// Returns true when the completion was fired and false when neither case below applies.
bool CompleteQuest::fire(const rt::Ref<GameState>& state) {
    rt::checkNotNull(state.get());
    rt::checkNotNull(quest.get());
    const rt::Ref<CompleteQuest> self(this);
    if (player && RefList::contains(state->localPlayers.get(), player.get())) {
        // The quest object is temporary, made just to run the completion with this record passed
        // along.
        rt::make<Quest>(quest, rt::Dynamic(player))->fireComplete(state, false, self, rt::Dynamic());
        return true;
    }
    // For a global quest the host stands in, provided the recorded player is not a remote one and
    // the host itself is local.
    if (quest->global && !RefList::contains(state->remotePlayers.get(), player.get()) && state->host &&
        RefList::contains(state->localPlayers.get(), state->host.get())) {
        rt::make<Quest>(quest, rt::Dynamic(state->host))->fireComplete(state, false, self, rt::Dynamic());
        return true;
    }
    return false;
}

void CompleteQuest::write(quonda::common::BytesOutput* out, const rt::Ref<GameState>& state) {
    rt::checkNotNull(out);
    quonda::common::UTFUtils::writeUTF(out, quest ? quest->id : rt::String());
    // The position is stored as one signed byte: 5 stays 5, but 200 would come back as -56.
    const int32_t at = state ? RefList::indexOf(state->players.get(), player.get()) : -1;
    // A position beyond an Int8 names no player on reading: write -1 for it.
    out->writeByte(at < 128 ? at : -1);
}

// The quest id that write puts first is not read here; the caller must have consumed it to find
// the quest it passes in.
rt::Ref<CompleteQuest> CompleteQuest::read(quonda::common::BytesInput* in, int32_t version,
                                           const rt::Ref<QuestInfo>& quest, const rt::Ref<GameState>& state) {
    rt::Ref<Player> who;
    // Older records have no such byte, so reading one would shift everything after it; their
    // player stays null.
    if (version >= kCompletePlayer) {
        // The byte is taken even without a state, which keeps the stream aligned. The casts
        // restore the sign: 255 becomes -1, meaning no player.
        const int32_t at = int32_t(int8_t(uint8_t(rt::checkNotNull(in)->readByte())));
        if (state && state->players && at >= 0 && at < state->players->length())
            who = rt::Ref<Player>(state->players->items[size_t(at)].as<Player>());
    }
    return rt::make<CompleteQuest>(quest, who);
}

void CompleteQuest::reflect(rt::ClassBuilder<CompleteQuest>& c) {
    c.name("world.CompleteQuest")
        .ctor<rt::Ref<QuestInfo>, rt::Ref<Player>>()
        .field("quest", &CompleteQuest::quest)
        .field("player", &CompleteQuest::player)
        .method("fire", &CompleteQuest::fire)
        .method("write", &CompleteQuest::write)
        .staticMethod("read", &CompleteQuest::read);
}

}  // namespace world
