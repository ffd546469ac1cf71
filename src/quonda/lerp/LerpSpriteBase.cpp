/*
 * Lets a display container tween itself and ties its init and destroy hooks to the stage. lerp
 * makes the track set on demand and hands the target keyframe to the track of its class; a
 * subclass then drives advanceFrame or advanceTracks, which move the tweens and drop the set once
 * it is empty. The stage listeners and setStage share staged_ through StageHooks, so setStage runs
 * destroy itself only when the listener has not.
 */
#include "quonda/lerp/LerpSpriteBase.h"

#include "quonda/display/DisplayObject.h"
#include "quonda/event/CriticalError.h"
#include "quonda/event/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::lerp {

using keyframe::Keyframe;

// The one place where staged_ changes. Because it is cleared before destroy runs, a destroy that
// throws is not owed again and setStage does not repeat it.
struct StageHooks {
    // Marked before the call: an init that fails part way may have hooked the sprite already.
    static void run(LerpSpriteBase& s, bool added, event::Event* e) {
        s.staged_ = added;
        if (added)
            s.init(e);
        else
            s.destroy(e);
    }
    static bool owed(const LerpSpriteBase& s) { return s.staged_; }
};

namespace {

// The sprite's listeners of its own stage events. They find the sprite as the event's
// source, so the sprite's listener list holds no reference back to the sprite.
rt::Dynamic spriteStageListener(bool added) {
    auto call = [added](rt::Args a) {
        auto* e = a.empty() ? nullptr : a[0].as<event::Event>();
        if (!e) return rt::Dynamic();
        if (auto* s = e->source.as<LerpSpriteBase>()) {
            // The hook may run code that drops the last reference to the sprite, so it is held
            // until run returns.
            rt::Ref<LerpSpriteBase> keep(s);
            StageHooks::run(*s, added, e);
        }
        return rt::Dynamic();
    };
    return rt::makeFunction(call, 1);
}

}  // namespace

LerpSpriteBase::LerpSpriteBase(display::Displayable* displayable) : display::DisplayObjectContainer(displayable) {
    // Called here because a virtual call made inside the base constructor would not reach this
    // class's set_displayable.
    setAnimated(displayable);
    // One pair of listeners serves every sprite: they capture only the added flag and take the
    // sprite from the event.
    static const rt::Dynamic onAdded = spriteStageListener(true);
    static const rt::Dynamic onRemoved = spriteStageListener(false);
    addEventListener(event::Event::addedToStageType(), onAdded);
    addEventListener(event::Event::removedFromStageType(), onRemoved);
}

// The stage listeners call init and destroy on whatever sprite they find, so a subclass that goes
// on a stage must override both.
void LerpSpriteBase::init(event::Event*) {
    rt::throwError("This should never be called.");
}

void LerpSpriteBase::destroy(event::Event*) {
    rt::throwError("This should never be called.");
}

void LerpSpriteBase::setStage(display::Stage* newStage) {
    rt::Ref<LerpSpriteBase> keep(this);
    // Taken before the base call, which changes stage.
    const bool leaving = stage && !newStage;
    DisplayObjectContainer::setStage(newStage);
    // Does nothing if the sprite was put back on a stage during the base call, or if the removal
    // listener has already run destroy.
    if (!leaving || stage || !StageHooks::owed(*this)) return;
    // The stage change must finish whatever destroy raises, as a listener's error would.
    try {
        StageHooks::run(*this, false, nullptr);
    } catch (const rt::ScriptException&) {
        event::CriticalError::raise(rt::currentErrorValue());
    }
}

bool LerpSpriteBase::isStatic() {
    return true;
}

bool LerpSpriteBase::hasTrack(const rt::Dynamic& keyframeClass) {
    return tracks && tracks->hasTrack(keyframeClass);
}

// Without a track set the answer is null, and no set is made: hasLerp reports whether the set
// exists, so a query must not create one.
rt::Ref<Keyframe> LerpSpriteBase::getLerp(const rt::Dynamic& keyframeClass) {
    if (!tracks) return nullptr;
    return tracks->lerpTrack(keyframeClass)->getTo();
}

double LerpSpriteBase::getFrame(const rt::Dynamic& keyframeClass) {
    if (!tracks) return 0;
    return tracks->lerpTrack(keyframeClass)->getFrame();
}

rt::Dynamic LerpSpriteBase::getOnComplete(const rt::Dynamic& keyframeClass) {
    if (!tracks) return rt::Dynamic();
    return tracks->lerpTrack(keyframeClass)->onComplete;
}

void LerpSpriteBase::clearTrack(const rt::Dynamic& keyframeClass) {
    if (tracks) tracks->removeTrack(keyframeClass);
}

