#include "SceneImages.h"

#include <algorithm>
#include <cmath>

#include "HeightField.h"
#include "Noise.h"

namespace content {

void SceneImages::generate(OutputFolder& out) {
    HeightField waves(WAVES, WAVES);
    const Noise waveNoise(0x3A7E5);
    for (int y = 0; y < WAVES; ++y)
        for (int x = 0; x < WAVES; ++x) {
            // Long swells and short ripples; the ridged form sharpens the crests.
            const double swell = waveNoise.fbm(x / 32.0, y / 32.0, WAVES / 32, 3);
            const double ripple = 1 - std::abs(2 * waveNoise.fbm(x / 8.0, y / 8.0, WAVES / 8, 2) - 1);
            waves.at(x, y) = static_cast<float>(swell * 0.7 + ripple * 0.3);
        }
    Canvas waveNormals = waves.normalMap(12.0f, 1.0f);
    out.png("core/images/waves.png", waveNormals);

    Canvas dust(DUST, DUST);
    const Noise dustNoise(0xD057);
    for (int y = 0; y < DUST; ++y)
        for (int x = 0; x < DUST; ++x) {
            const double v = dustNoise.fbm(x / 16.0, y / 16.0, DUST / 16, 4, 0.6);
            // Stretch the middle of the range so the motes read as patches, not a grey fog.
            const float g = static_cast<float>(std::clamp((v - 0.5) * 2.2 + 0.5, 0.0, 1.0));
            dust.at(x, y) = {g, g, g, 1};
        }
    out.png("core/images/dust.png", dust);

    // Lines on the picture's edges: tiled, each edge meets its neighbour's into one line.
    Canvas grid(GRID, GRID);
    for (int y = 0; y < GRID; ++y)
        for (int x = 0; x < GRID; ++x) {
            const int edge = std::min({x, y, GRID - 1 - x, GRID - 1 - y});
            const float a = edge == 0 ? 1.0f : edge == 1 ? 0.5f : 0.0f;
            grid.at(x, y) = {1, 1, 1, a};
        }
    out.png("core/images/grid.png", grid);
}

}  // namespace content
