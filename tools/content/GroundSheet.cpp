#include "GroundSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "HeightField.h"
#include "Noise.h"

namespace content {

const std::array<GroundSheet::Piece, 14> GroundSheet::PIECES = {{
    {"belt", 0, 0, 32, 32},
    {"splitter", 32, 0, 32, 32},
    {"drain", 64, 0, 32, 32},
    {"belt_lip", 96, 32, 32, 32},
    {"cable_side", 96, 8, 32, 8},
    {"cable_top", 96, 16, 32, 8},
    {"cable_center", 96, 24, 8, 8},
    {"cable_center_top", 104, 24, 8, 8},
    {"ladder_bar_front", 0, 32, 8, 32},
    {"ladder_bar_side", 8, 32, 8, 32},
    {"ladder_rung_front", 16, 32, 32, 8},
    {"ladder_rung_top", 16, 40, 32, 8},
    {"ladder_rung_bottom", 16, 48, 32, 8},
    {"ladder_cap", 48, 32, 8, 8},
}};

namespace {

struct Texel {
    Rgba colour;
    float height;
};

// Paints every pixel of the named piece from its position inside the piece.
using PieceShader = std::function<Texel(int x, int y, int w, int h)>;

struct GroundPainter {
    Canvas colour{GroundSheet::WIDTH, GroundSheet::HEIGHT};
    HeightField height{GroundSheet::WIDTH, GroundSheet::HEIGHT};

