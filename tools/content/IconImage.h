#pragma once

#include <map>
#include <string>

#include "Canvas.h"
#include "OutputFolder.h"

namespace content {

// The program's icon "ui/icon.png", SIDE x SIDE: one grass block, for the desktop's menus.
class IconImage {
public:
    static constexpr int SIDE = 256;

    static void generate(const std::map<std::string, Canvas>& materials, OutputFolder& out);
};

}  // namespace content
