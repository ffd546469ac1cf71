#pragma once

#include <cstdint>

#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/Particle.h"
#include "runtime/Dynamic.h"

namespace quonda::particles {

// A particle that shows one tile of a sheet: the tile's rectangle on the sheet image and
// the tile's drawing offset. It cannot step either.
class TileParticle : public Particle {
    RT_CLASS(TileParticle)
public:
    rt::Ref<display::Rectangle2D> tile_rect;  // shared with the sheet; null shows nothing
    double offsetX = 0, offsetY = 0;

    TileParticle(const rt::Dynamic& sheet = {}, int32_t column = 0, int32_t row = 0);

    // Picks the tile of cell (column, row): through the sheet's frame table when it has
    // one (which also gives the offsets), else the cell's own rectangle. No sheet: nothing
    // changes.
    void setTile(const rt::Dynamic& sheet, int32_t column, int32_t row);
    // Half the tile's size, centred half a tile from (x, y) plus the offsets; all zero
    // without a tile.
    void getTransform(renderer::Matrix2D* m) override;
    void getImageTile(display::Rectangle2D* r) override;

    // Whether the sheet has a frame table (whose frames replace the offsets in setTile).
    static bool hasFrameTable(const rt::Dynamic& sheet);
};

}  // namespace quonda::particles
