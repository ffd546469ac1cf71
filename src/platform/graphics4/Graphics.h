#pragma once

#include <cstdint>
#include <optional>

namespace platform::graphics4 {

// The drawing interface of a frame buffer.
class Graphics {
public:
    void begin();
    // Clears the colour (32-bit ARGB), depth and stencil buffers; an absent value leaves
    // its buffer alone. Always clears the whole buffer with every channel, whatever write
    // masks and scissor the last pipeline left behind.
    void clear(std::optional<uint32_t> argb = std::nullopt, std::optional<double> depth = std::nullopt,
               std::optional<int> stencil = std::nullopt);
    void end();
};

}  // namespace platform::graphics4
