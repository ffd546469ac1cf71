#pragma once

#include <cstdint>

namespace world {

// The 16-bit word an area keeps beside each cell's block: what lies on the cell's floor
// (cables, belts, splitters, switches, powered structures, drains, ladders), the direction
// of a belt, whether the cell carries power, and the cell's water level. Every reader and
// writer of the word takes its bits and helpers from here.
struct GroundWord {
    GroundWord() = delete;

    static constexpr int32_t POWERED = 0x1;  // the cell carries power
    static constexpr int32_t CABLE = 0x2;
    static constexpr int32_t BELT = 0x4;
    static constexpr int32_t DIR_BITS = 0x18;  // a belt's direction, RIGHT .. DOWN
    static constexpr int32_t SWITCH = 0x20;
    static constexpr int32_t SPLITTER = 0x40;
    static constexpr int32_t POWSTRUC = 0x80;  // a powered structure stands on the cell
    static constexpr int32_t DRAIN = 0x100;
    // A ladder on the cell's side that faces the direction.
    static constexpr int32_t LADDER_R = 0x200, LADDER_U = 0x400, LADDER_L = 0x800, LADDER_D = 0x1000;
    static constexpr int32_t LADDER = LADDER_R | LADDER_U | LADDER_L | LADDER_D;
    static constexpr int32_t WATER = 0x2000;      // one step of water level
    static constexpr int32_t HAS_WATER = 0xE000;  // the water level's three bits
    static constexpr int32_t CABLE_SWITCH = CABLE | SWITCH | POWSTRUC;
    // A belt that runs: its belt bit and the power bit both set.
    static constexpr int32_t RUNNING_BELT = BELT | POWERED;
    // Bits that conduct power in every direction (diagonals across one level included).
    static constexpr int32_t CONDUCTS = CABLE | BELT | POWSTRUC | DRAIN;
    // A cell with any of these belongs to a power network.
    static constexpr int32_t NETWORK = CONDUCTS | LADDER;

    static constexpr int32_t RIGHT = 0, UP = 1, LEFT = 2, DOWN = 3;

    static constexpr int32_t dir(int32_t word) { return (word >> 3) & 3; }
    static constexpr int32_t withDir(int32_t word, int32_t dir) { return (word & ~DIR_BITS) | ((dir & 3) << 3); }
    static constexpr bool hasWater(int32_t word) { return (word & HAS_WATER) != 0; }
    static constexpr int32_t waterLevel(int32_t word) { return (word >> 13) & 7; }
    static constexpr int32_t withWaterLevel(int32_t word, int32_t level) {
        return int32_t(uint32_t(word & ~HAS_WATER) + (uint32_t(level & 7) << 13));
    }
    static constexpr int32_t oppositeDir(int32_t dir) { return int32_t(uint32_t(dir) - 2) & 3; }
    static constexpr int32_t ladderFlag(int32_t dir) { return LADDER_R << (dir & 3); }
    // A belt's direction, -1 when the cell holds no belt.
    static constexpr int32_t beltDir(int32_t word) { return (word & BELT) ? dir(word) : -1; }
    // Whether a belt on the cell carries items towards dir: a splitter carries them every way.
    static constexpr bool isBeltDir(int32_t word, int32_t d) { return (word & SPLITTER) || beltDir(word) == d; }
};

}  // namespace world
