/*
 * Runs a screen change as a chain of tweens: the constructor starts darkening, its end callback
 * calls hold, which runs func and waits, and the next callbacks lead through fadeIn to clear. The
 * darkness values are multipliers, so 0 is black and 1 is the normal picture. advanceTracks sends
 * the tweens to the display parent, and destroy sets the darkened container back to 1.
 * onEmptySelect leaves the chain early; runFunc sees to it that func runs at most once on either
 * way.
 */
#include "quonda/adv/DarkenFade.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/app/Application.h"
#include "quonda/common/Utils.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/lerp/keyframe/DarkenKeyframe.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "script/Error.h"

namespace quonda::adv {

using app::Application;
using eventscript::EventHandler;
using lerp::keyframe::DarkenKeyframe;

DarkenFade::DarkenFade(const rt::Ref<ui::Container>& parent, const rt::Dynamic& f,
                       const rt::Ref<display::DisplayObjectContainer>& container, double darkenFrames,
                       double holdFrames, double fadeFrames, bool cancel)
    : Transition(parent), func(f) {
    rt::checkNotNull(container.get());
    lerp(rt::make<DarkenKeyframe>(0.0), darkenFrames,
         rt::CapturingFunction::make(
             {rt::Dynamic(this)},
             [holdFrames, fadeFrames](const std::vector<rt::Dynamic>& held, rt::Args) {
                 if (auto* self = held[0].as<DarkenFade>()) self->hold(holdFrames, fadeFrames);
                 return rt::Dynamic();
             },
             -1));
    canCancel = cancel;
    // A reference of its own, so destroy can restore the colours without asking for the display
    // parent.
    parent_ = container;
    container->addChild(this);
}

void DarkenFade::runFunc() {
    if (func.isNull()) return;
    // Emptied before the call, so a function that itself triggers hold or onEmptySelect cannot
    // start it a second time.
    const rt::Dynamic f = func;
    func = rt::Dynamic();
    // A failing change (a title screen that cannot be built) is reported; the screen must
    // still come back from black.
    try {
        rt::call(f, rt::Args());
    } catch (const rt::ScriptException& e) {
        common::Utils::printExceptionTrace(e.value());
    } catch (const script::Error&) {
        common::Utils::printExceptionTrace(EventHandler::caughtError());
    }
}

void DarkenFade::hold(double holdFrames, double fadeFrames) {
    rt::Ref<DarkenFade> keep(this);
    runFunc();
    // The start of the next tweens; the container is black already.
    DarkenKeyframe::setDarkness(this, 0);
    if (holdFrames == 0) {
        fadeIn(fadeFrames);
        return;
    }
    // A tween from black to black serves as the timer and keeps the container dark meanwhile.
    lerp(rt::make<DarkenKeyframe>(0.0), holdFrames,
         rt::CapturingFunction::make(
             {rt::Dynamic(this)},
             [fadeFrames](const std::vector<rt::Dynamic>& held, rt::Args) {
                 if (auto* self = held[0].as<DarkenFade>()) self->fadeIn(fadeFrames);
                 return rt::Dynamic();
             },
             -1));
}

void DarkenFade::fadeIn(double frames) {
    lerp(rt::make<DarkenKeyframe>(1.0), frames,
         rt::CapturingFunction::make(
             {rt::Dynamic(this)},
             [](const std::vector<rt::Dynamic>& held, rt::Args) {
                 if (auto* self = held[0].as<DarkenFade>()) self->clear();
                 return rt::Dynamic();
             },
             -1));
}

void DarkenFade::destroy(event::Event* e) {
    Transition::destroy(e);
    // Needed when the fade is cut short: closed at a multiplier of 0.4, the container would
    // otherwise stay at 0.4.
    if (parent_) DarkenKeyframe::setDarkness(parent_.get(), 1);
}

void DarkenFade::advanceTracks(double dt) {
    if (parent && tracks) {
        // Held locally because a tween's end callback may start the next tween or close the fade;
        // tracks is read afresh below for the same reason.
        rt::Ref<lerp::LerpTracks> t = tracks;
        t->advanceFrame(rt::Dynamic(static_cast<rt::RefObj*>(parent.get())), dt);
    }
    if (tracks && tracks->isEmpty()) tracks = nullptr;
}

void DarkenFade::onEmptySelect() {
    if (!canCancel || !parent) return;
    rt::Ref<DarkenFade> keep(this);
    runFunc();
    // The function may already have taken the fade off the stage; then there is nothing left to
    // close.
    if (stage) doClose();
}

// With frames 30 the screen darkens for 30, changes without a hold and brightens for 30. A null
// result means no fade was made. In the immediate case an exception from func reaches the caller,
// while runFunc would report it.
rt::Ref<DarkenFade> DarkenFade::screen(const rt::Dynamic& func, double frames) {
    rt::Ref<Application> app = Application::getInstance();
    // Without an application (tools) there is nothing to fade: the change happens at once.
    if (!app || !app->root) {
        if (!func.isNull()) rt::call(func, rt::Args());
        return nullptr;
    }
    // The fade hears the whole window's controls; without an input hub the change still
    // waits for the dark moment, only there is no picture to darken.
    if (!controls::ControlsHandler::instance()) {
        if (!func.isNull()) AdvApp::invokeLater(func, frames, true);
        return nullptr;
    }
    return rt::make<DarkenFade>(rt::Ref<ui::Container>(AdvApp::getFullContainer().get()), func, app->root, frames, 0.0,
                                frames, true);
}

void DarkenFade::reflect(rt::ClassBuilder<DarkenFade>& c) {
    using D = DarkenFade;
    c.name("com.brellwick.quonda.adv.DarkenFade")
        .parent<transition::Transition>()
        .ctor<rt::Ref<ui::Container>, rt::Dynamic, rt::Ref<display::DisplayObjectContainer>, double, double, double,
              bool>()
        .functionField("func", &D::func)
        .field("__parent", &D::parent_)
        .field("canCancel", &D::canCancel)
        .method("hold", &D::hold)
        .method("fadeIn", &D::fadeIn)
        .method("destroy", &D::destroy)
        .method("getPriority", &D::getPriority)
        .method("incPriority", &D::incPriority)
        .method("decPriority", &D::decPriority)
        .method("onEmptySelect", &D::onEmptySelect)
        .method("advanceTracks", &D::advanceTracks)
        .staticMethod("screen", &D::screen);
}

}  // namespace quonda::adv
