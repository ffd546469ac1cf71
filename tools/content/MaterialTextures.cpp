/*
 * Builds five S x S surfaces, each a colour canvas with a height field, and writes both as
 * pictures, the heights turned into a normal map. Most surface functions hand paintSurface a
 * formula for one texel; dirt then stamps pebbles over the result, and the grass side paints a
 * fringe over finished dirt. Smooth noise has to wrap at the tile's edge, so its period is S
 * divided by the pixels in a cell.
 */
#include "MaterialTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "HeightField.h"
#include "Noise.h"

namespace content {

namespace {

constexpr int S = MaterialTextures::SIZE;
constexpr double TAU = 6.283185307179586;

struct Surface {
    Canvas colour{S, S};
    HeightField height{S, S};
    float bumpiness = 1;  // slope scale of the normal map
    float specular = 0;   // the normal map's alpha
};

struct SurfaceTexel {
    Rgba colour;
    float height;
};

float unit(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

// A surface whose every pixel comes from `texel`.
Surface paintSurface(float bumpiness, float specular, const std::function<SurfaceTexel(int x, int y)>& texel) {
    Surface s;
    s.bumpiness = bumpiness;
    s.specular = specular;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const SurfaceTexel t = texel(x, y);
            s.colour.at(x, y) = t.colour;
            s.height.at(x, y) = t.height;
        }
    return s;
}

Surface stoneSurface() {
    const Noise n(0x5701E);
    return paintSurface(3.0f, 0.15f, [&](int x, int y) {
        const double base = n.fbm(x / 16.0, y / 16.0, S / 16, 4);
        // Cracks run where a mid-frequency field crosses its middle.
        const double ridge = 1 - std::abs(2 * n.fbm(x / 21.333, y / 21.333, 3, 3) - 1);
        // ridge is 1 where the field is 0.5 and falls off to both sides. Only values above 0.93
        // crack: a field of 0.48 gives ridge 0.96 and crack about 0.43.
        const double crack = std::clamp((ridge - 0.93) / 0.07, 0.0, 1.0);
        const double grain = n.hash(x, y);
        const Rgba c = mix(rgb(0x5f6066), rgb(0x9a9a9e), unit(base * 1.2 - 0.1));
        return SurfaceTexel{shade(c, static_cast<float>((0.92 + 0.12 * grain) * (1 - 0.45 * crack))),
                            unit(base * 0.8 + grain * 0.1 - crack * 0.5)};
    });
}

Surface dirtSurface(uint32_t seed) {
    const Noise n(seed);
    Surface s = paintSurface(2.5f, 0.04f, [&](int x, int y) {
        const double base = n.fbm(x / 8.0, y / 8.0, S / 8, 4);
        const double grain = n.hash(x, y);
        return SurfaceTexel{
            shade(mix(rgb(0x5c3d25), rgb(0x8b6342), unit(base * 1.3 - 0.15)), static_cast<float>(0.88 + 0.2 * grain)),
            unit(base * 0.7 + grain * 0.3)};
    });
    // Pebbles: small light stones at hashed places.
    for (int i = 0; i < 14; ++i) {
        // Second coordinates from 1000 up lie outside the 0 to 63 used for grain, so pebbles do
        // not reuse the grain's hashes.
        const int px = static_cast<int>(n.hash(i, 1000) * S), py = static_cast<int>(n.hash(i, 2000) * S);
        const float r = 1.0f + static_cast<float>(n.hash(i, 3000)) * 1.5f;
        const Rgba pebble = mix(rgb(0x8c8078), rgb(0xb0a496), static_cast<float>(n.hash(i, 4000)));
        // r stays below 2.5, so a reach of 3 holds the whole stone.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
                if (d > r) continue;
                // A stone over the tile's edge goes on at the opposite side: px 1 with dx -3 gives
                // 62. Adding S first keeps the remainder from being negative.
                const int x = (px + dx + S) % S, y = (py + dy + S) % S;
                s.colour.at(x, y) = shade(pebble, 1.0f - 0.15f * d / r);
                // The stone is 1 high at its centre and 0.8 at its rim; max keeps it from lowering
                // ground or an earlier stone that is already higher.
                s.height.at(x, y) = std::max(s.height.at(x, y), 0.8f + 0.2f * (1 - d / r));
            }
    }
    return s;
}

Surface sandSurface() {
    const Noise n(0x5A4D);
    return paintSurface(1.5f, 0.08f, [&](int x, int y) {
        const double warp = n.fbm(x / 16.0, y / 16.0, S / 16, 3);
        // Four ripples across the tile, bent by the noise; a whole number of them keeps
        // the tile seamless.
        const double ripple = 0.5 + 0.5 * std::sin(TAU * (4.0 * y / S + 0.6 * warp + 0.1 * std::sin(TAU * x / S)));
        const double grain = n.hash(x, y);
        return SurfaceTexel{shade(mix(rgb(0xcdb67c), rgb(0xe8d9a6), unit(warp * 0.8 + ripple * 0.3)),
                                  static_cast<float>(0.93 + 0.1 * grain)),
                            unit(ripple * 0.5 + grain * 0.4)};
    });
}

Rgba grassColour(const Noise& n, int x, int y) {
    const double patch = n.fbm(x / 16.0, y / 16.0, S / 16, 3);
    const double blade = n.hash(x, y);
    Rgba c = mix(rgb(0x3f7a25), rgb(0x68aa3a), unit(patch * 1.4 - 0.2));
    // About a fifth of the pixels become bright blades: a blade of 0.9 mixes in 0.3 of the light
    // colour, and the share stays below 0.6.
    if (blade > 0.8) c = mix(c, rgb(0x8cc850), static_cast<float>((blade - 0.8) * 3));
    if (blade < 0.1) c = shade(c, 0.8f);
    return c;
}

Surface grassTopSurface() {
    const Noise n(0x64A55);
    return paintSurface(2.0f, 0.06f, [&](int x, int y) {
        return SurfaceTexel{grassColour(n, x, y), unit(n.fbm(x / 8.0, y / 8.0, S / 8, 3) * 0.5 + n.hash(x, y) * 0.5)};
    });
}

// Dirt with the grass hanging over its top edge in a ragged fringe.
Surface grassSideSurface() {
    // This is the seed of the top, so the fringe takes the colours the top has at the same x and
    // y; the dirt's seed likewise matches the plain dirt texture.
    const Noise n(0x64A55);
    Surface s = dirtSurface(0xD1E7);
    s.specular = 0.05f;
    for (int x = 0; x < S; ++x) {
        // The depth runs from 9 to just under 18 rows. Its smooth part wraps after 8 cells of 8
        // pixels, which keeps the fringe seamless from left to right.
        const double depth = 9 + 6 * n.value(x / 8.0, 3.5, S / 8) + 3 * n.hash(x, 77);
        for (int y = 0; y < S; ++y) {
            if (y >= depth) continue;
            // The lowest one or two grass rows are darkened: a depth of 12.4 fills rows 0 to 12
            // and shades 11 and 12.
            const bool edge = y >= depth - 1.5;
            s.colour.at(x, y) = edge ? shade(grassColour(n, x, y), 0.7f) : grassColour(n, x, y);
            s.height.at(x, y) = unit(0.7 + 0.3 * n.hash(x, y + 500));
        }
    }
    return s;
}

}  // namespace

std::map<std::string, Canvas> MaterialTextures::generate(OutputFolder& out) {
    const std::pair<const char*, Surface> surfaces[] = {
        {"stone", stoneSurface()},     {"grass_top", grassTopSurface()}, {"grass_side", grassSideSurface()},
        {"dirt", dirtSurface(0xD1E7)}, {"sand", sandSurface()},
    };
    std::map<std::string, Canvas> colours;
    for (const auto& [name, s] : surfaces) {
        const std::string base = std::string("core/textures/") + name;
        out.png(base + ".png", s.colour);
        out.png(base + "_n.png", s.height.normalMap(s.bumpiness, s.specular));
        colours.emplace(name, s.colour);
    }
    return colours;
}

}  // namespace content
