#pragma once

#include "FontFace.h"
#include "OutputFolder.h"

namespace content {

// The key glyph sheet "ui/keys.png": 5 columns by 5 rows of square cells, CELL pixels a
// side, holding the keyboard caps (small, medium, large), the mouse and its button
// overlays, the gamepad's face buttons, pad directions, sticks, bumpers, triggers and
// menu buttons, and the two arrows (drawn pointing up; the key glyphs turn them). Keyboard
// caps carry no label: the caption is drawn over them in text.
class KeySheet {
public:
    static constexpr int CELL = 64;
    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 5;

    static void generate(const FontFace& face, OutputFolder& out);
};

}  // namespace content
