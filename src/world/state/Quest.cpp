/*
 * Drives a quest from its unmet requirements to its completion. The constructor hangs
 * checkComplete on one Mutable per requirement, so an update of one check re-evaluates the whole
 * quest; once that passes, control runs through onComplete and fireComplete to endEvent. Between
 * the last two the completion record stays in the state's completeQuests list, if there is one.
 * Scripts and events share the vars map, and checkComplete and endEvent find the player again
 * under its "object" entry.
 */
#include "world/state/Quest.h"

#include <vector>

#include "quonda/adv/AdvApp.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/state/CompleteQuest.h"
#include "world/state/GameState.h"
#include "world/objects/Player.h"
#include "world/state/QuestInfo.h"
#include "world/state/RefList.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::common::mutable_::Mutable;

Quest::Quest(rt::Ref<QuestInfo> info_, const rt::Dynamic& object) : info(std::move(info_)) {
    rt::checkNotNull(info.get());
    vars = quonda::eventscript::EventHandler::createVariables();
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<Quest>(this)));
    vars->set(rt::String("object"), object);
    vars->set(rt::String("player"), object);
    // An object that is not a BaseObject leaves "state" null instead of failing.
    auto* owner = object.as<BaseObject>();
    vars->set(rt::String("state"), rt::Dynamic(owner ? owner->state : nullptr));
    requirementCheck = rt::make<rt::ArrayObj>();
    const rt::Dynamic listener = rt::bindMethod(this, &Quest::checkComplete);
    // Without requirements there are no checks: requirementsMet is then true at once, but no
    // listener is attached to trigger checkComplete.
    const size_t n = info->requirements ? info->requirements->items.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        auto check = rt::make<Mutable>();
        check->set(rt::Dynamic(false));  // before the listener: construction checks nothing
        check->addEventListener(Mutable::UPDATED, listener);
        requirementCheck->items.emplace_back(check);
    }
}

Quest::~Quest() = default;

void Quest::runCode(const rt::String& name) {
    // The local reference keeps the element alive even if a script replaces the definition's xml
    // field.
    const rt::Ref<quonda::eventscript::IXml> xml = info->xml;
    if (!xml) return;
    // A quest's code is a mod's hook: one that fails is reported and the rest of the game
    // goes on without its effect, where a throw would break off what called it (the start
    // of a new game, a player's move to another area).
    for (const rt::Ref<platform::Xml>& e : XmlRead::children(*xml, name.str().c_str()))
        quonda::eventscript::EventHandler::executeOrReport(e, rt::String(), vars, nullptr);
}

bool Quest::requirementsMet() {
    // Walks a copy, so a change to the list during the loop cannot invalidate it. A null value or
    // an entry that is not a Mutable counts as unmet: true, null gives false, while an empty list
    // gives true.
    for (const rt::Dynamic& c : std::vector<rt::Dynamic>(requirementCheck->items)) {
        auto* check = c.as<Mutable>();
        const rt::Dynamic v = check ? check->get() : rt::Dynamic();
        if (v.isNull() || !rt::toBool(v)) return false;
    }
    return true;
}

// The event is ignored, since all checks are read afresh. A call that returns early leaves nothing
// pending: if the last check turns true while the player has no area or screen, completion waits
// for another call.
void Quest::checkComplete(const rt::Dynamic&) {
    rt::Ref<Player> player(vars->get(rt::String("object")).as<Player>());
    if (!player || !player->area) return;
    if (GameState::getScreenForPlayer(rt::Dynamic(player)).isNull()) return;
    if (!requirementsMet()) return;
    if (vars->exists(rt::String("canComplete"))) {
        const rt::Dynamic verdict = rt::call(vars->get(rt::String("canComplete")), rt::Args());
        // Only false vetoes: null, 0 and anything else let the completion go on.
        if (verdict.isBool() && !verdict.asBool()) return;
    }
    onComplete(player, rt::Dynamic());
}

