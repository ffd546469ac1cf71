#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::renderer {
class Point;
}
namespace quonda::voxels::world {
class Material;
}

namespace world {

class Area;

// The names of the ground word's bits and fields, and the dirty bits of a chunk's ground
// drawing. Ground changes mark a chunk's renderer; the meshes are rebuilt from the marks at the
// chunk's next render.
class GroundRenderer : public rt::RefObj {
    RT_CLASS(GroundRenderer)
public:
    static constexpr int32_t POWERED = 0x1, CABLE = 0x2, BELT = 0x4, SWITCH = 0x20, SPLITTER = 0x40, POWSTRUC = 0x80,
                             DRAIN = 0x100, LADDER_R = 0x200, LADDER_U = 0x400, LADDER_L = 0x800, LADDER_D = 0x1000;
    static constexpr int32_t WATER = 0x2000, HAS_WATER = 0xE000, LADDER = 0x1E00, CABLE_SWITCH = 0xA2, BELT_DIR = 3;
    static constexpr int32_t RIGHT = 0, UP = 1, LEFT = 2, DOWN = 3;
    static constexpr int32_t GROUND_DIRTY = 1, WATER_DIRTY = 2, INF = 100000;

    int32_t dirty = 0;

    GroundRenderer() = default;

    static int32_t getDir(int32_t word) { return (word >> 3) & 3; }
    static int32_t setDir(int32_t word, int32_t dir) { return (word & ~0x18) | ((dir & 3) << 3); }
    static bool hasWater(int32_t word) { return (word & HAS_WATER) != 0; }
    static int32_t getWaterLevel(int32_t word) { return (word >> 13) & 7; }
    static int32_t setWaterLevel(int32_t word, int32_t level) {
        return int32_t(uint32_t(word & ~HAS_WATER) + (uint32_t(level & 7) << 13));
    }
    static int32_t oppositeDir(int32_t dir) { return int32_t(uint32_t(dir) - 2) & 3; }
    static int32_t getLadderFlag(int32_t dir) { return 0x200 << (dir & 3); }
    static int32_t getBeltDir(int32_t word) { return (word & BELT) ? getDir(word) : -1; }
    static bool isBeltDir(int32_t word, int32_t dir) { return (word & SPLITTER) || getBeltDir(word) == dir; }
    static int32_t getDirFromXY(double dx, double dy);
    static int32_t dirToSide(int32_t dir);
    static int32_t getDirFromFacing(const quonda::renderer::Point* facing);
    // The unit vector of a direction (zero for any other value), w 1.
    static void getFacingFromDir(int32_t dir, quonda::renderer::Point* out);
    // z lowered to the floor of a ramp at offsets (x, y) inside the cell.
    static double getRampZ(const quonda::voxels::world::Material* material, double x, double y, double z);
    // Whether the cell holds something of mask, or the cell above (and below when down)
    // does, ladders of those two not counting.
    static bool isNeighbor(Area* area, bool down, int32_t x, int32_t y, int32_t z, int32_t mask);
    // Which horizontal neighbours connect: bits 1 -x, 2 +x, 4 -y, 8 +y. With power, ladders
    // below and cells of the cell's own power group join too.
    static int32_t getNeighbors(Area* area, int32_t x, int32_t y, int32_t z, int32_t mask, bool power);

private:
    static int32_t powerNeighbors(Area& area, int32_t x, int32_t y, int32_t z, int32_t mask, int32_t flags);
};

}  // namespace world
