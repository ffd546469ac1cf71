#pragma once

#include "OutputFolder.h"

namespace content {

// The widget marks and skin pictures of the interface, one small sheet for each size of tile:
// "core/tiles/checks.png", cells of CHECK pixels, holds the check box empty (column 0) and
// ticked (column 1); "core/tiles/pips.png", cells of PIP pixels, holds a point pip empty
// (column 0) and filled (column 1); "core/tiles/slot.png", one SLOT-pixel cell, the frame of a
// HUD tool slot; "core/tiles/close.png", cells of CLOSE pixels, the close button at rest,
// hovered and pressed (columns 0 to 2); "core/tiles/plate.png", one PLATE_W x PLATE_H cell,
// the plate behind a window's heading.
class WidgetSheet {
public:
    static constexpr int CHECK = 16;
    static constexpr int PIP = 12;
    static constexpr int SLOT = 64;
    static constexpr int CLOSE = 24;
    static constexpr int PLATE_W = 256;
    static constexpr int PLATE_H = 28;
    // The slot frame's colour, 0xRRGGBB: one no other picture of the game uses, so that a
    // screenshot shows the HUD by it.
    static constexpr unsigned SLOT_FRAME = 0xffc400;

    static void generate(OutputFolder& out);
};

}  // namespace content
