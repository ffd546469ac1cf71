#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::tile {

// The eight neighbours of a grid cell and the cell itself as bits of one mask (y grows
// downwards: TOP is y - 1), named for data files by the two tables below.
class Neighbors : public rt::RefObj {
    RT_CLASS(Neighbors)
public:
    static constexpr int32_t LEFT = 1;
    static constexpr int32_t RIGHT = 2;
    static constexpr int32_t TOP = 4;
    static constexpr int32_t BOTTOM = 8;
    static constexpr int32_t TOPLEFT = 16;
    static constexpr int32_t TOPRIGHT = 32;
    static constexpr int32_t BOTTOMLEFT = 64;
    static constexpr int32_t BOTTOMRIGHT = 128;
    static constexpr int32_t CENTER = 256;
    static constexpr int32_t ALL = -1;

    // Position i of the names belongs to position i of the values; scripts may replace both.
    static rt::Dynamic& neighbor_names;
    static rt::Dynamic& neighbor_values;

    // "left,top,..." as the OR of the named bits: exact, case-sensitive pieces, unknown
    // ones ignored; null gives ALL.
    static int32_t loadMask(const rt::String& names);
    // The bits of the eight neighbours of (x, y) for which test(context, x', y', z) holds.
    static int32_t get(const rt::Dynamic& context, int32_t x, int32_t y, int32_t z, const rt::Dynamic& test);

    // Fills the name tables; called by the folder's registration.
    static void initStatics();

private:
    Neighbors() = default;
};

}  // namespace quonda::tile
