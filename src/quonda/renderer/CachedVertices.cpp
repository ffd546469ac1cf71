#include "quonda/renderer/CachedVertices.h"

#include "quonda/renderer/CachedBuffer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::renderer {

using platform::graphics4::Usage;
using platform::graphics4::VertexBuffer;
using platform::graphics4::VertexStructure;

namespace {

constexpr const char* kVboWarning = "Warn: VBO not cleaned up!";

}  // namespace

std::atomic<int32_t> CachedVertices::buffers{0};

CachedVertices::CachedVertices(int32_t count, rt::Ref<VertexStructure> structure_, int32_t usage_)
    : vertexCount(count), structure(std::move(structure_)), usage(usage_) {
    allocate(count);
}

CachedVertices::~CachedVertices() {
    cached::releaseForgotten(vbo, buffers, kVboWarning);
}

void CachedVertices::allocate(int32_t count) {
    // The element count as the stored format defines it: the product wraps in 32 bits,
    // a quarter of it is truncated toward zero, and a negative result makes no elements.
    const int32_t bytes = static_cast<int32_t>(static_cast<uint32_t>(count) *
                                               static_cast<uint32_t>(rt::checkNotNull(structure.get())->byteSize()));
    data = rt::make<rt::Float32Array>(static_cast<int32_t>(bytes * 0.25));
}

rt::Ref<rt::Float32Array> CachedVertices::lock() {
    return data;
}

void CachedVertices::unlock() {
    dirty = true;
}

rt::Ref<VertexBuffer> CachedVertices::get() {
    if (!vbo) {
        vbo = rt::make<VertexBuffer>(vertexCount, structure, static_cast<Usage>(usage));
        buffers.fetch_add(1, std::memory_order_relaxed);
        dirty = true;
    }
    if (dirty) {
        cached::uploadWhole(*vbo, *rt::checkNotNull(data.get()));
        dirty = false;
    }
    return vbo;
}

void CachedVertices::delete_() {
    cached::releaseNow(vbo, buffers);
}

void CachedVertices::resize(int32_t count) {
    if (count == vertexCount) return;
    delete_();
    vertexCount = count;
    allocate(count);
}

void CachedVertices::onFinalize(CachedVertices* object) {
    if (cached::releaseNow(rt::checkNotNull(object)->vbo, buffers)) cached::warnNotCleanedUp(kVboWarning);
}

void CachedVertices::reflect(rt::ClassBuilder<CachedVertices>& c) {
    // vbo is read and written through functions so that the collector never clears it
    // while breaking a cycle: the finaliser must still find the buffer to release it.
    c.name("com.brellwick.quonda.renderer.CachedVertices")
        .ctor<int32_t, rt::Ref<VertexStructure>, int32_t>()
        .computedField("vbo", &CachedVertices::get_vbo, &CachedVertices::set_vbo)
        .field("data", &CachedVertices::data)
        .field("vertexCount", &CachedVertices::vertexCount)
        .field("structure", &CachedVertices::structure)
        .field("usage", &CachedVertices::usage)
        .field("dirty", &CachedVertices::dirty)
        .method("lock", &CachedVertices::lock)
        .method("unlock", &CachedVertices::unlock)
        .method("get", &CachedVertices::get)
        .method("delete", &CachedVertices::delete_)
        .method("resize", &CachedVertices::resize)
        .staticProperty(
            "buffers", +[]() { return buffers.load(); }, +[](int32_t n) { buffers.store(n); })
        .staticMethod("onFinalize", &CachedVertices::onFinalize);
}

}  // namespace quonda::renderer
