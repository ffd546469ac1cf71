#pragma once

#include <map>
#include <string>

#include "Canvas.h"
#include "OutputFolder.h"

namespace content {

// The item icon sheet "core/tiles/items.png": COLUMNS x ROWS cells of CELL pixels.
// Row 0: pickaxe, stone, dirt, grass and sand blocks, belt, cable, generator; row 1:
// battery, a star (quests and achievements), the suit, the save list's export and delete,
// the health bar (column 6) and the aim mark in the middle of the view (column 7); rows 2
// and 3: the other frames of the export and delete icons' hover animations, under them.
class ItemIcons {
public:
    static constexpr int CELL = 32;
    static constexpr int COLUMNS = 8;
    static constexpr int ROWS = 4;

    // `materials` are the block colour pictures by name (MaterialTextures::generate).
    static void generate(const std::map<std::string, Canvas>& materials, OutputFolder& out);
};

}  // namespace content
