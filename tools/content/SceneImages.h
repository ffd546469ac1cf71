#pragma once

#include "OutputFolder.h"

namespace content {

// The images the renderer samples across the scene, each tiling in both directions:
// "core/images/waves.png", the water's surface normals (n / 2 + 1 / 2); "core/images/dust.png",
// grey noise for the light shafts in dusty air and under water; "core/images/grid.png",
// the placement grid laid over block faces (white lines on transparent).
class SceneImages {
public:
    static constexpr int WAVES = 128;
    static constexpr int DUST = 128;
    static constexpr int GRID = 64;

    static void generate(OutputFolder& out);
};

}  // namespace content
