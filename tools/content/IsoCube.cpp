#include "IsoCube.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// One face: the corner `o` and the edge vectors `u`, `v` of the parallelogram.
struct CubeFace {
    float ox, oy, ux, uy, vx, vy;
    const Canvas* texture;
    float light;
};

// The face's texture coordinates of point (px, py), or false when it is outside.
bool faceCoordinates(const CubeFace& f, float px, float py, float& s, float& t) {
    const float det = f.ux * f.vy - f.uy * f.vx;
    if (det == 0) return false;
    const float dx = px - f.ox, dy = py - f.oy;
    s = (dx * f.vy - dy * f.vx) / det;
    t = (f.ux * dy - f.uy * dx) / det;
    return s >= 0 && s < 1 && t >= 0 && t < 1;
}

}  // namespace

void IsoCube::draw(Canvas& target, float x, float y, float size, const Canvas& top, const Canvas& side) {
    const float h = size / 2, q = size / 4;
    // Top: from the left corner up to the back corner and down to the front corner.
    const CubeFace faces[] = {
        {x, y + q, h, -q, h, q, &top, 1.0f},
        {x, y + q, h, q, 0, h, &side, 0.78f},
        {x + h, y + h, h, -q, 0, h, &side, 0.6f},
    };
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const int x1 = static_cast<int>(std::ceil(x + size)), y1 = static_cast<int>(std::ceil(y + size));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // 2 x 2 samples a pixel smooth the cube's outline: their mean colour is laid on
            // with the share of samples that hit the cube as coverage.
            Rgba sum;
            int hits = 0;
            for (int sample = 0; sample < 4; ++sample) {
                const float sx = px + 0.25f + 0.5f * (sample % 2), sy = py + 0.25f + 0.5f * (sample / 2);
                for (const CubeFace& f : faces) {
                    float s = 0, t = 0;
                    if (!faceCoordinates(f, sx, sy, s, t)) continue;
                    const Canvas& tex = *f.texture;
                    const int tx = std::min(static_cast<int>(s * tex.width()), tex.width() - 1);
                    const int ty = std::min(static_cast<int>(t * tex.height()), tex.height() - 1);
                    const Rgba c = shade(tex.at(tx, ty), f.light);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
                    ++hits;
                    break;
                }
            }
            if (hits > 0) target.blend(px, py, {sum.r / hits, sum.g / hits, sum.b / hits, 1}, hits / 4.0f);
        }
}

}  // namespace content
