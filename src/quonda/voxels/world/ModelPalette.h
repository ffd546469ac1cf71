#pragma once

#include <array>
#include <cstdint>

namespace quonda::voxels::world {

// The colours of the content's models: one cell each of a square picture the content
// generator writes ("core/images/models.png"). A box of a model takes its one colour from
// the centre of its cell, so the models name the picture without mipmaps.
struct ModelPalette {
    enum Cell : int32_t { SHIRT, TROUSERS, HELMET, VISOR, WOOD, STEEL, HOUSING, STRIPE, CHARGE, COPPER, DARK, LAMP, COUNT };
    static constexpr int32_t SIDE = 4;  // cells per row and per column
    static constexpr int32_t CELL_PIXELS = 8;
    // 0xRRGGBB by cell.
    static constexpr std::array<uint32_t, COUNT> COLORS = {0x3D7CC9, 0x2D3340, 0xE6E9ED, 0x1E2A38, 0x8A6236, 0xA7B0BA,
                                                           0x5E6670, 0xE8B020, 0x52C050, 0xC8783C, 0x25282D, 0xFFE9A0};

    static constexpr double u(Cell c) { return (c % SIDE + 0.5) / SIDE; }
    static constexpr double v(Cell c) { return (c / SIDE + 0.5) / SIDE; }
};

}  // namespace quonda::voxels::world
