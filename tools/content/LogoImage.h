#pragma once

#include <map>
#include <string>

#include "Canvas.h"
#include "FontFace.h"
#include "OutputFolder.h"

namespace content {

// The title logo "ui/logo.png", WIDTH x HEIGHT: the game's name over a few blocks.
class LogoImage {
public:
    static constexpr int WIDTH = 512;
    static constexpr int HEIGHT = 192;

    static void generate(const FontFace& face, const std::map<std::string, Canvas>& materials, OutputFolder& out);
};

}  // namespace content
