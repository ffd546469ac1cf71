#pragma once

#include <array>

#include "OutputFolder.h"

namespace content {

// The sheet of things that lie on cells: conveyor belts, splitters, drains, power cables
// and ladders. FRAMES colour sheets ("core/textures/ground_F.png", the belt surfaces
// moving one step a frame) and their normal maps ("core/textures/ground_F_n.png"), all
// WIDTH x HEIGHT with the same pieces at the same places. Belts, splitters and drains
// carry a metal rim RIM pixels wide, so a ground definition with beltDepth RIM / 32 cuts
// their side pieces from the rim.
class GroundSheet {
public:
    static constexpr int WIDTH = 128;
    static constexpr int HEIGHT = 64;
    static constexpr int FRAMES = 4;
    static constexpr int RIM = 4;

    // One piece: its name as ground definitions spell it, and its rectangle in pixels.
    struct Piece {
        const char* name;
        int x, y, width, height;
    };
    static const std::array<Piece, 14> PIECES;

    static void generate(OutputFolder& out);
};

}  // namespace content
