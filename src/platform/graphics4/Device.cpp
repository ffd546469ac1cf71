/*
 * Finds the current device, numbers GPU resources and releases them by two routes. releaseNow goes
 * straight to the device, while releaseLater only queues the handle under a lock until
 * releasePending runs.
 */
#include "platform/graphics4/Device.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Backend.h"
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

}  // namespace

Device* Device::current() {
    Backend* b = System::backend();
    return b ? b->gpu() : nullptr;
}

void Device::releaseNow(GpuHandle& handle) {
    if (handle == 0) return;
    if (Device* d = current()) d->release(handle);
    // Cleared even when no device exists, so a second call with the same variable returns early.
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
        // The swap empties the queue while locked, and the releases run unlocked: one that queues
        // another handle cannot deadlock, and that handle waits for the next call.
        due.swap(p.handles);
    }
    for (GpuHandle h : due) release(h);
}

GpuHandle Device::newHandle() {
    static std::atomic<GpuHandle> next{1};
    // Relaxed order is enough, as only the counter itself must be atomic.
    GpuHandle h = next.fetch_add(1, std::memory_order_relaxed);
    // After 2^32 resources the count wraps; 0 stays "no resource".
    if (h == 0) h = next.fetch_add(1, std::memory_order_relaxed);
    return h;
}

}  // namespace platform::graphics4
