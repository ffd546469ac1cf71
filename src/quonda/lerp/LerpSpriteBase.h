#pragma once

#include "quonda/display/AnimatedDisplayable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/lerp/Lerpable.h"
#include "runtime/Class.h"

namespace quonda::event {
class Event;
}

namespace quonda::lerp {

// A display container that tweens itself: one tween track per keyframe kind, made by the
// first lerp and dropped once no tween runs, and an animated drawable that it moves on
// with the tweens. When it advances is its subclass's business.
class LerpSpriteBase : public display::DisplayObjectContainer, public Lerpable {
    RT_CLASS(LerpSpriteBase)
public:
    rt::Ref<LerpTracks> tracks;
    // Multiplies the frame amounts: below 0 the tweens run backwards, at 0 nothing moves.
    double frameSpeed = 1.0;
    // The drawable, when it is an animation of its own.
    display::InterfaceRef<display::AnimatedDisplayable> animated_;

    explicit LerpSpriteBase(display::Displayable* displayable = nullptr);

    // Listeners of the sprite's own "addedToStage" and "removedFromStage".
    virtual void init(event::Event* e);
    virtual void destroy(event::Event* e);
    virtual bool isStatic();
    bool hasTrack(const rt::Dynamic& keyframeClass);
    // The target of the tween of that class, or null when none runs.
    rt::Ref<keyframe::Keyframe> getLerp(const rt::Dynamic& keyframeClass);
    // Frames elapsed in the tween of that class; 0 when none runs.
    double getFrame(const rt::Dynamic& keyframeClass);
    rt::Dynamic getOnComplete(const rt::Dynamic& keyframeClass);
    bool hasLerp() const { return static_cast<bool>(tracks); }
    // Stops every tween where it is; no callback runs.
    void clearLerp() { tracks = nullptr; }
    void clearTrack(const rt::Dynamic& keyframeClass);
    // Moves the tween of that class 9999 frames on, on a stage or off it.
    void finishTrack(const rt::Dynamic& keyframeClass);
    void lerp(const rt::Ref<keyframe::Keyframe>& to, double duration,
              const rt::Dynamic& onComplete = rt::Dynamic()) override;
    // Moves the tweens dt frames on while the sprite is on a stage.
    virtual void advanceTracks(double dt);
    // Moves the animated drawable and the tweens dt frames on.
    virtual void advanceFrame(double dt);
    void setAnimated(display::Displayable* displayable);
    display::Displayable* set_displayable(display::Displayable* value) override;
    // Leaving the stage runs destroy even when the sprite's own "removedFromStage" listener
    // is gone (a script replaced its listener table): what init hooked the sprite into
    // (frame events, its player's controls) must not keep it for good.
    void setStage(display::Stage* newStage) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    friend struct StageHooks;
    // Set when the sprite's stage listener runs init, cleared when it runs destroy.
    bool staged_ = false;

    rt::Dynamic animatedValue() const { return animated_.toValue(); }
    void setAnimatedValue(const rt::Dynamic& v);
    rt::Dynamic displayableValue() const { return displayable.toValue(); }
    void setDisplayableValue(const rt::Dynamic& v);
    void lerpByName(const rt::Ref<keyframe::Keyframe>& to, double duration, const rt::Dynamic& onComplete);
};

}  // namespace quonda::lerp
