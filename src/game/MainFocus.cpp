// The game root's hooks of the application base: focus, the mute action, the variables of
// event scripts and of the developer console, the loading screen and the event handler.

#include "game/Main.h"
#include "game/MyEventHandler.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/common/Settings.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "ui/MenuScreen.h"
#include "ui/MyPreloader.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/state/GameState.h"

namespace game {

namespace {

// Whether no modal window holds the keyboard.
bool keyboardIsFree(const quonda::controls::ControlsHandler& hub) {
    return !hub.keyboard || hub.keyboard->priority == 0;
}

// Takes or gives back the pointer through the pointer adapter, which captures or releases
// the platform mouse and hides or shows its cursor when the state changes.
void lockPointer(bool locked) {
    const rt::Ref<quonda::ui::TouchAdapter> touch = quonda::ui::TouchAdapter::instance();
    if (!touch) return;
    if (locked)
        touch->lock();
    else
        touch->unlock();
}

// The single local player of the running game, or null.
rt::Dynamic soleLocalPlayer() {
    auto* running = Main::state.as<world::GameState>();
    if (!running || !running->localPlayers || running->localPlayers->length() != 1) return rt::Dynamic();
    return running->localPlayers->items[0];
}

}  // namespace

void Main::gain_focus() {
    const rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
    if (!hub) return;
    if (keyboardIsFree(*hub)) lockPointer(true);
    AdvApp::gain_focus();
}

void Main::lose_focus() {
    const rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
    if (!hub) return;
    if (keyboardIsFree(*hub)) lockPointer(false);
    AdvApp::lose_focus();
}

void Main::keyUp(const rt::Dynamic& event) {
    // By name: a script may send any event object on the key hub.
    if (rt::toText(rt::readMember(event, "object", true)).view() != "mute") return;
    if (!screen.as<ui::MenuScreen>() && state.isNull()) return;
    quonda::sound::SoundManager::toggleMute();
    if (settings) settings->flush();
    auto e = rt::make<quonda::event::Event>(rt::String("mute"));
    dispatchEvent(e.get());
    const bool muted = quonda::sound::SoundManager::isMuted();
    notice(rt::Dynamic(getFullContainer()), rt::String("common"), rt::String(muted ? "muted" : "unmuted"), 30);
}

rt::Ref<rt::StringMap> Main::updateVars(const rt::Ref<rt::StringMap>& vars) {
    if (vars) vars->set(rt::String("state"), state);
    return vars;
}

rt::Ref<rt::StringMap> Main::createVariables() {
    return updateVars(quonda::eventscript::EventHandler::createVariables());
}

void Main::updateDevConsole() {
    rt::Ref<quonda::console::DeveloperConsole>& console = quonda::console::DeveloperConsole::instance();
    if (!console || !console->vars) return;
    const rt::Ref<rt::StringMap> vars = console->vars;
    vars->set(rt::String("container"), getRootContainer());
    const rt::Dynamic player = soleLocalPlayer();
    vars->set(rt::String("player"), player);
    auto* object = player.as<world::BaseObject>();
    vars->set(rt::String("area"), object && object->area ? rt::Dynamic(object->area) : rt::Dynamic());
    updateVars(vars);
}

void Main::reopenDevConsole() {
    toggleConsole();
}

void Main::createPreloader() {
    setScreen(rt::Dynamic(rt::make<ui::MyPreloader>()));
}

rt::Ref<quonda::eventscript::EventHandler> Main::createHandler(const rt::Dynamic& container, const rt::Dynamic& nodes,
                                                               const rt::Dynamic& thisValue,
                                                               const rt::Dynamic& onComplete,
                                                               const rt::Ref<rt::StringMap>& vars) {
    // The game's handler knows the game's nodes.
    return rt::make<MyEventHandler>(container, nodes, thisValue, onComplete, vars);
}

}  // namespace game
