#pragma once

#include <cstdint>

#include "platform/graphics4/Device.h"
#include "platform/graphics4/Usage.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/Class.h"
#include "runtime/Footprint.h"
#include "runtime/TypedArray.h"

namespace platform::graphics4 {

// A GPU buffer of vertices laid out by a vertex structure. Written whole: lock hands out
// a CPU array of every float of the buffer, unlock sends it to the GPU.
class VertexBuffer : public rt::RefObj {
    RT_CLASS(VertexBuffer)
public:
    // A negative count makes an empty buffer; a null structure is a null access. The
    // buffer keeps a copy of the structure: elements added to it later must not change
    // the layout the buffer was sized for.
    VertexBuffer(int32_t vertexCount, rt::Ref<VertexStructure> structure, Usage usage = Usage::StaticUsage);
    ~VertexBuffer() override;

    // The floats of every vertex. What they hold before the caller writes them is
    // undefined, except for a readable buffer, which keeps what was written last.
    rt::Ref<rt::Float32Array> lock();
    void unlock();
    // Releases the GPU buffer now; the object stays but draws nothing. Main thread.
    void delete_();
    // Any thread: the GPU buffer is released by the main thread's next frame.
    void releaseLater();

    int32_t count() const { return count_; }
    // Bytes of one vertex.
    int32_t stride() const { return structure_->byteSize(); }
    const VertexStructure& structure() const { return *structure_; }
    Usage usage() const { return usage_; }
    GpuHandle handle() const { return handle_; }
    // A stamp that no other buffer of the run has had, new at each unlock and at delete: a
    // reader that kept what it drew from the vertices knows they may have changed when the
    // stamp has.
    uint64_t revision() const { return revision_; }

private:
    int32_t count_;
    // The GPU storage, charged to a script run that makes the buffer.
    rt::Footprint held_;
    rt::Ref<VertexStructure> structure_;
    Usage usage_;
    GpuHandle handle_ = 0;
    rt::Ref<rt::Float32Array> locked_;
    uint64_t revision_;
};

}  // namespace platform::graphics4
