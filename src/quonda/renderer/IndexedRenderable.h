#pragma once

#include <cstdint>

#include "platform/graphics4/VertexStructure.h"
#include "quonda/renderer/CachedIndices.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/IRenderable.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {

class MeshInput;
class MeshOutput;

// A mesh of arbitrary triangles, vertices and indices each with a CPU copy, drawn with one
// indexed draw. Its compact binary form (the mesh data block of model files) holds the
// floats of every vertex and then every index, one, two or four bytes wide depending only
// on the vertex count; counts and structure are known to the reader beforehand.
class IndexedRenderable : public IRenderable {
    RT_CLASS(IndexedRenderable)
public:
    rt::Ref<CachedVertices> vertices;
    rt::Ref<CachedIndices> indices;

    IndexedRenderable(int32_t vertexCount, int32_t indexCount, rt::Ref<platform::graphics4::VertexStructure> structure,
                      int32_t vertexUsage = 0, int32_t indexUsage = 0);

    bool canRender() override;
    void render(platform::graphics4::Graphics* g) override;
    void dispose() override;

    // Writes the mesh data block from the CPU arrays; nothing is locked or marked.
    void write(MeshOutput& out);
    // Reads a mesh data block into the existing arrays and marks both halves changed.
    // Every index is checked against the vertex count as it is read: the first one at or
    // beyond it stops the read with an error, and that half is left unmarked, so a bad
    // model file never makes the GPU read outside the vertices.
    void read(MeshInput& in);

    // Bytes per index in the mesh data block of a mesh with this many vertices.
    static int32_t indexWidth(int32_t vertexCount);

private:
    // The block's float count: floats per vertex times the vertex count.
    int32_t floatCount() const;
    void writeByName(const rt::Dynamic& stream);
    void readByName(const rt::Dynamic& stream);
};

}  // namespace quonda::renderer
