// What the devices hold, counted apart from the devices: the script globals read it in
// programs that never start a system.

#include <algorithm>
#include <atomic>

#include "platform/Image.h"
#include "platform/graphics4/Device.h"

namespace platform::graphics4 {

namespace {

std::atomic<int32_t> liveTextures{0};
std::atomic<int64_t> liveBytes{0};

// Bytes of one texel on the GPU, render target formats included.
int64_t texelBytes(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA32: return 4;
    case TextureFormat::L8: return 1;
    case TextureFormat::RGBA128: return 16;
    case TextureFormat::RGBA64: return 8;
    case TextureFormat::R16F:
    case TextureFormat::DEPTH16: return 2;
    }
    return 0;
}

}  // namespace

int32_t Device::textureCount() {
    return liveTextures.load(std::memory_order_relaxed);
}

int64_t Device::graphicsBytes() {
    return liveBytes.load(std::memory_order_relaxed);
}

void Device::countLive(int32_t textures, int64_t bytes) {
    liveTextures.fetch_add(textures, std::memory_order_relaxed);
    liveBytes.fetch_add(bytes, std::memory_order_relaxed);
}

int64_t Device::textureBytes(int32_t width, int32_t height, int32_t layers, TextureFormat format, int32_t mipLevels,
                             bool ownDepth) {
    int64_t w = std::max(width, 0), h = std::max(height, 0);
    const int64_t depth = ownDepth ? w * h * 4 : 0;
    int64_t texels = 0;
    for (int32_t level = 0; level <= std::max(mipLevels, 0) && w * h > 0; ++level) {
        texels += w * h;
        if (w == 1 && h == 1) break;
        w = std::max<int64_t>(w / 2, 1);
        h = std::max<int64_t>(h / 2, 1);
    }
    return texels * std::max(layers, 1) * texelBytes(format) + depth;
}

}  // namespace platform::graphics4