    void paint(const char* name, const PieceShader& shader) {
        for (const GroundSheet::Piece& p : GroundSheet::PIECES) {
            if (std::strcmp(p.name, name) != 0) continue;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const Texel t = shader(x, y, p.width, p.height);
                    colour.at(p.x + x, p.y + y) = t.colour;
                    height.at(p.x + x, p.y + y) = t.height;
                }
        }
    }
};

bool onRim(int x, int y, int w, int h) {
    const int r = GroundSheet::RIM;
    return x < r || y < r || x >= w - r || y >= h - r;
}

// Brushed metal with a bolt in each corner of the rim.
Texel rimTexel(const Noise& n, int x, int y, int w, int h) {
    const int r = GroundSheet::RIM;
    const float cx = x < r ? r / 2.0f : x >= w - r ? w - r / 2.0f : -10;
    const float cy = y < r ? r / 2.0f : y >= h - r ? h - r / 2.0f : -10;
    const bool bolt = std::hypot(x + 0.5f - cx, y + 0.5f - cy) < 1.3f;
    const float brushed = static_cast<float>(0.9 + 0.15 * n.hash(x / 3, y));
    if (bolt) return {rgb(0xc4c8cc), 1.0f};
    return {shade(rgb(0x858b92), brushed), 0.75f};
}

// Rubber with ridges across the x direction every 8 pixels, moved `shift` pixels along x.
Texel beltTexel(const Noise& n, int x, int y, int shift) {
    const int phase = ((x - shift) % 8 + 8) % 8;
    const bool ridge = phase < 2;
    const float grain = static_cast<float>(0.92 + 0.1 * n.hash(x - shift, y));
    return {shade(ridge ? rgb(0x4a4a50) : rgb(0x2a2a2e), grain), ridge ? 0.5f : 0.3f};
}

// Wood along the given axis (grain lines follow it).
Texel woodTexel(const Noise& n, int along, int across, float light) {
    const double grain = n.fbm(along / 12.0, across / 2.0, 0, 2);
    const Rgba c = mix(rgb(0x7a5030), rgb(0xa8763f), static_cast<float>(grain));
    return {shade(c, light), static_cast<float>(0.4 + 0.3 * grain)};
}

// A round cable lying across the piece: brightest along its middle.
Texel cableTexel(int across, int size, float light) {
    const float t = (across + 0.5f) / size * 2 - 1;
    const float round = std::sqrt(std::max(0.0f, 1 - t * t));
    return {shade(rgb(0xc0502a), light * (0.55f + 0.45f * round)), round};
}

void paintFrame(GroundPainter& g, int frame) {
    const Noise n(0x6A0D);
    const int shift = frame * 2;
    g.paint("belt", [&](int x, int y, int w, int h) {
        return onRim(x, y, w, h) ? rimTexel(n, x, y, w, h) : beltTexel(n, x, y, shift);
    });
    g.paint("splitter", [&](int x, int y, int w, int h) {
        if (onRim(x, y, w, h)) return rimTexel(n, x, y, w, h);
        // A fork in the middle of the belt, where the items part.
        const float fx = x + 0.5f - w / 2.0f, fy = y + 0.5f - h / 2.0f;
        const bool stem = std::abs(fy) < 2 && fx < 0 && fx > -9;
        const bool arms = std::abs(std::abs(fy) - fx * 0.9f) < 1.6f && fx >= 0 && fx < 8;
        if (stem || arms) return Texel{rgb(0xe0b030), 0.9f};
        return beltTexel(n, x, y, shift);
    });
    g.paint("drain", [&](int x, int y, int w, int h) {
        if (onRim(x, y, w, h)) return rimTexel(n, x, y, w, h);
        const bool slot = (y - GroundSheet::RIM) % 5 >= 2;
        return slot ? Texel{rgb(0x101214), 0.0f} : Texel{rgb(0x6d7278), 0.7f};
    });
    // The lip is laid over the whole top of a belt that another feeds from the side, turned
    // so that its x runs the way the feeder runs: it opens the rim on the side the feeder
    // comes in from (its low x) with the feeder's rubber, and leaves the rest of the belt
    // to show through (clear pixels are not drawn).
    g.paint("belt_lip", [&](int x, int y, int, int h) {
        const int r = GroundSheet::RIM;
        if (x >= r || y < r || y >= h - r) return Texel{Rgba{}, 0.0f};
        return beltTexel(n, x, y, shift);
    });
    g.paint("cable_side", [&](int, int y, int, int h) { return cableTexel(y, h, 0.85f); });
    g.paint("cable_top", [&](int, int y, int, int h) { return cableTexel(y, h, 1.0f); });
    g.paint("cable_center", [&](int x, int y, int w, int h) {
        const bool copper = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) < 2;
        return copper ? Texel{rgb(0xd89a50), 1.0f} : Texel{shade(rgb(0x8c3a20), 0.85f), 0.6f};
    });
    g.paint("cable_center_top", [&](int x, int y, int w, int h) {
        const bool copper = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) < 2;
        return copper ? Texel{rgb(0xf0b868), 1.0f} : Texel{rgb(0xa04428), 0.6f};
    });
    g.paint("ladder_bar_front", [&](int x, int y, int, int) { return woodTexel(n, y, x, 1.0f); });
    g.paint("ladder_bar_side", [&](int x, int y, int, int) { return woodTexel(n, y, x + 40, 0.85f); });
    g.paint("ladder_rung_front", [&](int x, int y, int, int) { return woodTexel(n, x, y + 80, 1.0f); });
    g.paint("ladder_rung_top", [&](int x, int y, int, int) { return woodTexel(n, x, y + 120, 1.1f); });
    g.paint("ladder_rung_bottom", [&](int x, int y, int, int) { return woodTexel(n, x, y + 160, 0.7f); });
    g.paint("ladder_cap", [&](int x, int y, int w, int h) {
        // End grain: rings around the middle.
        const float r = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f);
        const float ring = 0.85f + 0.15f * std::cos(r * 2.5f);
        return Texel{shade(rgb(0xb08450), ring), 0.5f};
    });
}

}  // namespace

void GroundSheet::generate(OutputFolder& out) {
    for (int f = 0; f < FRAMES; ++f) {
        GroundPainter g;
        paintFrame(g, f);
        const std::string base = "core/textures/ground_" + std::to_string(f);
        out.png(base + ".png", g.colour);
        out.png(base + "_n.png", g.height.normalMap(4.0f, 0.2f, false));
    }
}

}  // namespace content
