/*
 * Holds a GPU index buffer that is filled through a CPU array: lock() hands out the array, the
 * caller writes it, and unlock() uploads it whole.
 */
#include "platform/graphics4/IndexBuffer.h"

#include <algorithm>
#include <span>

#include "runtime/ClassBuilder.h"

namespace platform::graphics4 {

// The body uses count_, already raised to at least 0, not the raw argument. For 36 indices the
// charge is 144 bytes.
IndexBuffer::IndexBuffer(int32_t indexCount, Usage usage) : count_(std::max(indexCount, 0)), usage_(usage) {
    if (rt::ScriptMemory::bounded()) held_.set(size_t(count_) * sizeof(uint32_t));
    if (Device* d = Device::current()) handle_ = d->createIndexBuffer(count_, usage_);
}

IndexBuffer::~IndexBuffer() {
    Device::releaseLater(handle_);
}

rt::Ref<rt::Uint32Array> IndexBuffer::lock() {
    // A new array does not contain what was uploaded before, so every index must be written again.
    if (!locked_) locked_ = rt::make<rt::Uint32Array>(count_);
    return locked_;
}

void IndexBuffer::unlock() {
    if (!locked_) return;
    Device* d = Device::current();
    if (!d || handle_ == 0) return;
    d->uploadIndices(handle_, std::span<const uint32_t>(locked_->data));
    // Readable buffers keep the array, so the next lock() returns the last contents.
    if (usage_ != Usage::ReadableUsage) locked_ = nullptr;
}

void IndexBuffer::delete_() {
    Device::releaseNow(handle_);
    locked_ = nullptr;
    held_.set(0);
}

void IndexBuffer::releaseLater() {
    Device::releaseLater(handle_);
    // Cleared so that the destructor does not queue the same handle again.
    handle_ = 0;
}

void IndexBuffer::reflect(rt::ClassBuilder<IndexBuffer>& c) {
    c.name("platform.graphics4.IndexBuffer")
        .ctor<int32_t, Usage>({rt::Dynamic::fromInt(0)})
        .method("lock", &IndexBuffer::lock)
        .method("unlock", &IndexBuffer::unlock)
        .method("delete", &IndexBuffer::delete_)
        .method("count", &IndexBuffer::count);
}

}  // namespace platform::graphics4
