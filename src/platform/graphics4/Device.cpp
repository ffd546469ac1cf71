#include "platform/graphics4/Device.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/Image.h"
#include "platform/System.h"

namespace platform::graphics4 {

namespace {

struct PendingReleases {
    std::mutex lock;
    std::vector<GpuHandle> handles;
};

// Never destroyed: objects released while the program exits (held by other statics)
// still queue their resources.
PendingReleases& pendingReleases() {
    static PendingReleases* p = new PendingReleases;
    return *p;
}

int64_t texelBytes(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA64: return 8;
    case TextureFormat::R16F:
    case TextureFormat::DEPTH16: return 2;
    case TextureFormat::RGBA32:
    case TextureFormat::L8:
    case TextureFormat::RGBA128: break;
    }
    return bytesPerTexel(format);
}

}  // namespace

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

Device* Device::current() {
    Backend* b = System::backend();
    return b ? b->gpu() : nullptr;
}

void Device::releaseNow(GpuHandle& handle) {
    if (handle == 0) return;
    if (Device* d = current()) d->release(handle);
    handle = 0;
}

void Device::releaseLater(GpuHandle handle) {
    if (handle == 0) return;
    PendingReleases& p = pendingReleases();
    std::lock_guard<std::mutex> guard(p.lock);
    p.handles.push_back(handle);
}

void Device::releasePending() {
    std::vector<GpuHandle> due;
    {
        PendingReleases& p = pendingReleases();
        std::lock_guard<std::mutex> guard(p.lock);
        due.swap(p.handles);
    }
    for (GpuHandle h : due) release(h);
}

GpuHandle Device::newHandle() {
    static std::atomic<GpuHandle> next{1};
    GpuHandle h = next.fetch_add(1, std::memory_order_relaxed);
    // After 2^32 resources the count wraps; 0 stays "no resource".
    if (h == 0) h = next.fetch_add(1, std::memory_order_relaxed);
    return h;
}

}  // namespace platform::graphics4
