#pragma once

#include <string>

#include "OutputFolder.h"

namespace content {

// Writes every generated file of the game's data folder: the default font, the block
// and ground textures, the water, dust and grid images, the item and effect sheets, the
// key glyph sheet and the logo. Everything comes from fixed seeds and the given face, so
// each run writes the same bytes.
class ContentGenerator {
public:
    // The default font's file name (without extension) below "fonts".
    static constexpr const char* FONT_NAME = "DORovave";

    // Generates into the folder; fontFile is the TrueType face the text is made from.
    // Throws std::runtime_error on any failure.
    static void run(OutputFolder& out, const std::string& fontFile);
};

}  // namespace content
