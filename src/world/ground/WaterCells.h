#pragma once

#include <cstddef>
#include <cstdint>

#include "world/ground/GroundWord.h"

namespace quonda::voxels::world {
class Chunk;
}

namespace world {

class Area;

// The cell reads behind the water rules (ground words, material indices and shape values)
// and the water tests built on them: the one place these rules live, for the area's own
// operations and for the flow. It remembers the chunks it looked up around the first one,
// since the cells a water test or a flow examination reads lie within two cells of each
// other. Remembered chunks are valid only while no chunk is added or replaced: make one for a
// run of reads during which nothing is written and no script runs.
class WaterCells {
public:
    explicit WaterCells(Area& area) : area_(area) {}

    // The ground word; 0 outside the grid or without a chunk (chunks kept outside the grid
    // are not consulted).
    int32_t ground(int32_t x, int32_t y, int32_t z) {
        bool inGrid;
        const uint16_t* words = wordsOf(x, y, z, inGrid, false);
        return inGrid && words ? words[cellOf(x, y, z)] : 0;
    }
    // The material index word; chunks kept outside the grid count here.
    int32_t index(int32_t x, int32_t y, int32_t z) {
        bool inGrid;
        const uint16_t* words = wordsOf(x, y, z, inGrid, true);
        return words ? words[cellOf(x, y, z)] : 0;
    }
    int32_t level(int32_t x, int32_t y, int32_t z) { return GroundWord::waterLevel(ground(x, y, z)); }
    // The shape value: the material's ramp when it blocks (0 a full cube), else -1.
    int32_t blocking(int32_t x, int32_t y, int32_t z);
    // The shape value for water: 0 within a drain's reach (the cell or one of the two below
    // it has a drain), the ramp of a water-blocking material, else -1.
    int32_t blockingWater(int32_t x, int32_t y, int32_t z);
    // Whether water of a cell of the given shape may leave it towards direction code d
    // (0 up, 1 down, 2 +x, 3 -x, 4 +y, 5 -y) and enter the neighbour there.
    bool canEnterFrom(int32_t shape, int32_t x, int32_t y, int32_t z, int32_t direction);
    // The drop value: the level when wet; for a dry cell -1 when water standing in it could
    // fall into a cell below that is not full, else 0.
    int32_t levelDrop(int32_t x, int32_t y, int32_t z);

private:
    static size_t cellOf(int32_t x, int32_t y, int32_t z) { return size_t((x & 15) + 16 * (y & 15) + 256 * (z & 15)); }
    // The material words (or the ground words) of the chunk holding the cell, null when there
    // is no chunk; inGrid tells whether the chunk's position is in the grid.
    const uint16_t* wordsOf(int32_t x, int32_t y, int32_t z, bool& inGrid, bool material) {
        // Unsigned offsets: exact for chunk coordinates, which are cell coordinates / 16.
        const uint32_t dx = uint32_t(x >> 4) - uint32_t(cx_) + 1u, dy = uint32_t(y >> 4) - uint32_t(cy_) + 1u,
                       dz = uint32_t(z >> 4) - uint32_t(cz_) + 1u;
        if (!placed_ || dx > 2 || dy > 2 || dz > 2) return lookUp(x, y, z, inGrid, material);
        const uint32_t slot = dx + 3 * dy + 9 * dz;
        if (!(known_ & (1u << slot))) return lookUp(x, y, z, inGrid, material);
        inGrid = (inGrid_ >> slot) & 1u;
        return material ? data_[slot] : flags_[slot];
    }
    // The slow path of wordsOf: looks the chunk up and remembers it when it is near the first.
    const uint16_t* lookUp(int32_t x, int32_t y, int32_t z, bool& inGrid, bool material);

    Area& area_;
    // The chunk of the first lookup; slots hold it and its 26 neighbours once looked up.
    bool placed_ = false;
    int32_t cx_ = 0, cy_ = 0, cz_ = 0;
    uint32_t known_ = 0, inGrid_ = 0;  // one bit per slot
    // Material and ground words per slot (null without a chunk), read only once the slot's
    // bit is known: a reader is made for every few cells, so they are not cleared.
    const uint16_t* data_[27];
    const uint16_t* flags_[27];
};

}  // namespace world
