#pragma once

#include "quonda/renderer/Color.h"
#include "runtime/Class.h"
#include "runtime/Ref.h"

namespace quonda::renderer {
class Matrix2D;
}

namespace quonda::display {
class Rectangle2D;
}  // namespace quonda::display

namespace quonda::particles {

// The root of the particle kinds: a position and a colour of its own. It cannot step; the
// kinds that derive from it say how they move and what part of a sheet they show.
class Particle : public rt::RefObj {
    RT_CLASS(Particle)
public:
    double x = 0, y = 0, z = 0;
    rt::Ref<renderer::Color> color;  // tint and opacity, (1, 1, 1, 1) when made

    Particle();

    // One step of dt units of time; true while the particle lives. extra is passed on
    // unread. Throws here: only the kinds that move can step.
    virtual bool step(double dt, double extra);
    // The placement of the particle's unit quad: here the identity moved to (x, y).
    virtual void getTransform(renderer::Matrix2D* m);
    // The part of the sheet image to draw; leaves r as it is here.
    virtual void getImageTile(display::Rectangle2D* r);
    // Whether the drawing fades the quad's corners; no kind does.
    bool fadeAlpha() const { return false; }

    // The colour's alpha; a colour a script cleared is a null access.
    double get_alpha() const;
    double set_alpha(double v);
};

}  // namespace quonda::particles
