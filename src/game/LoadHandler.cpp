/*
 * Each step of the base throws the shared ABSTRACT error, so a subclass must override every step
 * that a load reaches. The steps are still bound by name, which lets scripts call them on
 * whichever handler they are given.
 */
#include "game/LoadHandler.h"

#include "quonda/adv/AdvApp.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/state/GameState.h"

namespace game {

void LoadHandler::loadState(const rt::Ref<world::GameState>&) {
    rt::throwError(quonda::adv::AdvApp::ABSTRACT);
}

void LoadHandler::generateState(const rt::Ref<world::GameState>&) {
    rt::throwError(quonda::adv::AdvApp::ABSTRACT);
}

void LoadHandler::setPlayers(const rt::Dynamic&, const rt::Ref<world::GameState>&, const rt::Dynamic&) {
    rt::throwError(quonda::adv::AdvApp::ABSTRACT);
}

void LoadHandler::cancelLoad() {
    rt::throwError(quonda::adv::AdvApp::ABSTRACT);
}

void LoadHandler::reflect(rt::ClassBuilder<LoadHandler>& c) {
    // These are pointers to virtual methods, so a call by name on a subclass object runs its
    // override.
    c.name("LoadHandler")
        .noCtor()
        .method("loadState", &LoadHandler::loadState)
        .method("generateState", &LoadHandler::generateState)
        .method("setPlayers", &LoadHandler::setPlayers)
        .method("cancelLoad", &LoadHandler::cancelLoad);
}

}  // namespace game
