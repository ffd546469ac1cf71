/*
 * Paints a sheet of two rows on one canvas and saves it as a single image. Crack segments are
 * computed once and each stage draws a longer prefix of the same list, so cracks only grow between
 * stages. The puffs and chips share the second row, so PUFFS + CHIPS must not exceed STAGES, which
 * sets the canvas width.
 */
#include "EffectSheet.h"

#include <cmath>
#include <vector>

#include "Noise.h"

namespace content {

namespace {

struct CrackSegment {
    float x0, y0, x1, y1;
};

// Cracks grow from the middle along jittered rays; a stage shows the segments grown so far.
std::vector<CrackSegment> crackSegments(const Noise& n) {
    std::vector<CrackSegment> segments;
    constexpr int RAYS = 6, STEPS = 8;
    // Steps are the outer loop so that a prefix of the list holds whole rings, one segment per
    // ray.
    for (int step = 0; step < STEPS; ++step)
        for (int ray = 0; ray < RAYS; ++ray) {
            const double angle = (ray + 0.6 * n.hash(ray, 0)) * 6.283185307179586 / RAYS;
            const auto at = [&](int s) {
                // The wobble depends only on ray and s, so a segment starts exactly where the
                // previous one ended. The farthest radius, 8 * 1.9 = 15.2, keeps strokes inside
                // the 32-pixel cell.
                const double r = s * 1.9, wobble = (n.hash(ray, s + 10) - 0.5) * 0.25;
                return std::pair<float, float>(static_cast<float>(16 + r * std::cos(angle + wobble)),
                                               static_cast<float>(16 + r * std::sin(angle + wobble)));
            };
            const auto [x0, y0] = at(step);
            const auto [x1, y1] = at(step + 1);
            segments.push_back({x0, y0, x1, y1});
        }
    return segments;
}

}  // namespace

void EffectSheet::generate(OutputFolder& out) {
    Canvas c(CELL * STAGES, CELL * 2);
    const Noise n(0xB4EA);
    const std::vector<CrackSegment> segments = crackSegments(n);
    for (int stage = 0; stage < STAGES; ++stage) {
        // With 48 segments, stage 0 shows 6 and stage 7 all 48.
        const size_t shown = segments.size() * (stage + 1) / STAGES;
        for (size_t i = 0; i < shown; ++i) {
            const CrackSegment& s = segments[i];
            const float ox = static_cast<float>(stage * CELL);
            c.drawLine(ox + s.x0, s.y0, ox + s.x1, s.y1, 1.3f, rgb(0x000000, 0.75f));
        }
    }
    for (int f = 0; f < PUFFS; ++f) {
        const float ox = static_cast<float>(f * CELL), t = (f + 1.0f) / PUFFS;
        for (int blob = 0; blob < 5; ++blob) {
            // Five blobs 72 degrees apart spread as they fade: r goes from 5 to 11 while alpha
            // falls from 0.51 to 0.06.
            const float a = blob * 1.2566371f, r = 3 + 8 * t;
            c.fillCircle(ox + 16 + r * std::cos(a) * 0.6f, CELL + 16 + r * std::sin(a) * 0.6f, r * 0.7f,
                         rgb(0xc8c2b8, 0.6f * (1.1f - t)));
        }
    }
    for (int i = 0; i < CHIPS; ++i) {
        const float ox = static_cast<float>((PUFFS + i) * CELL), oy = CELL;
        std::vector<float> pts;
        for (int k = 0; k < 5; ++k) {
            // The jitter factor 0.8 is below the 1.2566 step, so hash values from 0 to 1 keep the
            // corners in angular order.
            const float a = k * 1.2566371f + static_cast<float>(n.hash(i, k)) * 0.8f;
            const float r = 5 + static_cast<float>(n.hash(i, k + 20)) * 5;
            pts.push_back(ox + 16 + r * std::cos(a));
            pts.push_back(oy + 16 + r * std::sin(a));
        }
        c.fillPolygon(pts, shade(rgb(0x8a8a8e), 0.8f + 0.3f * static_cast<float>(n.hash(i, 99))));
    }
    out.png("core/tiles/break.png", c);
}

}  // namespace content
