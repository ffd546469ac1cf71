/*
 * Answers a window's questions about size, bounds, parent and controls on behalf of the whole
 * application window. Size and parent come from the application singleton, looked up anew in each
 * call through one helper. The controls reference is the sole state declared here, and it decides
 * whose input getControls hands out.
 */
#include "quonda/adv/FullContainer.h"

#include "quonda/app/Application.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::adv {

using app::Application;

namespace {

Application& stageApp() {
    rt::Ref<Application> app = Application::getInstance();
    // The local Ref ends with this return, so the reference does not keep the application alive:
    // use it within the call, never store it.
    return *rt::checkNotNull(app.get());
}

}  // namespace

FullContainer::FullContainer(rt::Ref<controls::IControls> controls_) : controls(std::move(controls_)) {}

void FullContainer::getRootBounds(display::Rectangle2D* bounds) {
    rt::checkNotNull(bounds);
    // Both axes run from -1 to -1 + 2 = 1 with 0 in the middle, whatever the window's size.
    bounds->x = -1.0;
    bounds->y = -1.0;
    bounds->width = 2.0;
    bounds->height = 2.0;
}

double FullContainer::getWidth() {
    return stageApp()._width;
}

double FullContainer::getHeight() {
    return stageApp()._height;
}

void FullContainer::addDisplay(const rt::Dynamic& display, int32_t, bool) {
    Application& app = stageApp();
    auto* object = display.as<display::DisplayObject>();
    // A null value and an object of another type both end here, before the root is touched.
    if (!object) rt::invalidCast();
    rt::checkNotNull(app.root.get())->addChild(object);
}

rt::Dynamic FullContainer::getControls() {
    // Controls given at construction win over the shared front.
    if (controls) return rt::Dynamic(controls);
    const rt::Ref<controls::ControlsHandler> hub = controls::ControlsHandler::instance();
    // Before the controls exist (an error while the data loads) the window has none.
    if (!hub) return rt::Dynamic();
    return rt::Dynamic(hub->get_adaptive());
}

void FullContainer::closeWindows(const rt::Dynamic& callback, bool) {
    // The callback runs before this returns, so the caller's state must be ready beforehand.
    if (!callback.isNull()) rt::call(callback, rt::Args());
}

void FullContainer::traverse(rt::Tracer& t) {
    t(controls);
}

void FullContainer::clearReferences() {
    // From here on getControls falls back to the shared front.
    controls = nullptr;
}

// Scripts can only make the form without controls. The defaults repeat those in the header and
// must change with them.
void FullContainer::reflect(rt::ClassBuilder<FullContainer>& c) {
    c.name("com.brellwick.quonda.adv.FullContainer")
        .implements<ui::Container>()
        .ctor<>()
        .method("getRootBounds", &FullContainer::getRootBounds)
        .method("getWidth", &FullContainer::getWidth)
        .method("getHeight", &FullContainer::getHeight)
        .method("addDisplay", &FullContainer::addDisplay, {rt::Dynamic(0), rt::Dynamic(false)})
        .method("getControls", &FullContainer::getControls)
        .method("closeWindows", &FullContainer::closeWindows, {rt::Dynamic(), rt::Dynamic(false)});
}

}  // namespace quonda::adv
