/*
 * Moves vertices from a CPU array to GPU storage through pairs of lock and unlock. The constructor
 * fixes count and layout, lock creates the array on demand, and unlock stamps a new revision
 * before it uploads.
 */
#include "platform/graphics4/VertexBuffer.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <span>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace platform::graphics4 {

namespace {

// Three floats of position and two of texture coordinates make 20 bytes, so 100 vertices give 100
// * 5 = 500 floats. The product is taken in 64 bits and capped at the int32_t maximum.
int32_t floatCountOf(int32_t vertexCount, const VertexStructure& structure) {
    const int64_t floats = int64_t{vertexCount} * (structure.byteSize() / 4);
    return static_cast<int32_t>(std::min<int64_t>(floats, std::numeric_limits<int32_t>::max()));
}

// Buffers are made on the meshing workers too.
uint64_t nextRevision() {
    // Atomic, so two threads never draw the same stamp; the first one given out is 1.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

VertexBuffer::VertexBuffer(int32_t vertexCount, rt::Ref<VertexStructure> structure, Usage usage)
    : count_(std::max(vertexCount, 0)), structure_(rt::checkNotNull(structure.get())->copy()), usage_(usage) {
    // Multiplied as size_t, since count times stride can exceed 32 bits.
    if (rt::ScriptMemory::bounded()) held_.set(size_t(count_) * size_t(std::max(structure_->byteSize(), 0)));
    if (Device* d = Device::current()) handle_ = d->createVertexBuffer(*structure_, count_, usage_);
}

VertexBuffer::~VertexBuffer() {
    Device::releaseLater(handle_);
}

rt::Ref<rt::Float32Array> VertexBuffer::lock() {
    // A second lock before unlock returns the same array, with what was written so far.
    if (!locked_) locked_ = rt::make<rt::Float32Array>(floatCountOf(count_, *structure_));
    return locked_;
}

void VertexBuffer::unlock() {
    if (!locked_) return;
    revision_ = nextRevision();
    Device* d = Device::current();
    // Without a device or GPU buffer the array stays, so the next lock still finds its contents.
    if (!d || handle_ == 0) return;
    d->uploadVertices(handle_, std::span<const float>(locked_->data));
    // Only a readable buffer keeps its CPU side between locks.
    if (usage_ != Usage::ReadableUsage) locked_ = nullptr;
}

void VertexBuffer::delete_() {
    Device::releaseNow(handle_);
    locked_ = nullptr;
    held_.set(0);
    revision_ = nextRevision();
}

void VertexBuffer::releaseLater() {
    Device::releaseLater(handle_);
    // Cleared so that the destructor does not queue the same handle again.
    handle_ = 0;
    revision_ = nextRevision();
}

void VertexBuffer::reflect(rt::ClassBuilder<VertexBuffer>& c) {
    c.name("platform.graphics4.VertexBuffer")
        .ctor<int32_t, rt::Ref<VertexStructure>, Usage>({rt::Dynamic::fromInt(0)})
        .method("lock", &VertexBuffer::lock)
        .method("unlock", &VertexBuffer::unlock)
        .method("delete", &VertexBuffer::delete_)
        .method("count", &VertexBuffer::count)
        .method("stride", &VertexBuffer::stride);
}

}  // namespace platform::graphics4
