/*
 * Converts between bytes stored as red, green, blue, alpha and colours packed as 0xAARRGGBB,
 * ignoring coordinates outside the image.
 */
#include "platform/Pixels.h"

#include <cstddef>

namespace platform {

// A negative size counts as 0. The buffer is sized from the clamped members, which are declared,
// and so initialised, before it.
Pixels::Pixels(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      rgba_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

uint32_t Pixels::argbAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    // The bytes 11 22 33 FF (hex) give 0xFF112233; setArgb is the inverse.
    return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
}

void Pixels::setArgb(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(argb >> 16);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb);
    p[3] = static_cast<uint8_t>(argb >> 24);
}

void Pixels::fill(uint32_t argb) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setArgb(x, y, argb);
}

}  // namespace platform
