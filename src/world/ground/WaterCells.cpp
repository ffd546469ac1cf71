/*
 * Turns a cell position into a shape value, a water level or a yes or no on whether water may
 * pass. Reads go through a 3x3x3 window of chunks fixed around the first one asked for, so
 * repeated reads nearby skip the area. The drop test builds on the entry test, which builds on the
 * water shape value.
 */
#include "world/ground/WaterCells.h"

#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "world/area/Area.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"
#include "world/info/MaterialInfo.h"

namespace world {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace {

// Adds as unsigned, so a coordinate at the int32 limit wraps instead of overflowing.
int32_t cellsWrap(int32_t v, int32_t d) {
    return int32_t(uint32_t(v) + uint32_t(d));
}

// Per direction code: the neighbour offset, the face left through and the face entered.
struct WaterCellStep {
    int32_t dx, dy, dz, leave, enter;
};
// Opposite directions swap their bits: +x leaves through 0x8 and enters the neighbour through 0x4.
constexpr WaterCellStep kWaterCellSteps[6] = {{0, 0, 1, 0x2, 0x1},  {0, 0, -1, 0x1, 0x2},  {1, 0, 0, 0x8, 0x4},
                                              {-1, 0, 0, 0x4, 0x8}, {0, 1, 0, 0x20, 0x10}, {0, -1, 0, 0x10, 0x20}};

}  // namespace

const uint16_t* WaterCells::lookUp(int32_t x, int32_t y, int32_t z, bool& inGrid, bool material) {
    const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
    if (!placed_) cx_ = cx, cy_ = cy, cz_ = cz, placed_ = true;
    inGrid = area_.inBounds(cx, cy, cz);
    Chunk* c = area_.getChunk(cx, cy, cz);
    const uint16_t* data = c ? c->data()->data.data() : nullptr;
    const uint16_t* flags = c ? c->flags()->data.data() : nullptr;
    // The first chunk gets offsets 1, 1, 1, so slot 1 + 3 + 9 = 13. An offset below -1 wraps to a
    // huge value and fails the same test as one above 1.
    const uint32_t dx = uint32_t(cx) - uint32_t(cx_) + 1u, dy = uint32_t(cy) - uint32_t(cy_) + 1u,
                   dz = uint32_t(cz) - uint32_t(cz_) + 1u;
    if (dx <= 2 && dy <= 2 && dz <= 2) {
        const uint32_t slot = dx + 3 * dy + 9 * dz;
        known_ |= 1u << slot;
        if (inGrid) inGrid_ |= 1u << slot;
        data_[slot] = data, flags_[slot] = flags;
    }
    return material ? data : flags;
}

int32_t WaterCells::blocking(int32_t x, int32_t y, int32_t z) {
    const Material* m = Materials::get_materials()->get(index(x, y, z));
    return m && (m->flags & Material::FLAG_BLOCK) ? m->ramp : -1;
}

int32_t WaterCells::blockingWater(int32_t x, int32_t y, int32_t z) {
    // Drains go first: one at z - 2 makes even an open cell count as a full cube.
    for (int32_t k = 0; k < 3; ++k)
        if (ground(x, y, cellsWrap(z, -k)) & GroundWord::DRAIN) return 0;
    const Material* m = Materials::get_materials()->get(index(x, y, z));
    return m && (m->flags & MaterialInfo::FLAG_BLOCK_WATER) ? m->ramp : -1;
}

bool WaterCells::canEnterFrom(int32_t shape, int32_t x, int32_t y, int32_t z, int32_t direction) {
    if (direction < 0 || direction > 5) return false;
    const WaterCellStep& s = kWaterCellSteps[direction];
    if (shape >= 1 && (shape & s.leave)) return false;
    const int32_t t = blockingWater(cellsWrap(x, s.dx), cellsWrap(y, s.dy), cellsWrap(z, s.dz));
    if (t == -1) return true;
    // A ramp with bit 0x4 refuses water moving +x; a full cube (0) refuses every direction.
    return t >= 1 && !(t & s.enter);
}

int32_t WaterCells::levelDrop(int32_t x, int32_t y, int32_t z) {
    const int32_t l = level(x, y, z);
    if (l > 0) return l;
    if (canEnterFrom(blockingWater(x, y, z), x, y, z, 1)) return level(x, y, cellsWrap(z, -1)) == 7 ? 0 : -1;
    return 0;
}

}  // namespace world
