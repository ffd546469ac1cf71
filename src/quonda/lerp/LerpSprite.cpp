#include "quonda/lerp/LerpSprite.h"

#include "quonda/app/Application.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::lerp {

using app::Application;

LerpSprite::LerpSprite(display::Displayable* displayable) : LerpSpriteBase(displayable) {}

const rt::String& LerpSprite::frameEvent() {
    return isStatic() ? event::Event::enterFrameType() : event::Event::updateType();
}

void LerpSprite::init(event::Event*) {
    rt::Dynamic listener = frameListener_.isNull() ? rt::bindMethod(this, &LerpSprite::handle_frame) : frameListener_;
    frameListener_ = listener;
    destroy(nullptr);
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get())->addEventListener(frameEvent(), listener);
    frameListener_ = std::move(listener);
}

// Both events, not only the present mode's: `__static` written by name changes the mode
// without moving the listener, and a sprite leaving the stage must not keep one. Any
// binding of handle_frame to this sprite finds the registration.
void LerpSprite::destroy(event::Event*) {
    const rt::Dynamic listener =
        frameListener_.isNull() ? rt::bindMethod(this, &LerpSprite::handle_frame) : std::move(frameListener_);
    frameListener_ = rt::Dynamic();
    rt::Ref<Application> app = Application::getInstance();
    Application& a = *rt::checkNotNull(app.get());
    a.removeEventListener(event::Event::enterFrameType(), listener);
    a.removeEventListener(event::Event::updateType(), listener);
}

void LerpSprite::handle_frame(event::Event* e) {
    // Called for every sprite on the stage each frame: the class record answers the cast.
    auto* fe = rt::objectCast<event::FloatEvent>(rt::checkNotNull(e));
    if (!fe) rt::invalidCast();
    const double a = fe->value;
    if (frameSpeed > 0)
        advanceFrame(frameSpeed * a);
    else if (frameSpeed < 0)
        advanceTracks(frameSpeed * a);
}

void LerpSprite::setStatic(bool value) {
    if (value == static_) return;
    rt::Ref<LerpSprite> keep(this);
    if (stage) destroy(nullptr);
    static_ = value;
    if (stage) init(nullptr);
}

void LerpSprite::traverse(rt::Tracer& t) {
    t(frameListener_);
    LerpSpriteBase::traverse(t);
}

void LerpSprite::clearReferences() {
    frameListener_ = rt::Dynamic();
    LerpSpriteBase::clearReferences();
}

void LerpSprite::reflect(rt::ClassBuilder<LerpSprite>& c) {
    c.name("com.brellwick.quonda.lerp.LerpSprite")
        .parent<LerpSpriteBase>()
        .ctor<display::Displayable*>({rt::Dynamic()})
        .field("__static", &LerpSprite::static_)
        .method("init", &LerpSprite::init)
        .method("destroy", &LerpSprite::destroy)
        .method("isStatic", &LerpSprite::isStatic)
        .method("setStatic", &LerpSprite::setStatic)
        .method("handle_frame", &LerpSprite::handle_frame);
}

}  // namespace quonda::lerp
