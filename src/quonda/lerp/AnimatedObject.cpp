/*
 * Drives keyframe tracks and an animated displayable from the application's frame event. Being
 * added to the stage calls init, which subscribes enter_frame, and being removed calls destroy,
 * which unsubscribes it. Each frame advances the displayable and then the tracks by the same
 * amount. Tracks come from setTracks, load or lerp, and callbacks may replace or drop them in the
 * middle of a frame, so the methods work on local references.
 */
#include "quonda/lerp/AnimatedObject.h"

#include "quonda/app/Application.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/lerp/AnimationTrack.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::lerp {

using app::Application;
using keyframe::Keyframe;

namespace {

// The object's listeners of its own stage events find it as the event's source, so its
// listener list holds no reference back to it.
rt::Dynamic objectStageListener(bool added) {
    auto call = [added](rt::Args a) {
        auto* e = a.empty() ? nullptr : a[0].as<event::Event>();
        if (!e) return rt::Dynamic();
        if (auto* o = e->source.as<AnimatedObject>()) {
            // Keeps the object alive until init or destroy has returned, even if the call drops
            // other references to it.
            rt::Ref<AnimatedObject> keep(o);
            if (added)
                o->init(e);
            else
                o->destroy(e);
        }
        return rt::Dynamic();
    };
    return rt::makeFunction(call, 1);
}

}  // namespace

AnimatedObject::AnimatedObject(display::Displayable* displayable) : display::DisplayObjectContainer(displayable) {
    // While the base constructor runs, this class's set_displayable can't be reached, so the
    // animated side is set here.
    setAnimated(displayable);
    // One pair of listeners is made at the first construction and shared by all objects; each
    // captures only its flag.
    static const rt::Dynamic onAdded = objectStageListener(true);
    static const rt::Dynamic onRemoved = objectStageListener(false);
    addEventListener(event::Event::addedToStageType(), onAdded);
    addEventListener(event::Event::removedFromStageType(), onRemoved);
}

void AnimatedObject::init(event::Event*) {
    // Unsubscribing first means that a second init without a destroy between them still leaves one
    // subscription, so a frame isn't counted twice.
    destroy(nullptr);
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get())->addEventListener(event::Event::enterFrameType(),
                                                  rt::bindMethod(this, &AnimatedObject::enter_frame));
}

void AnimatedObject::destroy(event::Event*) {
    rt::Ref<Application> app = Application::getInstance();
    // The method is bound afresh here, so removal depends on it comparing equal to the one that
    // init added.
    rt::checkNotNull(app.get())->removeEventListener(event::Event::enterFrameType(),
                                                     rt::bindMethod(this, &AnimatedObject::enter_frame));
}

bool AnimatedObject::hasTrack(const rt::Dynamic& keyframeClass) {
    return tracks && tracks->hasTrack(keyframeClass);
}

// Without copy the given tracks are shared, their current frame included, and null clears them.
// With copy the new tracks replace the old ones only once they are filled.
void AnimatedObject::setTracks(AnimationTracks* animation, bool copy) {
    if (!copy) {
        tracks = rt::Ref<AnimationTracks>(animation);
        return;
    }
    auto t = rt::make<AnimationTracks>();
    t->copy(animation);
    tracks = t;
}

void AnimatedObject::enter_frame(event::Event* e) {
    // Called for every animated object on the stage each frame: the class record answers.
    auto* fe = rt::objectCast<event::FloatEvent>(rt::checkNotNull(e));
    if (!fe) rt::invalidCast();
    // Held over the frame, whose callback or tracks may drop the object, and the target of
    // the tracks.
    const rt::Dynamic target = self();
    // An event value of 2 at a frameSpeed of 0.5 advances everything by 1; an amount of 0 leaves
    // the displayable alone.
    const double amount = fe->value * frameSpeed;
    if (animated_ && amount != 0) {
        display::InterfaceRef<display::AnimatedDisplayable> a = animated_;
        a->incFrame(amount);
    }
    if (!tracks) return;
    double f = tracks->frame + amount;
    if (f >= tracks->endFrame) {
        const rt::Dynamic callback = onComplete;
        // Cleared before the call, so onComplete fires once and the callback can set a new one
        // without it being wiped afterwards.
        onComplete = rt::Dynamic();
        if (!callback.isNull()) rt::callFunction(rt::Dynamic(), callback, rt::Args());
        // The callback may have removed the tracks.
        if (!tracks) return;
        // The overshoot is carried over: with endFrame 10, frame 9.5 and amount 1, f is 10.5 and
        // becomes 0.5.
        f -= tracks->endFrame;
    }
    rt::Ref<AnimationTracks> t = tracks;
    t->setFrame(f, target);
}

