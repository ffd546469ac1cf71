/*
 * Plays a LerpSprite from the application's frame event and calls onClose once when it is done.
 * The sprite's arrival on stage runs init, which starts the frame listener; its removal, the end
 * of its tracks or a skip runs kill. first stays true until kill has done its work, which makes
 * later calls harmless.
 */
#include "quonda/transition/LerpModal.h"

#include "quonda/app/Application.h"
#include "quonda/controls/IControls.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/ui/ClickableHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::transition {

using app::Application;

LerpModal::LerpModal(rt::Ref<ui::Container> container_, rt::Ref<lerp::LerpSprite> sprite_, rt::Dynamic onClose_)
    : InvisibleTransition(std::move(container_)) {
    first = true;
    clickables->ignoreInput = rt::Dynamic(rt::String("cancel"));
    sprite = std::move(sprite_);
    // Checked here because follow quietly returns on a null sprite.
    rt::checkNotNull(sprite.get());
    follow(true);
    onClose = std::move(onClose_);
    // A sprite already on stage will send no added event, so init is called directly.
    if (sprite->stage) init(nullptr);
}

void LerpModal::follow(bool on) {
    rt::Ref<lerp::LerpSprite> s = sprite;
    if (!s) return;
    const rt::Dynamic added = rt::bindMethod(this, &LerpModal::init);
    const rt::Dynamic removed = rt::bindMethod(this, &LerpModal::kill);
    if (on) {
        s->addEventListener(event::Event::addedToStageType(), added);
        s->addEventListener(event::Event::removedFromStageType(), removed);
    } else {
        s->removeEventListener(event::Event::addedToStageType(), added);
        s->removeEventListener(event::Event::removedFromStageType(), removed);
    }
}

void LerpModal::init(event::Event* e) {
    rt::Ref<LerpModal> keep(this);
    InvisibleTransition::init(e);
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get())->addEventListener(event::Event::enterFrameType(),
                                                  rt::bindMethod(this, &LerpModal::enter_frame));
    // Read after the base init, so any change that makes to the counter is included.
    priority = rt::checkNotNull(controls.get())->currentPriority();
}

void LerpModal::destroy(event::Event* e) {
    rt::Ref<LerpModal> keep(this);
    InvisibleTransition::destroy(e);
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(event::Event::enterFrameType(), rt::bindMethod(this, &LerpModal::enter_frame));
    // Without an event the sprite is still followed, so it can start the modal again.
    if (e) follow(false);
}

void LerpModal::enter_frame(event::Event* e) {
    rt::Ref<LerpModal> keep(this);
    auto* fe = dynamic_cast<event::FloatEvent*>(rt::checkNotNull(e));
    if (!fe) rt::invalidCast();
    rt::Ref<lerp::LerpSprite> s(rt::checkNotNull(sprite.get()));
    // The sprite advances only while the counter equals the one noted in init, so it pauses when
    // another window moves it. A frame value of 1.5 at speed 2 advances it by 3.
    if (priority == rt::checkNotNull(controls.get())->currentPriority() && !s->isStatic())
        s->advanceFrame(fe->value * s->frameSpeed);
    if (!s->tracks) kill(nullptr);
}

void LerpModal::kill(event::Event* e) {
    rt::Ref<LerpModal> keep(this);
    follow(false);
    if (!first) return;
    destroy(e);
    // Cleared before onClose, so a handler that removes the sprite or skips again does not run it
    // twice.
    first = false;
    if (!onClose.isNull()) rt::call(onClose, rt::Args());
}

void LerpModal::onEmptySelect() {
    if (!first) return;
    rt::Ref<LerpModal> keep(this);
    // A step this large is meant to pass the end of the tracks; kill follows whether or not any
    // remain.
    rt::Ref<lerp::LerpSprite>(rt::checkNotNull(sprite.get()))->advanceFrame(99999.0);
    kill(nullptr);
}

void LerpModal::reflect(rt::ClassBuilder<LerpModal>& c) {
    using T = LerpModal;
    c.name("com.brellwick.quonda.transition.LerpModal")
        .parent<InvisibleTransition>()
        .ctor<rt::Ref<ui::Container>, rt::Ref<lerp::LerpSprite>, rt::Dynamic>({rt::Dynamic()})
        .field("first", &T::first)
        .field("sprite", &T::sprite)
        .field("priority", &T::priority)
        .method("kill", &T::kill)
        .method("init", &T::init)
        .method("destroy", &T::destroy)
        .method("enter_frame", &T::enter_frame)
        .method("onEmptySelect", &T::onEmptySelect);
}

}  // namespace quonda::transition
