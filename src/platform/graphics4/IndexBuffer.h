#pragma once

#include <cstdint>

#include "platform/graphics4/Device.h"
#include "platform/graphics4/Usage.h"
#include "runtime/Class.h"
#include "runtime/Footprint.h"
#include "runtime/TypedArray.h"

namespace platform::graphics4 {

// A GPU buffer of 32-bit vertex indices, three per triangle. Written whole, like
// VertexBuffer.
class IndexBuffer : public rt::RefObj {
    RT_CLASS(IndexBuffer)
public:
    // A negative count makes an empty buffer.
    explicit IndexBuffer(int32_t indexCount, Usage usage = Usage::StaticUsage);
    ~IndexBuffer() override;

    rt::Ref<rt::Uint32Array> lock();
    void unlock();
    void delete_();
    void releaseLater();

    int32_t count() const { return count_; }
    Usage usage() const { return usage_; }
    GpuHandle handle() const { return handle_; }

private:
    int32_t count_;
    // The GPU storage, charged to a script run that makes the buffer.
    rt::Footprint held_;
    Usage usage_;
    GpuHandle handle_ = 0;
    rt::Ref<rt::Uint32Array> locked_;
};

}  // namespace platform::graphics4
