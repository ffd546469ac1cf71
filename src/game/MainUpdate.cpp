// The game's update of what belongs to no single area (lights, the water clock, poses of
// animated models, deferred callbacks), and small members over the controls and the stores.

#include "game/Main.h"
#include "platform/MainThread.h"
#include "quonda/achievement/Achievements.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/GenThread.h"
#include "render/AreaRenderer.h"
#include "render/LightManager.h"
#include "runtime/Builtin.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace game {

using quonda::voxels::animation::AnimationData;
using quonda::voxels::animation::AnimationHandler;

namespace {

// The action codes of "rotate_left" and "rotate_right", the shift and ctrl of a pad.
constexpr int32_t kRotateLeftCode = 28;
constexpr int32_t kRotateRightCode = 30;

// By name: a script may hand in any object that answers getControls and isPressed.
rt::Dynamic tableOf(const rt::Dynamic& controls) {
    const rt::Dynamic observable = rt::callMethod(controls, "getControls", {});
    return observable.isNull() ? rt::Dynamic() : rt::callMethod(observable, "get", {});
}

bool controlsPress(const rt::Dynamic& controls, int32_t code) {
    if (controls.isNull()) return false;
    const rt::Dynamic arg(code);
    // By name: a script may hand in any object that answers isPressed.
    const rt::Dynamic held = rt::callMethod(controls, "isPressed", rt::Args(&arg, 1));
    return held.isBool() && held.asBool();
}

}  // namespace

void Main::update(const rt::Dynamic& event) {
    QUONDA_MAIN_THREAD();
    if (auto* tick = event.as<quonda::event::FloatEvent>()) {
        if (tick->value > 0) {
            render::LightManager::advanceFrames(tick->value);
            render::AreaRenderer::waveFrame += tick->value;
        }
    }
    AnimationHandler::drainTraverse();
    AnimationData::runStepFuncs();
}

void Main::handleAnimated_(const rt::Dynamic& thread) {
    AnimationHandler::handleAnimated(rt::checkNotNull(thread.as<quonda::voxels::world::GenThread>()));
}

rt::Ref<rt::ArrayObj> Main::getGameScreens() {
    return game_screens;
}

bool Main::isKeyboard(const rt::Dynamic& controls) {
    const rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
    if (!hub || controls.isNull()) return false;
    const rt::Dynamic table = tableOf(controls);
    const rt::Dynamic keyboard = hub->keyboardMapping ? hub->keyboardMapping->get() : rt::Dynamic();
    return !table.isNull() && table.asObject() == keyboard.asObject();
}

bool Main::isShiftDown(const rt::Dynamic& controls) {
    return isKeyboard(controls) ? shiftDown : controlsPress(controls, kRotateLeftCode);
}

bool Main::isCtrlDown(const rt::Dynamic& controls) {
    return isKeyboard(controls) ? ctrlDown : controlsPress(controls, kRotateRightCode);
}

rt::Ref<Main> Main::getInstance() {
    rt::Ref<Application> app = Application::getInstance();
    if (!app) return nullptr;
    auto* root = dynamic_cast<Main*>(app.get());
    if (!root) rt::invalidCast();
    return rt::Ref<Main>(root);
}

void Main::resetAll() {
    if (settings) settings->clear();
    if (_saves) _saves->clear();
    saves = rt::make<rt::StringMap>();
    if (const rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance())
        hub->updateSettings();
    if (rt::Ref<quonda::achievement::Achievements> a = quonda::achievement::Achievements::instance())
        a->updateSettings();
}

}  // namespace game
