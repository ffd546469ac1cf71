/*
 * Paints into a grid of floating-point pixels and converts the result to bytes on request.
 * Circles, round rectangles and strokes each build a signed distance function and a bounding box
 * and hand both to fillShape, which turns distance into coverage; fillPolygon counts samples
 * instead. Both paths, and draw, end in blend, which clips to the canvas and composites. Order
 * matters, because each call works on what earlier calls left in the pixels.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

Rgba rgb(unsigned hex, float alpha) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A factor above 1 can push a channel past 1; nothing limits it until toPixels clamps.
Rgba shade(const Rgba& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Pixels start as transparent black, from the defaults of Rgba.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

void Canvas::set(int x, int y, const Rgba& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    at(x, y) = c;
}

void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Source-over compositing with straight alpha: keep is the share of the old pixel that still
    // shows through, and dividing by outA undoes the weighting. White at alpha 0.5 over opaque
    // black gives sa 0.5, keep 0.5, outA 1 and grey 0.5. Over a clear pixel keep is 0, so the
    // result is exactly the colour of c.
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0) return;
    Rgba& d = at(x, y);
    const float outA = sa + d.a * (1 - sa);
    if (outA <= 0) return;
    const float keep = d.a * (1 - sa);
    d.r = (c.r * sa + d.r * keep) / outA;
    d.g = (c.g * sa + d.g * keep) / outA;
    d.b = (c.b * sa + d.b * keep) / outA;
    d.a = outA;
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, const Rgba& c) {
    // Clamping the bounds here is what allows at(), which checks nothing, in the loop.
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) at(x, y) = c;
}

void Canvas::fillShape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
                       const Rgba& c) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            // Distance is taken at the pixel centre and becomes a ramp one pixel wide: -0.5 or
            // less is full coverage, 0 is half, 0.5 or more is none.
            const float d = distance(x + 0.5f, y + 0.5f);
            blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Canvas::fillCircle(float cx, float cy, float radius, const Rgba& c) {
    // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel
    // beyond the radius.
    const int x0 = static_cast<int>(std::floor(cx - radius - 1)), y0 = static_cast<int>(std::floor(cy - radius - 1));
    const int x1 = static_cast<int>(std::ceil(cx + radius + 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    fillShape(
        x0, y0, x1, y1, [&](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, c);
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, const Rgba& c) {
    const float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
    // A radius over half the shorter side is cut to it, giving a pill or a circle.
    const float r = std::min({radius, hx, hy});
    const auto distance = [&](float px, float py) {
        // Symmetry folds the point into one quadrant, measured from the corner circle's centre.
        // For w 10, h 6, radius 2, the middle of the right edge gives qx 2 and qy -1, so outside
        // is 2 and the distance 2 - 2 = 0.
        const float qx = std::abs(px - cx) - (hx - r), qy = std::abs(py - cy) - (hy - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    };
    fillShape(static_cast<int>(std::floor(x - 1)), static_cast<int>(std::floor(y - 1)),
              static_cast<int>(std::ceil(x + w + 1)), static_cast<int>(std::ceil(y + h + 1)), distance, c);
}

void Canvas::drawLine(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy, half = width / 2;
    const auto distance = [&](float px, float py) {
        // Position of the nearest point along the segment; clamping it to the ends rounds them,
        // and a segment of zero length becomes a dot.
        const float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - half;
    };
    fillShape(static_cast<int>(std::floor(std::min(x0, x1) - half - 1)),
              static_cast<int>(std::floor(std::min(y0, y1) - half - 1)),
              static_cast<int>(std::ceil(std::max(x0, x1) + half + 1)),
              static_cast<int>(std::ceil(std::max(y0, y1) + half + 1)), distance, c);
}

namespace {

bool insidePolygon(const std::vector<float>& p, float x, float y) {
    bool inside = false;
    const size_t n = p.size() / 2;
    // Casts a ray towards greater x and flips at each edge crossed. The test on y passes only when
    // the ends differ in height, so the division never meets a horizontal edge.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

}  // namespace

void Canvas::fillPolygon(const std::vector<float>& points, const Rgba& c) {
    // Fewer than three points enclose no area.
    if (points.size() < 6) return;
    float minX = points[0], maxX = points[0], minY = points[1], maxY = points[1];
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        minX = std::min(minX, points[i]), maxX = std::max(maxX, points[i]);
        minY = std::min(minY, points[i + 1]), maxY = std::max(maxY, points[i + 1]);
    }
    for (int y = std::max(static_cast<int>(std::floor(minY)), 0);
         y < std::min(static_cast<int>(std::ceil(maxY)), height_); ++y)
        for (int x = std::max(static_cast<int>(std::floor(minX)), 0);
             x < std::min(static_cast<int>(std::ceil(maxX)), width_); ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes; 8 hits of 16
            // blend at coverage 0.5.
            for (int s = 0; s < 16; ++s)
                hits += insidePolygon(points, x + (s % 4 + 0.5f) / 4, y + (s / 4 + 0.5f) / 4) ? 1 : 0;
            blend(x, y, c, hits / 16.0f);
        }
}

void Canvas::draw(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) blend(x + sx, y + sy, src.at(sx, sy));
}

platform::Pixels Canvas::toPixels() const {
    platform::Pixels out(width_, height_);
    auto& bytes = out.rgba();
    const auto channel = [](float v) {
        // Adding 0.5 before the floor rounds to nearest: 0.5 becomes 127.5, then 128.
        return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f));
    };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Rgba& p = pixels_[i];
        bytes[4 * i] = channel(p.r);
        bytes[4 * i + 1] = channel(p.g);
        bytes[4 * i + 2] = channel(p.b);
        bytes[4 * i + 3] = channel(p.a);
    }
    return out;
}

}  // namespace content
