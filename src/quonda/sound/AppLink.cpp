/*
 * Turns the static calls of the sound code into calls on the running application. Each one looks
 * the application up anew, so no reference to an old one is kept between calls.
 */
#include "quonda/sound/AppLink.h"

#include "quonda/app/Application.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/sound/SoundHost.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::sound {

using app::Application;
using eventscript::EventHandler;

namespace {

// The running application and its game side, which is null unless it is a game application.
struct GameApp {
    // The order of the two fields matters: game is cast from app, and app's reference holds the
    // application while the plain pointer is in use.
    rt::Ref<Application> app = Application::getInstance();
    SoundHost* game = dynamic_cast<SoundHost*>(app.get());
};

}  // namespace

void AppLink::listenFrames(const rt::Dynamic& listener) {
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get())->addEventListener(rt::String("enterFrame"), listener);
}

void AppLink::leaveFrames(const rt::Dynamic& listener) {
    // Without an application there is nothing to leave, so teardown code may call this late.
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String("enterFrame"), listener);
}

rt::Dynamic AppLink::localState() {
    GameApp a;
    return a.game ? a.game->getLocalState() : rt::Dynamic();
}

rt::Ref<rt::StringMap> AppLink::createVariables() {
    GameApp a;
    rt::Ref<rt::StringMap> vars = a.game ? a.game->createVariables() : EventHandler::createVariables();
    // Callers write to the map straight away, so a null result becomes an empty map.
    return vars ? vars : rt::make<rt::StringMap>();
}

void AppLink::updateVars(const rt::Ref<rt::StringMap>& vars) {
    GameApp a;
    if (a.game) a.game->updateVars(vars);
}

rt::Dynamic AppLink::centerPos() {
    GameApp a;
    return a.game ? a.game->getCenterPos() : rt::Dynamic();
}

}  // namespace quonda::sound
