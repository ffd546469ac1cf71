/*
 * Turns a grid of heights, zero until written, into a normal map by central differences, reading
 * neighbours beyond the edges either wrapped or clamped.
 */
#include "HeightField.h"

#include <algorithm>
#include <cmath>

namespace content {

HeightField::HeightField(int width, int height)
    : width_(width), height_(height), heights_(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f) {}

float HeightField::sample(int x, int y, bool wrap) const {
    if (wrap) {
        // C++ remainders keep the sign of x, so the width is added back: x = -1 at width 128 gives
        // 127.
        x = (x % width_ + width_) % width_;
        y = (y % height_ + height_) % height_;
    } else {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
    }
    return at(x, y);
}

Canvas HeightField::normalMap(float strength, float specular, bool wrap) const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float dx = (sample(x + 1, y, wrap) - sample(x - 1, y, wrap)) * 0.5f * strength;
            const float dy = (sample(x, y + 1, wrap) - sample(x, y - 1, wrap)) * 0.5f * strength;
            // The normal is (-dx, -dy, 1) over this length, so level ground stores (0.5, 0.5, 1).
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            out.at(x, y) = {(-dx / len) * 0.5f + 0.5f, (-dy / len) * 0.5f + 0.5f, (1.0f / len) * 0.5f + 0.5f, specular};
        }
    return out;
}

}  // namespace content
