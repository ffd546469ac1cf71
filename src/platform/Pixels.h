#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// An RGBA8 image read back from the GPU, rows from the top, as image files store them.
class Pixels {
public:
    Pixels() = default;
    Pixels(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Four bytes per pixel, red first.
    std::vector<uint8_t>& rgba() { return rgba_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }

    // The pixel as a 32-bit ARGB colour, the engine's colour format; 0 outside the image.
    uint32_t argbAt(int x, int y) const;
    void setArgb(int x, int y, uint32_t argb);
    void fill(uint32_t argb);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace platform
