#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quonda::common {
class Bounds3D_Float;
}
namespace world {
class Area;
}

namespace game {

// The walkability tests the game root asks of an area when it places players, called by
// name. An area that does not answer them yet is read by its full blocks alone.
class AreaPlacement {
public:
    // Whether an object of the collision group may stand in cell (x, y, z).
    static bool canEnter(world::Area& area, int32_t x, int32_t y, int32_t z, int32_t group);
    // Whether the box, grown by margin on every side, is free for the collision group;
    // shapes the filter answers false for do not count.
    static bool emptyBounds(world::Area& area, quonda::common::Bounds3D_Float* box, int32_t group, double margin,
                            const rt::Dynamic& filter);
};

}  // namespace game
