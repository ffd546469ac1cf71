#include "quonda/sound/AppLink.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/events/EventHandler.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::sound {

namespace {

rt::Ref<adv::AdvApp> gameApp() {
    rt::Ref<Application> app = Application::getInstance();
    return rt::Ref<adv::AdvApp>(dynamic_cast<adv::AdvApp*>(app.get()));
}

}  // namespace

void AppLink::listenFrames(const rt::Dynamic& listener) {
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get())->addEventListener(rt::String("enterFrame"), listener);
}

void AppLink::leaveFrames(const rt::Dynamic& listener) {
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String("enterFrame"), listener);
}

rt::Dynamic AppLink::localState() {
    rt::Ref<adv::AdvApp> app = gameApp();
    return app ? app->getLocalState() : rt::Dynamic();
}

rt::Ref<rt::StringMap> AppLink::createVariables() {
    rt::Ref<adv::AdvApp> app = gameApp();
    rt::Ref<rt::StringMap> vars = app ? app->createVariables() : EventHandler::createVariables();
    return vars ? vars : rt::make<rt::StringMap>();
}

void AppLink::updateVars(const rt::Ref<rt::StringMap>& vars) {
    if (rt::Ref<adv::AdvApp> app = gameApp()) app->updateVars(vars);
}

rt::Dynamic AppLink::centerPos() {
    rt::Ref<adv::AdvApp> app = gameApp();
    return app ? app->getCenterPos() : rt::Dynamic();
}

}  // namespace quonda::sound
