#pragma once

#include <atomic>
#include <cstdint>

#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "runtime/Class.h"
#include "runtime/TypedArray.h"

namespace quonda::renderer {

// The vertices of one mesh: a CPU array the owner writes at will, and a GPU vertex buffer
// made on the first draw and uploaded whole only after the owner changed the array.
// Owners release the GPU buffer with delete; one still alive when the object goes is
// released and reported.
class CachedVertices : public rt::RefObj {
    RT_CLASS(CachedVertices)
public:
    rt::Ref<platform::graphics4::VertexBuffer> vbo;
    rt::Ref<rt::Float32Array> data;
    int32_t vertexCount = 0;
    rt::Ref<platform::graphics4::VertexStructure> structure;
    int32_t usage = 0;
    bool dirty = false;

    // GPU vertex buffers alive. Voxel chunks, which make their own vertex buffers, count
    // them here too.
    static std::atomic<int32_t> buffers;

    // A null structure is a null access.
    CachedVertices(int32_t vertexCount, rt::Ref<platform::graphics4::VertexStructure> structure, int32_t usage = 0);
    ~CachedVertices() override;

    // The CPU array itself, to write; nothing else happens.
    rt::Ref<rt::Float32Array> lock();
    // Marks the CPU array changed.
    void unlock();
    // The GPU buffer, made and uploaded as needed.
    rt::Ref<platform::graphics4::VertexBuffer> get();
    // Releases the GPU buffer; the CPU array and dirty flag stay.
    void delete_();
    // A new, unfilled CPU array for another count; the GPU buffer goes.
    void resize(int32_t count);

    // Releases a GPU buffer still alive, with the warning "Warn: VBO not cleaned up!".
    static void onFinalize(CachedVertices* object);

private:
    rt::Ref<platform::graphics4::VertexBuffer> get_vbo() const { return vbo; }
    void set_vbo(const rt::Ref<platform::graphics4::VertexBuffer>& v) { vbo = v; }
    void allocate(int32_t count);
};

}  // namespace quonda::renderer
