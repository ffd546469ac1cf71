#pragma once

#include "OutputFolder.h"

namespace content {

// The effect sheet "core/tiles/break.png", cells of CELL pixels: row 0 holds the
// STAGES crack overlays of a block being broken, from a scratch to a shattered face;
// row 1 the PUFFS frames of the dust puff a broken block leaves, then CHIPS stone chips.
class EffectSheet {
public:
    static constexpr int CELL = 32;
    static constexpr int STAGES = 8;
    static constexpr int PUFFS = 4;
    static constexpr int CHIPS = 4;

    static void generate(OutputFolder& out);
};

}  // namespace content
