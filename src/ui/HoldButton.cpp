/*
 * Runs a script on each application frame while the button is held. onPress registers enter_frame
 * with the application, and release, loss of hover or destruction removes it again through
 * stopHold. The script sees the button's vars and locals, with the frame event's value stored
 * under "frames".
 */
#include "ui/HoldButton.h"

#include "quonda/app/Application.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace ui {

HoldButton::HoldButton(double x, double y, double width, double height, const rt::Dynamic& ui_,
                       const rt::Ref<quonda::common::mutable_::Mutable>& text, rt::Dynamic onHold_,
                       rt::Ref<rt::StringMap> vars_, rt::Dynamic locals_)
    : Button(x, y, width, height, ui_, text, rt::Dynamic()) {
    onHold = std::move(onHold_);
    vars = std::move(vars_);
    locals = std::move(locals_);
}

void HoldButton::stopHold() {
    // Removal passes a newly bound method, so it depends on listeners being matched by object and
    // method.
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->removeEventListener(quonda::event::Event::enterFrameType(),
                                 rt::bindMethod(this, &HoldButton::enter_frame));
}

void HoldButton::destroy(quonda::event::Event* e) {
    rt::Ref<HoldButton> keep(this);
    LerpSprite::destroy(e);
    // The application holds the listener, so a button destroyed while pressed must withdraw it
    // here.
    stopHold();
}

void HoldButton::onHover(bool hovered, bool fromPointer) {
    rt::Ref<HoldButton> keep(this);
    Button::onHover(hovered, fromPointer);
    // Leaving the button ends the hold, and coming back does not resume it without a new press.
    if (!hovered) stopHold();
}

bool HoldButton::onClick() {
    // Does not run onClickFunc; onRelease does that.
    return true;
}

void HoldButton::onPress(bool fromPointer) {
    rt::Ref<HoldButton> keep(this);
    Button::onPress(fromPointer);
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    rt::checkNotNull(app.get());
    const rt::String type(quonda::event::Event::ENTER_FRAME);
    // Removing first keeps a second press without a release from running the script twice per
    // frame.
    app->removeEventListener(type, rt::bindMethod(this, &HoldButton::enter_frame));
    app->addEventListener(type, rt::bindMethod(this, &HoldButton::enter_frame));
}

void HoldButton::onRelease(bool fromPointer) {
    rt::Ref<HoldButton> keep(this);
    Button::onRelease(fromPointer);
    // A disabled button skips the click function but still ends its hold below.
    if (isEnabled() && !onClickFunc.isNull()) rt::call(onClickFunc, {});
    stopHold();
}

void HoldButton::enter_frame(quonda::event::Event* e) {
    if (onHold.isNull()) return;
    rt::Ref<HoldButton> keep(this);
    try {
        auto* fe = dynamic_cast<quonda::event::FloatEvent*>(e);
        // A frame event that carries no float counts as 0 frames. Null vars throw here, inside the
        // try, and are handled like a failing script.
        rt::checkNotNull(vars.get())->set(rt::String("frames"), rt::Dynamic(fe ? fe->value : 0.0));
        quonda::eventscript::EventHandler::interpretValue(onHold, vars, locals);
    } catch (...) {
        // The script is run again on the next frame even after failing, so only the first failure
        // is printed, not one per frame.
        if (firstFail) {
            firstFail = false;
            quonda::common::Utils::printExceptionTrace(quonda::eventscript::EventHandler::caughtError());
        }
    }
}

void HoldButton::reflect(rt::ClassBuilder<HoldButton>& c) {
    using B = HoldButton;
    c.name("ui.HoldButton")
        .parent<quonda::ui::Button>()
        .ctor<double, double, double, double, rt::Dynamic, rt::Ref<quonda::common::mutable_::Mutable>, rt::Dynamic,
              rt::Ref<rt::StringMap>, rt::Dynamic>()
        .field("onHold", &B::onHold)
        .field("vars", &B::vars)
        .field("locals", &B::locals)
        .field("firstFail", &B::firstFail)
        .method("onHover", &B::onHover)
        .method("destroy", &B::destroy)
        .method("onClick", &B::onClick)
        .method("onPress", &B::onPress)
        .method("onRelease", &B::onRelease)
        .method("enter_frame", &B::enter_frame);
}

}  // namespace ui
