#pragma once

#include <cstdint>

#include "quonda/common/Bounds3D_Float.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace render {

// The crack overlay of one cell while it is being broken. Progress (`frame`) is counted in
// update ticks: mining raises it through setFrame, and every tick in which nothing did takes
// the tick's amount away again, so an abandoned crack heals and then leaves its area. The
// overlay keeps its area as a plain value and calls the area's removeBreak by name: the
// renderer sits below the world.
class BreakBrick : public rt::RefObj {
    RT_CLASS(BreakBrick)
public:
    int32_t tile_x = 0, tile_y = 0, tile_z = 0;
    rt::Dynamic color;  // the crack animation's colour matrix, once the overlay is drawn
    rt::Dynamic area;
    double frame = 0;
    rt::Dynamic tile;       // the crack picture (a tile's base layer)
    rt::Dynamic animation;  // the crack animation; its `cdf` gives the break's length
    double deltaFrame = 0;
    int32_t flags = 0;  // the ground part being broken; 0 the block itself
    double dist = 0.125;
    bool advanced = false;
    int32_t current = 0;

    // The scratch box that getBounds refills (shared by every overlay).
    static rt::Ref<quonda::common::Bounds3D_Float>& bounds;

    BreakBrick(int32_t x = 0, int32_t y = 0, int32_t z = 0, rt::Dynamic area = {}, rt::Dynamic tile = {},
               rt::Dynamic animation = {}, double fps = 10);

    // Stores the progress; false (the break is over) when it is unchanged, negative or at the
    // break's length. An accepted value marks the overlay advanced for this tick.
    bool setFrame(double value);
    bool incFrame(double amount);
    // The progress at which the animation ends; 1 without an animation or frame times.
    double getMaxFrame() const;
    double getAnimFrame() const { return frame; }
    int32_t getFramesPerSecond() const;
    // The "update" listener: an idle tick heals the crack by the tick's amount and removes
    // the overlay from its area once that is refused. A tick amount of 0 or less (or NaN)
    // heals nothing, so a paused game keeps its cracks.
    void advanceFrame(const rt::Dynamic& event);
    // Stops listening to "update".
    void destroy();
    quonda::common::Bounds3D_Float* getBounds();

private:
    // The animation's cumulative frame end times, or null.
    rt::Dynamic cdf() const;
};

}  // namespace render
