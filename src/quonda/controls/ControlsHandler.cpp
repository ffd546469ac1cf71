#include "quonda/controls/ControlsHandler.h"

#include "quonda/controls/ControlSettings.h"
#include "runtime/ClassBuilder.h"

namespace quonda::controls {

rt::Ref<ControlsHandler>& ControlsHandler::instance() {
    static rt::Ref<ControlsHandler>& hub = *new rt::Ref<ControlsHandler>();
    return hub;
}

ControlsHandler::ControlsHandler(rt::Ref<common::Settings> s)
    : settings(std::move(s)), keyboardMapping(rt::make<common::mutable_::Mutable>()) {
    updateSettings();
    keyboard = rt::make<Controls>(keyboardMapping);
    instance() = rt::Ref<ControlsHandler>(this);
}

rt::Ref<Controls> ControlsHandler::get_adaptive() {
    if (!adaptive_) adaptive_ = rt::make<Controls>(keyboardMapping);
    return adaptive_;
}

void ControlsHandler::releaseAll() {
    if (keyboard) keyboard->releaseAll();
    if (adaptive_) adaptive_->releaseAll();
}

void ControlsHandler::updateSettings() {
    keyboardMapping->set(rt::Dynamic(rt::make<ControlSettings>()));
}

void ControlsHandler::reflect(rt::ClassBuilder<ControlsHandler>& c) {
    c.name("com.brellwick.quonda.controls.ControlsHandler")
        .ctor<rt::Ref<common::Settings>>({rt::Dynamic()})
        .staticProperty(
            "instance", +[] { return instance(); }, +[](rt::Ref<ControlsHandler> h) { instance() = std::move(h); })
        .field("settings", &ControlsHandler::settings)
        .field("keyboardMapping", &ControlsHandler::keyboardMapping)
        .field("keyboard", &ControlsHandler::keyboard)
        .method("get_adaptive", &ControlsHandler::get_adaptive)
        .method("releaseAll", &ControlsHandler::releaseAll)
        .method("updateSettings", &ControlsHandler::updateSettings);
}

}  // namespace quonda::controls
