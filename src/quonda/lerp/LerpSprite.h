#pragma once

#include "quonda/lerp/LerpSpriteBase.h"

namespace quonda::event {
class FloatEvent;
}

namespace quonda::lerp {

// A tweened sprite that advances itself from the application's frame events while it is on
// a stage: on "enterFrame" while static (the default, so it keeps moving while the game is
// paused), on "update" otherwise.
class LerpSprite : public LerpSpriteBase {
    RT_CLASS(LerpSprite)
public:
    bool static_ = true;

    explicit LerpSprite(display::Displayable* displayable = nullptr);

    // Subscribes to the frame event of the present mode (after unsubscribing, so that one
    // listener is left).
    void init(event::Event* e) override;
    // Unsubscribes from both frame events, whatever the present mode.
    void destroy(event::Event* e) override;
    // Advances by the event's amount times the frame speed.
    virtual void handle_frame(event::Event* e);
    bool isStatic() override { return static_; }
    // Moves the frame listener to the other event when the sprite is on a stage.
    void setStatic(bool value);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    // The binding of handle_frame this sprite registered, from init until destroy: destroy
    // removes it without making another (a long list's rows leave and join the stage by
    // the thousand), and init makes it before its own destroy, which removes with it. It
    // refers back to the sprite, so it is dropped with the registration: a sprite off the
    // stage holds no cycle and goes with its last reference.
    rt::Dynamic frameListener_;

    // The event of the present mode.
    const rt::String& frameEvent();
};

}  // namespace quonda::lerp
