#include "quonda/lerp/LerpSprite.h"

#include "quonda/Application.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::lerp {

LerpSprite::LerpSprite(display::Displayable* displayable) : LerpSpriteBase(displayable) {}

const rt::String& LerpSprite::frameEvent() {
    return isStatic() ? event::Event::enterFrameType() : event::Event::updateType();
}

void LerpSprite::init(event::Event*) {
    destroy(nullptr);
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get())->addEventListener(frameEvent(),
                                                  rt::bindMethod(this, &LerpSprite::handle_frame));
}

// Both events, not only the present mode's: `__static` written by name changes the mode
// without moving the listener, and a sprite leaving the stage must not keep one.
void LerpSprite::destroy(event::Event*) {
    rt::Ref<Application> app = Application::getInstance();
    Application& a = *rt::checkNotNull(app.get());
    const rt::Dynamic listener = rt::bindMethod(this, &LerpSprite::handle_frame);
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
    if (value == __static) return;
    rt::Ref<LerpSprite> keep(this);
    if (stage) destroy(nullptr);
    __static = value;
    if (stage) init(nullptr);
}

void LerpSprite::reflect(rt::ClassBuilder<LerpSprite>& c) {
    c.name("com.brellwick.quonda.lerp.LerpSprite")
        .parent<LerpSpriteBase>()
        .ctor<display::Displayable*>({rt::Dynamic()})
        .field("__static", &LerpSprite::__static)
        .method("init", &LerpSprite::init)
        .method("destroy", &LerpSprite::destroy)
        .method("isStatic", &LerpSprite::isStatic)
        .method("setStatic", &LerpSprite::setStatic)
        .method("handle_frame", &LerpSprite::handle_frame);
}

}  // namespace quonda::lerp
