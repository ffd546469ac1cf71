#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::renderer {
class Mat4;
class Point;
}  // namespace quonda::renderer
namespace quonda::voxels::world {
class Material;
}

namespace world {

class Area;

// The cell readings the tool operations share: a cell's material (the list's first entry
// past its end), whether it blocks, its ramp and mine power, and the flat slab drawn over a
// ground piece.
class ToolCells {
public:
    ToolCells() = delete;

    static constexpr int32_t NO_MINE_POWER = 9999;
    // Cell coordinates are kept within this distance of 0, far outside any area, so that a
    // neighbour's coordinate never overflows.
    static constexpr int32_t FAR = 1 << 29;

    // floor(v) as a cell coordinate, within FAR of 0 (NaN gives -FAR).
    static int32_t floorCell(double v);

    static quonda::voxels::world::Material* material(Area& area, int32_t x, int32_t y, int32_t z);
    static bool blocking(const quonda::voxels::world::Material* m);
    static bool fullBlock(const quonda::voxels::world::Material* m);
    // The ramp of a blocking cell, -1 for one that does not block.
    static int32_t shape(Area& area, int32_t x, int32_t y, int32_t z);
    // Ground under a structure: a full block or a flat-topped ramp, or water when allowed.
    static bool isGround(Area& area, int32_t x, int32_t y, int32_t z, bool water);
    static int32_t minePower(const quonda::voxels::world::Material* m);
    static void unitCube(quonda::common::Bounds3D_Float& b, double x, double y, double z);
    // A thin slab of height h over the top of cell (x, y, z), skewed onto the cell's ramp (a
    // ramp with bit 1 set counts as flat). Gives the ramp value it skewed onto.
    static int32_t groundSlab(Area& area, quonda::common::Bounds3D_Float& bounds, quonda::renderer::Mat4& transform,
                              int32_t x, int32_t y, int32_t z, double h);
    // The area's ground definition's cable height and ladder thickness (0.125 without one).
    static double cableHeight(Area& area);
    static double ladderThickness(Area& area);
    // The first structure standing on top of cell (x, y, z), or null.
    static rt::Dynamic structureOn(Area& area, int32_t x, int32_t y, int32_t z);
};

}  // namespace world
