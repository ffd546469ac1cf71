#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace world {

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
    static int32_t oppositeDir(int32_t dir) { return (dir + 2) & 3; }
    static int32_t getLadderFlag(int32_t dir) { return 0x200 << (dir & 3); }
    static int32_t getBeltDir(int32_t word) { return (word & BELT) ? getDir(word) : -1; }
    static bool isBeltDir(int32_t word, int32_t dir) { return (word & SPLITTER) || getBeltDir(word) == dir; }
    static int32_t getDirFromXY(double dx, double dy);
    static int32_t dirToSide(int32_t dir);
};

}  // namespace world
