#pragma once

#include <map>
#include <string>

#include "Canvas.h"
#include "OutputFolder.h"

namespace content {

// The block textures: a colour and a normal map of SIZE x SIZE pixels for each of stone,
// grass (top and side), dirt and sand, tiling in both directions (the grass side only
// left to right). Written as "core/textures/NAME.png" and "core/textures/NAME_n.png".
class MaterialTextures {
public:
    static constexpr int SIZE = 64;

    // Writes the pairs and returns the colour pictures by name, for the item icons.
    static std::map<std::string, Canvas> generate(OutputFolder& out);
};

}  // namespace content
