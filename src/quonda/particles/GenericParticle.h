#pragma once

#include <cstdint>

#include "quonda/particles/TileParticle.h"

namespace quonda::particles {

// The particle an emitter spawns: it moves by its velocity, shrinks by its scale decay and
// fades by its decay and colour decay, each per unit of step time.
class GenericParticle : public TileParticle {
    RT_CLASS(GenericParticle)
public:
    double velX = 0, velY = 0, velZ = 0;
    double scale = 1;
    double decay = 0.01;  // alpha lost per unit of time; below 0 the particle never dies
    double scale_decay = 0;
    rt::Ref<renderer::Color> color_decay;  // taken from each channel per unit of time, or null
    double width_ = 1, height_ = 1;      // the sheet's tile size

    GenericParticle(const rt::Dynamic& sheet = {}, int32_t column = 0, int32_t row = 0);

    // Shows the cell (column, row) of the sheet and takes the sheet's tile size.
    void showCell(const rt::Dynamic& sheet, int32_t column, int32_t row);

    // Moves, shrinks and fades; alive while the alpha is above 0 or decay is negative.
    bool step(double dt, double extra) override;
    // The tile (or a unit square without one) scaled about (x, y), where a tile of the
    // sheet's size without offset is centred.
    void getTransform(renderer::Matrix2D* m) override;
};

}  // namespace quonda::particles
