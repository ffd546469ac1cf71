/*
 * Turns a press heard straight from the touch adapter into clicks, either one on release or a
 * series while held. init attaches the three pointer listeners when mouse is set, and destroy
 * detaches them. down stores the pointer id in touch, and the rest hangs on that field: up answers
 * that id alone, move freezes the hover while it is set, and enter_frame counts down to the next
 * repeat. release_ ends a hold, whether it is reached from up, destroy or enter_frame.
 */
#include "quonda/ui/StaticButton.h"

#include "quonda/app/Application.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

StaticButton::StaticButton(const rt::Ref<controls::IControls>& controls_, double x, double y, double width,
                           double height, const rt::Dynamic& ui, const rt::Ref<common::mutable_::Mutable>& text)
    : Button(x, y, width, height, ui, text, rt::Dynamic()) {
    controls = controls_;
    // With no hub or no controls, mouse stays false and init adds no pointer listeners.
    if (rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance(); hub && controls)
        mouse = controls.get() == hub->keyboard.get() || controls.get() == hub->get_adaptive().get();
}

int32_t StaticButton::getPriority() {
    if (max_priority) return TOP_PRIORITY;
    return rt::checkNotNull(controls.get())->currentPriority();
}

void StaticButton::init(event::Event* e) {
    rt::Ref<StaticButton> keep(this);
    Button::init(e);
    if (!mouse) return;
    // Read once for all three listeners, so max_priority has to be set before init to count here;
    // p is then 1001.
    const int32_t p = getPriority() + 1;
    if (rt::Ref<TouchAdapter> adapter = TouchAdapter::instance()) {
        adapter->addEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &StaticButton::down), p);
        adapter->addEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &StaticButton::up), p);
        adapter->addEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &StaticButton::move), p);
    }
}

void StaticButton::destroy(event::Event* e) {
    rt::Ref<StaticButton> keep(this);
    Button::destroy(e);
    if (mouse) {
        if (rt::Ref<TouchAdapter> adapter = TouchAdapter::instance()) {
            // Each removal binds the method anew, so it relies on two bindings of the same object
            // and method comparing equal.
            adapter->removeEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &StaticButton::down));
            adapter->removeEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &StaticButton::up));
            adapter->removeEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &StaticButton::move));
        }
    }
    // Every hold ends here, whichever mouse button began it: a hold left running would keep
    // its frame listener and its pressed look after the button left the stage.
    if (touch != NO_TOUCH) release_(nullptr);
}

void StaticButton::modal(const rt::Dynamic& e) {
    if (auto* ev = e.as<event::Event>()) ev->cancel();
}

void StaticButton::down(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(e);
    // A press that misses the button, or finds it hidden or fully transparent, returns before the
    // cancel and stays available to other listeners.
    if (!te || !visible || !(get_alpha() > 0) || !containsPoint(te->stageX, te->stageY)) return;
    rt::Ref<StaticButton> keep(this);
    if (rt::Ref<TouchAdapter> adapter = TouchAdapter::instance()) {
        // Brings the hover up to date at the adapter's mouse position. This has to come before
        // touch is set, because move ignores the position during a hold.
        auto m = rt::make<event::TEvent>(rt::String(TouchAdapter::MOVE), 0, adapter->mouseX, adapter->mouseY,
                                         adapter->getModifiers());
        adapter->dispatchEvent(m.get());
    }
    e->cancel();
    rt::Ref<Application> app = Application::getInstance();
    // Drops the frame listener of an earlier hold, so a second press does not add another beside
    // it.
    if (app) app->removeEventListener(rt::String("enterFrame"), rt::bindMethod(this, &StaticButton::enter_frame));
    touch = te->id;
    priority = getPriority();
    if (autoRepeat) {
        // A negative pointer id marks the alternate click. alt remembers it for the repeats, since
        // ALTERNATE is shared and another button may change it meanwhile.
        ClickableHandler::ALTERNATE = alt = te->id < 0;
        onClick();
        // If each frame event carries 1, the clicks come at the press, then after 20 frames, then
        // at 26, 32 and so on.
        clickCt = FIRST_REPEAT;
        if (app) app->addEventListener(rt::String("enterFrame"), rt::bindMethod(this, &StaticButton::enter_frame));
    }
    onPress(true);
    if (!onPressFunc.isNull()) rt::call(onPressFunc, {});
}

