#pragma once

#include "quonda/renderer/Color.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::particles {

// A billboard particle showing one tile of a sheet, optionally animated: position,
// velocity per update unit, scale and the fading rates that its owners apply. Drawing and
// the tile animation's frames come with the particle renderer; until then the shown tile
// never changes.
class AnimatedParticle : public rt::RefObj {
    RT_CLASS(AnimatedParticle)
public:
    double x = 0, y = 0, z = 0;
    double velX = 0, velY = 0, velZ = 0;
    double scale = 1;
    double decay = 0;        // alpha lost per update unit
    double scale_decay = 0;  // scale lost per update unit
    double color_decay = 0;
    rt::Ref<quonda::renderer::Color> color;
    rt::Dynamic sheet;
    int32_t column = 0, row = 0;
    rt::Dynamic animation;
    double fps = 10;
    double time = 0;  // animation time in update units

    AnimatedParticle(rt::Dynamic sheet = {}, int32_t column = 0, int32_t row = 0, rt::Dynamic animation = {},
                     double fps = 10);

    // A script may null the colour: reading or writing the alpha is then a null access.
    double get_alpha() const;
    double set_alpha(double a);
    // Advances the animation by dt; true when the shown tile changed.
    virtual bool advanceFrames(double dt);
};

}  // namespace quonda::particles
