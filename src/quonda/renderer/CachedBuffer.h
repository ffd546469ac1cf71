#pragma once

// What CachedVertices and CachedIndices share: a CPU array and a lazily made GPU buffer
// of the platform, uploaded whole when dirty and counted while alive. Include only from
// the sources of what holds such buffers.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/Ref.h"

namespace quonda::renderer::cached {

// The report of a GPU buffer its owner never released, on standard output, a line of its
// own so that what is printed next does not run on from it.
inline void warnNotCleanedUp(const char* warning) {
    std::fputs(warning, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Copies the CPU array into the locked GPU array (as many elements as the shorter holds)
// and unlocks it, which uploads.
template <class Buffer, class Array>
void uploadWhole(Buffer& gpu, const Array& data) {
    auto locked = gpu.lock();
    const size_t n = std::min(locked->data.size(), data.data.size());
    if (n > 0) std::memcpy(locked->data.data(), data.data.data(), n * sizeof(data.data[0]));
    gpu.unlock();
}

// Releases the GPU buffer now (main thread) and counts it down; false when there was none.
template <class Buffer>
bool releaseNow(rt::Ref<Buffer>& gpu, std::atomic<int32_t>& counter) {
    if (!gpu) return false;
    gpu->delete_();
    counter.fetch_sub(1, std::memory_order_relaxed);
    gpu = nullptr;
    return true;
}

// The owner forgot to release the buffer and is going away, possibly on another thread:
// the release is queued for the main thread, counted and reported.
template <class Buffer>
void releaseForgotten(rt::Ref<Buffer>& gpu, std::atomic<int32_t>& counter, const char* warning) {
    if (!gpu) return;
    gpu->releaseLater();
    counter.fetch_sub(1, std::memory_order_relaxed);
    gpu = nullptr;
    warnNotCleanedUp(warning);
}

}  // namespace quonda::renderer::cached