void LerpSpriteBase::finishTrack(const rt::Dynamic& keyframeClass) {
    // Asks for no stage, unlike advanceTracks, and leaves an emptied set for the next
    // advanceTracks to drop. The local reference keeps the set alive if a callback clears tracks.
    if (rt::Ref<LerpTracks> t = tracks)
        t->advanceTrack(keyframeClass, rt::Dynamic(static_cast<rt::RefObj*>(this)), 9999.0);
}

void LerpSpriteBase::lerp(const rt::Ref<Keyframe>& to, double duration, const rt::Dynamic& onComplete) {
    rt::checkNotNull(to.get());
    if (!tracks) tracks = rt::make<LerpTracks>();
    rt::Ref<LerpTracks> t = tracks;
    // The track is chosen by the target's own class, so a second lerp of the same kind replaces
    // the first, while tweens of different kinds run side by side.
    t->lerpTrack(rt::classOf(rt::Dynamic(to)))
        ->setLerp(rt::Dynamic(static_cast<rt::RefObj*>(this)), to, duration, onComplete);
}

void LerpSpriteBase::lerpByName(const rt::Ref<Keyframe>& to, double duration, const rt::Dynamic& onComplete) {
    // Goes through the virtual lerp, so a call by name also reaches a subclass's override.
    lerp(to, duration, onComplete);
}

// Off the stage the tweens stand still, but an empty set is still dropped. Emptiness is tested
// after the advance, so a tween started by a callback keeps the set.
void LerpSpriteBase::advanceTracks(double dt) {
    if (tracks && stage) {
        rt::Ref<LerpTracks> t = tracks;
        t->advanceFrame(rt::Dynamic(static_cast<rt::RefObj*>(this)), dt);
    }
    // A callback may have dropped the set.
    if (tracks && tracks->isEmpty()) tracks = nullptr;
}

// A dt of 0 leaves the drawable alone but still reaches advanceTracks. LerpSprite passes its speed
// times the event's value, so speed 2 and value 0.5 move both by 1 frame.
void LerpSpriteBase::advanceFrame(double dt) {
    if (animated_ && dt != 0) {
        display::InterfaceRef<display::AnimatedDisplayable> a = animated_;
        a->incFrame(dt);
    }
    advanceTracks(dt);
}

void LerpSpriteBase::setAnimated(display::Displayable* displayable) {
    // The cast gives null for no drawable or one that is not animated, which empties animated_ and
    // makes advanceFrame move the tweens alone.
    animated_ =
        display::InterfaceRef<display::AnimatedDisplayable>(dynamic_cast<display::AnimatedDisplayable*>(displayable));
}

display::Displayable* LerpSpriteBase::set_displayable(display::Displayable* value) {
    setAnimated(value);
    return display::DisplayObjectContainer::set_displayable(value);
}

void LerpSpriteBase::setAnimatedValue(const rt::Dynamic& v) {
    animated_ = display::InterfaceRef<display::AnimatedDisplayable>::fromValue(v);
}

void LerpSpriteBase::setDisplayableValue(const rt::Dynamic& v) {
    // Stored as the display object stores it by name, with the animation kept in step.
    setAnimated(v.as<display::Displayable>());
    // Looked up on DisplayObject because this class registers its own "displayable" with this very
    // setter, which would call itself without end.
    rt::registerClass<display::DisplayObject>()->findMember("displayable")->set(this, v);
}

void LerpSpriteBase::traverse(rt::Tracer& t) {
    t(animated_.objectRef());
    display::DisplayObjectContainer::traverse(t);
}

void LerpSpriteBase::clearReferences() {
    animated_ = nullptr;
    display::DisplayObjectContainer::clearReferences();
}

// "displayable" is registered again here so that a write by name also updates animated_.
void LerpSpriteBase::reflect(rt::ClassBuilder<LerpSpriteBase>& c) {
    using L = LerpSpriteBase;
    c.name("com.brellwick.quonda.lerp.LerpSpriteBase")
        .parent<display::DisplayObjectContainer>()
        .noCtor()
        .field("tracks", &L::tracks)
        .field("frameSpeed", &L::frameSpeed)
        .computedField("__animated", &L::animatedValue, &L::setAnimatedValue)
        .method("init", &L::init)
        .method("destroy", &L::destroy)
        .method("isStatic", &L::isStatic)
        .method("hasTrack", &L::hasTrack)
        .method("getLerp", &L::getLerp)
        .method("getFrame", &L::getFrame)
        .method("getOnComplete", &L::getOnComplete)
        .method("hasLerp", &L::hasLerp)
        .method("clearLerp", &L::clearLerp)
        .method("clearTrack", &L::clearTrack)
        .method("finishTrack", &L::finishTrack)
        .method("lerp", &L::lerpByName, {rt::Dynamic()})
        .method("advanceTracks", &L::advanceTracks)
        .method("advanceFrame", &L::advanceFrame)
        .method("__setAnimated", &L::setAnimated)
        .computedField("displayable", &L::displayableValue, &L::setDisplayableValue);
}

}  // namespace quonda::lerp
