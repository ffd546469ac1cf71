#pragma once

#include <cstdint>

#include "quonda/particles/GenericParticle.h"

namespace quonda::particles {

// A generic particle that plays a tile animation: each frame of the animation shows the
// sheet cell that many columns and rows from the particle's base cell. With a positive
// decay it loops until it has faded out; otherwise it lives for one pass of the animation.
// The world's billboards, loose items and projectiles derive from it.
class AnimatedParticle : public GenericParticle {
    RT_CLASS(AnimatedParticle)
public:
    rt::Dynamic sheet;   // the sheet the frames are cut from (by name "__sheet")
    int32_t column = 0;  // the base cell (by name "__x" and "__y")
    int32_t row = 0;
    rt::Dynamic animation;  // the tile animation played, or null
    double frame = 0;       // the animation clock, in units of step time
    double deltaFrame = 0;  // animation time per unit of step time
    int32_t last = 0;       // index of the frame shown
    double fps = 10;        // the frame rate given when made

    AnimatedParticle(rt::Dynamic sheet = {}, int32_t column = 0, int32_t row = 0, rt::Dynamic animation = {},
                     double fps = 10);

    // Starts over on another sheet, cell and animation: the tile, the animation clock and
    // its rate, and the first frame's offsets, as a particle made with them.
    void show(rt::Dynamic sheet, int32_t column, int32_t row, rt::Dynamic animation, double fps);
    // Advances the clock by dt, wrapping at the animation's length; true when the frame
    // shown changed (and with it the tile).
    virtual bool advanceFrames(double dt);
    // Plays, then moves and fades as a generic particle.
    bool step(double dt, double extra) override;
    rt::Dynamic getSheet() const { return sheet; }

private:
    // The current animation frame's offsets, included in offsetX and offsetY.
    double frameOffsetX_ = 0, frameOffsetY_ = 0;
    void showFrame(const rt::Dynamic& f);
};

}  // namespace quonda::particles