void AnimatedObject::lerp(const rt::Ref<Keyframe>& target, double frames, bool loop) {
    // Checked before anything is created, so a null target leaves the tracks as they were.
    rt::checkNotNull(target.get());
    if (!tracks) tracks = rt::make<AnimationTracks>();
    rt::Ref<AnimationTracks> t = tracks;
    const rt::Dynamic cls = rt::classOf(rt::Dynamic(target));
    // Tracks are kept by keyframe class: a second lerp with the same class reuses its track, and
    // one with another class is added beside it.
    rt::Ref<AnimationTrack> track(t->getTrack(cls).as<AnimationTrack>());
    if (!track) {
        // An entry of another kind written by name gives way to a track.
        track = rt::make<AnimationTrack>(cls);
        t->tracks->set(rt::className(cls), rt::Dynamic(track));
    }
    track->setLerp(self(), target, frames, loop);
    // Shared by all tracks of the object, so the latest lerp sets the length; 10 frames end at 10,
    // or at 20 when looping. It is set before frame 0 is applied.
    t->endFrame = loop ? frames + frames : frames;
    t->setFrame(0, self());
}

void AnimatedObject::load(const rt::Dynamic& element) {
    auto t = rt::make<AnimationTracks>();
    // Assigned before loading, so the previous tracks are gone even if load fails.
    tracks = t;
    t->load(element);
}

// The cast gives null for a displayable that can't animate, and enter_frame then skips it.
void AnimatedObject::setAnimated(display::Displayable* displayable) {
    animated_ =
        display::InterfaceRef<display::AnimatedDisplayable>(dynamic_cast<display::AnimatedDisplayable*>(displayable));
}

display::Displayable* AnimatedObject::set_displayable(display::Displayable* value) {
    setAnimated(value);
    return display::DisplayObjectContainer::set_displayable(value);
}

// Changes the animated side alone; the next write to displayable sets it again.
void AnimatedObject::setAnimatedValue(const rt::Dynamic& v) {
    animated_ = display::InterfaceRef<display::AnimatedDisplayable>::fromValue(v);
}

void AnimatedObject::setDisplayableValue(const rt::Dynamic& v) {
    // Stored as the display object stores it by name, with the animation kept in step.
    setAnimated(v.as<display::Displayable>());
    // The setter is taken from the base class's record, because under this class's own record the
    // name leads back to this function.
    rt::registerClass<display::DisplayObject>()->findMember("displayable")->set(this, v);
}

// Reports animated_ to the tracer, and clearReferences drops the same reference; the two have to
// stay in step, and each leaves the rest to the base.
void AnimatedObject::traverse(rt::Tracer& t) {
    t(animated_.objectRef());
    display::DisplayObjectContainer::traverse(t);
}

void AnimatedObject::clearReferences() {
    animated_ = nullptr;
    display::DisplayObjectContainer::clearReferences();
}

// Registering displayable again as a computed field is what sends script writes by that name
// through setDisplayableValue, so animated_ follows them.
void AnimatedObject::reflect(rt::ClassBuilder<AnimatedObject>& c) {
    using A = AnimatedObject;
    c.name("com.brellwick.quonda.lerp.AnimatedObject")
        .parent<display::DisplayObjectContainer>()
        .ctor<display::Displayable*>({rt::Dynamic()})
        .field("tracks", &A::tracks)
        .field("frameSpeed", &A::frameSpeed)
        .computedField("__animated", &A::animatedValue, &A::setAnimatedValue)
        .functionField("onComplete", &A::onComplete)
        .method("init", &A::init)
        .method("destroy", &A::destroy)
        .method("isStatic", &A::isStatic)
        .method("hasTrack", &A::hasTrack)
        .method("hasTracks", &A::hasTracks)
        .method("clearTracks", &A::clearTracks)
        .method("setTracks", &A::setTracks)
        .method("enter_frame", &A::enter_frame)
        .method("lerp", &A::lerp, {rt::Dynamic(false)})
        .method("load", &A::load)
        .method("__setAnimated", &A::setAnimated)
        .computedField("displayable", &A::displayableValue, &A::setDisplayableValue);
}

}  // namespace quonda::lerp
