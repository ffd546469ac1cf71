#pragma once

#include "quonda/display/AnimatedDisplayable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/lerp/AnimationTracks.h"
#include "quonda/lerp/keyframe/Keyframe.h"
#include "runtime/Class.h"

namespace quonda::event {
class Event;
}

namespace quonda::lerp {

// A display container that plays a keyframe animation on itself while it is on a stage:
// every "enterFrame" it moves the animation's frame on, wrapping at the end frame, and
// applies every track at that frame. An animated drawable of its own moves on with it.
class AnimatedObject : public display::DisplayObjectContainer {
    RT_CLASS(AnimatedObject)
public:
    rt::Ref<AnimationTracks> tracks;
    double frameSpeed = 1.0;
    display::InterfaceRef<display::AnimatedDisplayable> animated_;
    // Runs once when the animation reaches its end frame; cleared before it runs.
    rt::Dynamic onComplete;

    explicit AnimatedObject(display::Displayable* displayable = nullptr);

    void init(event::Event* e);
    void destroy(event::Event* e);
    bool isStatic() const { return true; }
    bool hasTrack(const rt::Dynamic& keyframeClass);
    bool hasTracks() const { return static_cast<bool>(tracks); }
    void clearTracks() { tracks = nullptr; }
    // Plays the animation itself (shared), or a copy of it.
    void setTracks(AnimationTracks* animation, bool copy);
    void enter_frame(event::Event* e);
    // Tweens the target's property from the present state over `frames` (and back, with
    // loop); the player then repeats it.
    void lerp(const rt::Ref<keyframe::Keyframe>& target, double frames, bool loop = false);
    void load(const rt::Dynamic& element);
    void setAnimated(display::Displayable* displayable);
    display::Displayable* set_displayable(display::Displayable* value) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    rt::Dynamic animatedValue() const { return animated_.toValue(); }
    void setAnimatedValue(const rt::Dynamic& v);
    rt::Dynamic displayableValue() const { return displayable.toValue(); }
    void setDisplayableValue(const rt::Dynamic& v);
    rt::Dynamic self() { return rt::Dynamic(static_cast<rt::RefObj*>(this)); }
};

}  // namespace quonda::lerp