void StaticButton::release_(event::Event* e) {
    rt::Ref<StaticButton> keep(this);
    touchRelease();
    // Cleared before the callbacks run, so a destroy called from one of them finds no hold and
    // does not release again.
    touch = NO_TOUCH;
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String("enterFrame"), rt::bindMethod(this, &StaticButton::enter_frame));
    onRelease(true);
    if (!onReleaseFunc.isNull()) rt::call(onReleaseFunc, {e ? rt::Dynamic(rt::Ref<event::Event>(e)) : rt::Dynamic()});
}

void StaticButton::up(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(e);
    if (!te || touch == NO_TOUCH || te->id != touch) return;
    rt::Ref<StaticButton> keep(this);
    e->cancel();
    release_(e);
    // A repeating button has already clicked in down, so its release adds no click.
    if (!autoRepeat) {
        ClickableHandler::ALTERNATE = alt = te->id < 0;
        onClick();
        if (!ClickableHandler::globalOnSelect.isNull()) rt::call(ClickableHandler::globalOnSelect, {});
    }
}

void StaticButton::move(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(e);
    if (!te) return;
    rt::Ref<StaticButton> keep(this);
    if (touch != NO_TOUCH) {
        e->cancel();
        return;
    }
    const bool over = containsPoint(te->stageX, te->stageY);
    if (over != mouseOver) {
        mouseOver = over;
        onHover(over, true);
        if (!ClickableHandler::globalOnMove.isNull()) rt::call(ClickableHandler::globalOnMove, {});
    } else {
        // Runs when the hover has not changed, and sets the two pictures again in case their
        // visibility was altered elsewhere.
        if (bg) bg->set_visible(!over);
        if (hover) hover->set_visible(over);
    }
}

void StaticButton::enter_frame(event::Event* e) {
    rt::Ref<StaticButton> keep(this);
    // A window opened or closed above the button since the press. Compared through
    // getPriority, so that a button at the top priority keeps repeating.
    if (!controls || getPriority() != priority) {
        // Ends the hold without a click. Null controls end it too, and are tested first because
        // getPriority requires them.
        release_(nullptr);
        return;
    }
    auto* fe = dynamic_cast<event::FloatEvent*>(e);
    if (fe) clickCt -= fe->value;
    if (clickCt <= 0 && touch != NO_TOUCH && stage) {
        ClickableHandler::ALTERNATE = alt;
        // Calls the function directly, not through onClick. A disabled button keeps counting down
        // in silence and clicks again once enabled.
        if (isEnabled() && !onClickFunc.isNull()) rt::call(onClickFunc, {});
        // Set, not added to, so one long frame gives one click: a count of 6 less 30 is -24, which
        // clicks once and returns to 6.
        clickCt = REPEAT;
    }
}

void StaticButton::reflect(rt::ClassBuilder<StaticButton>& c) {
    using B = StaticButton;
    c.name("com.brellwick.quonda.ui.StaticButton")
        .parent<Button>()
        .ctor<rt::Ref<controls::IControls>, double, double, double, double, rt::Dynamic,
              rt::Ref<common::mutable_::Mutable>>()
        .field("controls", &B::controls)
        .field("mouse", &B::mouse)
        .field("max_priority", &B::max_priority)
        .field("autoRepeat", &B::autoRepeat)
        .field("mouseOver", &B::mouseOver)
        .field("touch", &B::touch)
        .field("clickCt", &B::clickCt)
        .field("priority", &B::priority)
        .field("alt", &B::alt)
        .functionField("onPressFunc", &B::onPressFunc)
        .functionField("onReleaseFunc", &B::onReleaseFunc)
        .method("getPriority", &B::getPriority)
        .method("init", &B::init)
        .method("destroy", &B::destroy)
        .method("enter_frame", &B::enter_frame)
        .method("touchRelease", &B::touchRelease)
        .method("modal", &B::modal)
        .method("down", &B::down)
        .method("__release", &B::release_)
        .method("up", &B::up)
        .method("move", &B::move);
}

}  // namespace quonda::ui
