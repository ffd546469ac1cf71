#pragma once

#include <atomic>
#include <cstdint>

#include "platform/graphics4/IndexBuffer.h"
#include "runtime/Class.h"
#include "runtime/TypedArray.h"

namespace quonda::renderer {

// The indices of one mesh, kept like CachedVertices keeps vertices: a CPU array and a GPU
// index buffer made on the first draw, uploaded whole after changes.
class CachedIndices : public rt::RefObj {
    RT_CLASS(CachedIndices)
public:
    rt::Ref<platform::graphics4::IndexBuffer> ibo;
    rt::Ref<rt::Uint32Array> data;
    int32_t indexCount = 0;
    int32_t usage = 0;
    bool dirty = false;

    // GPU index buffers alive (the shared quad index buffer is not one of them).
    static std::atomic<int32_t> buffers;

    explicit CachedIndices(int32_t indexCount, int32_t usage = 0);
    ~CachedIndices() override;

    rt::Ref<rt::Uint32Array> lock();
    void unlock();
    rt::Ref<platform::graphics4::IndexBuffer> get();
    void delete_();
    void resize(int32_t count);

    // Releases a GPU buffer still alive, with the warning "Warn: IBO not cleaned up!".
    static void onFinalize(CachedIndices* object);

private:
    rt::Ref<platform::graphics4::IndexBuffer> get_ibo() const { return ibo; }
    void set_ibo(const rt::Ref<platform::graphics4::IndexBuffer>& i) { ibo = i; }
};

}  // namespace quonda::renderer
