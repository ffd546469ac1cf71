#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::tile {

// The eight neighbours of a tile and its centre as bits, for auto-tiling masks.
class Neighbors : public rt::RefObj {
    RT_CLASS(Neighbors)
public:
    // "left,top,..." as the OR of the named bits; null gives -1 (every bit), unknown names 0.
    static int32_t loadMask(const rt::String& names);

private:
    Neighbors() = default;
};

}  // namespace quonda::tile
