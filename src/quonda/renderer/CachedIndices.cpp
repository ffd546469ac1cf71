/*
 * Keeps a mesh's indices in a CPU array and mirrors them in a GPU buffer on demand. Writers fill
 * the array from lock and then call unlock, which only sets a flag; the next get does the upload.
 * The static counter follows the GPU buffer through creation and release.
 */
#include "quonda/renderer/CachedIndices.h"

#include "quonda/renderer/CachedBuffer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::renderer {

using platform::graphics4::IndexBuffer;
using platform::graphics4::Usage;

namespace {

constexpr const char* kIboWarning = "Warn: IBO not cleaned up!";

}  // namespace

// Atomic because the destructor, which counts down, may run off the main thread; relaxed order is
// enough for a plain tally.
std::atomic<int32_t> CachedIndices::buffers{0};

CachedIndices::CachedIndices(int32_t count, int32_t usage_)
    : data(rt::make<rt::Uint32Array>(count)), indexCount(count), usage(usage_) {}

// Only queues the release, unlike delete_ and onFinalize, which release at once. After either of
// those ibo is null and nothing happens here.
CachedIndices::~CachedIndices() {
    cached::releaseForgotten(ibo, buffers, kIboWarning);
}

rt::Ref<rt::Uint32Array> CachedIndices::lock() {
    return data;
}

void CachedIndices::unlock() {
    dirty = true;
}

rt::Ref<IndexBuffer> CachedIndices::get() {
    if (!ibo) {
        ibo = rt::make<IndexBuffer>(indexCount, static_cast<Usage>(usage));
        buffers.fetch_add(1, std::memory_order_relaxed);
        // A new GPU buffer has none of the data yet, so it needs an upload even if the array
        // hasn't changed since the last one.
        dirty = true;
    }
    if (dirty) {
        cached::uploadWhole(*ibo, *rt::checkNotNull(data.get()));
        dirty = false;
    }
    return ibo;
}

void CachedIndices::delete_() {
    cached::releaseNow(ibo, buffers);
}

// An equal count keeps both the array and the GPU buffer. Otherwise the old indices are not
// carried over, and an array obtained earlier from lock is no longer the one get uploads, so lock
// again and refill.
void CachedIndices::resize(int32_t count) {
    if (count == indexCount) return;
    delete_();
    indexCount = count;
    data = rt::make<rt::Uint32Array>(count);
}

void CachedIndices::onFinalize(CachedIndices* object) {
    if (cached::releaseNow(rt::checkNotNull(object)->ibo, buffers)) cached::warnNotCleanedUp(kIboWarning);
}

void CachedIndices::reflect(rt::ClassBuilder<CachedIndices>& c) {
    // ibo goes through functions for the reason given with CachedVertices::vbo.
    c.name("com.brellwick.quonda.renderer.CachedIndices")
        .ctor<int32_t, int32_t>()
        .computedField("ibo", &CachedIndices::get_ibo, &CachedIndices::set_ibo)
        .field("data", &CachedIndices::data)
        .field("indexCount", &CachedIndices::indexCount)
        .field("usage", &CachedIndices::usage)
        .field("dirty", &CachedIndices::dirty)
        .method("lock", &CachedIndices::lock)
        .method("unlock", &CachedIndices::unlock)
        .method("get", &CachedIndices::get)
        .method("delete", &CachedIndices::delete_)
        .method("resize", &CachedIndices::resize)
        .staticProperty(
            "buffers", +[]() { return buffers.load(); }, +[](int32_t n) { buffers.store(n); })
        .staticMethod("onFinalize", &CachedIndices::onFinalize);
}

}  // namespace quonda::renderer