bool Quest::takeFrom(Player* player, const rt::String& id) {
    return player && player->takeQuest(player->getQuest(id));
}

void Quest::onComplete(const rt::Ref<Player>& player, const rt::Dynamic& onEnd, bool check) {
    rt::checkNotNull(player.get());
    // A player who already completed this id only loses the running quest; no record is made, and
    // neither the rewards nor onEnd run.
    if (check && player->questComplete(info->id)) {
        takeFrom(player.get(), info->id);
        return;
    }
    auto record = rt::make<CompleteQuest>(info, player);
    fireComplete(player->state, true, record, onEnd);
}

void Quest::fireComplete(const rt::Ref<GameState>& state, bool runOnComplete, const rt::Ref<CompleteQuest>& record,
                         const rt::Dynamic& onEnd) {
    rt::checkNotNull(state.get());
    rt::checkNotNull(record.get());
    // Taking quests away or running scripts may drop the last outside reference to this quest;
    // this one, also captured by the callback below, keeps it alive until endEvent.
    const rt::Ref<Quest> keep(this);
    const rt::Ref<Player> completer = record->player;
    if (info->global && state->players) {
        // Copied because the calls in the loop may change the player list. The completer is
        // skipped, as its completion is carried by the record.
        for (const rt::Dynamic& p : std::vector<rt::Dynamic>(state->players->items)) {
            auto* other = p.as<Player>();
            if (!other || other == completer.get()) continue;
            takeFrom(other, info->id);
            other->recordComplete(info);
        }
    }
    const rt::Dynamic screen = GameState::getScreenForPlayer(rt::Dynamic(completer));
    if (!info->achievement.isNull()) state->setAchievement(screen, info->achievement, true);
    if (runOnComplete) runCode(rt::String("onComplete"));
    // A repeated call with the same record must not list it twice, because endEvent removes a
    // single entry.
    if (state->completeQuests && !RefList::contains(state->completeQuests.get(), record.get()))
        state->completeQuests->items.emplace_back(record);
    const rt::Dynamic done = rt::makeFunction([keep, record, state, onEnd](rt::Args) {
        keep->endEvent(record, state, onEnd);
        return rt::Dynamic();
    });
    const rt::Ref<quonda::eventscript::IXml> xml = info->xml;
    // With no "completeQuest" element there is no event to wait for, so the callback runs directly
    // and the record is still removed.
    if (!xml || XmlRead::childViews(*xml, "completeQuest").empty()) {
        rt::call(done, rt::Args());
        return;
    }
    quonda::adv::AdvApp::runEvent(screen, rt::String("completeQuest"), xml, rt::Dynamic(keep), done, vars,
                                  rt::String("fireComplete"), rt::Dynamic(runOnComplete));
}

void Quest::endEvent(const rt::Ref<CompleteQuest>& record, const rt::Ref<GameState>& state, const rt::Dynamic& onEnd) {
    rt::checkNotNull(state.get());
    // Removed before the state's event starts, so its handlers no longer find this record in the
    // list.
    RefList::remove(state->completeQuests.get(), record.get());
    const rt::Dynamic screen = GameState::getScreenForPlayer(vars->get(rt::String("object")));
    state->runEvent(screen, rt::String("completeQuest"), onEnd, rt::String("quest"), rt::Dynamic(rt::Ref<Quest>(this)));
}

void Quest::reflect(rt::ClassBuilder<Quest>& c) {
    c.name("world.Quest")
        .ctor<rt::Ref<QuestInfo>, rt::Dynamic>()
        .field("info", &Quest::info)
        .field("vars", &Quest::vars)
        .field("requirementCheck", &Quest::requirementCheck)
        .method("runCode", &Quest::runCode)
        .method("requirementsMet", &Quest::requirementsMet)
        .method("checkComplete", &Quest::checkComplete, {rt::Dynamic()})
        .method("onComplete", &Quest::onComplete, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(true)})
        .method("fireComplete", &Quest::fireComplete)
        .method("endEvent", &Quest::endEvent);
}

}  // namespace world
