#pragma once

#include <vector>

#include "Canvas.h"

namespace content {

// Heights over a picture, from which its normal map is derived: generated surfaces are
// drawn as heights first so that their colour and their lighting agree.
class HeightField {
public:
    HeightField(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    float& at(int x, int y) { return heights_[static_cast<size_t>(y) * width_ + x]; }
    float at(int x, int y) const { return heights_[static_cast<size_t>(y) * width_ + x]; }

    // The normal map: a tangent-space normal stored as n / 2 + 1 / 2 in red, green and
    // blue (green follows the rows downwards), and `specular` in alpha. Slopes are
    // taken across the edges when `wrap` is set (tiling textures), else clamped at them.
    // `strength` scales the slopes.
    Canvas normalMap(float strength, float specular, bool wrap = true) const;

private:
    int width_;
    int height_;
    std::vector<float> heights_;

    float sample(int x, int y, bool wrap) const;
};

}  // namespace content
