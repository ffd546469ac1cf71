#pragma once

#include <cstdint>

#include "quonda/event/EventDispatcher.h"
#include "quonda/voxels/world/ChunkEvent.h"
#include "runtime/TypedArray.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace rt {
class MapObj;
}

namespace platform::graphics4 {
class Graphics;
class VertexBuffer;
class VertexStructure;
}  // namespace platform::graphics4

namespace quonda::voxels::world {

class ChunkList;

// One cube of 16 x 16 x 16 cells: a material id and a ground word per cell (cell index
// x + 16 y + 256 z). Reports each material change as a ChunkEvent, remembers whether its
// mesh is out of date and owns the vertex buffer the mesher fills.
class Chunk : public event::EventDispatcher {
    RT_CLASS(Chunk)
public:
    static constexpr int32_t SIZE = 16;
    static constexpr int32_t CELLS = SIZE * SIZE * SIZE;
    // The chunk's own face numbering (the materials number faces another way).
    static constexpr int32_t LEFT = 0, RIGHT = 1, FRONT = 2, BACK = 3, TOP = 4, BOTTOM = 5;
    static constexpr int32_t VBO_DIRTY = 1;
    static constexpr int32_t DIRTY = 1;
    static constexpr int32_t MAX_VERTS = 81920;
    static constexpr int32_t MAX_GRID_SIZE_DIM = 1024;

    // Hands a cell change straight to the chunk's only "updated" listener when that listener
    // is one the hook knows (it answers true), in place of building and dispatching a
    // ChunkEvent; false sends the event as usual.
    using DirectUpdate = bool (*)(const rt::Dynamic& listener, Chunk* chunk, int32_t x, int32_t y, int32_t z,
                                  int32_t oldMaterial, int32_t newMaterial);
    static DirectUpdate directUpdate;

    static int32_t cur_render;
    static int32_t render_ct;
    static rt::Ref<platform::graphics4::VertexStructure> FORMAT;

    int32_t dirty = VBO_DIRTY;
    rt::Ref<platform::graphics4::VertexBuffer> vbo;
    int32_t vertexCount = 0;
    rt::Dynamic renderable;
    int32_t x = 0, y = 0, z = 0;
    rt::Dynamic userData;
    int32_t last_render = -1;

    Chunk(const rt::Dynamic& parent = rt::Dynamic(), int32_t x = 0, int32_t y = 0, int32_t z = 0);
    // A chunk whose blocks the reader fills next: its ground words start zeroed only when
    // none follow the materials.
    struct ReadInto {
        bool groundFollows;
    };
    Chunk(ReadInto read, const rt::Dynamic& parent, int32_t x, int32_t y, int32_t z);
    ~Chunk() override;

    // Material ids; always CELLS elements.
    const rt::Ref<rt::Uint16Array>& data() const { return data_; }
    // Ground words; always CELLS elements.
    const rt::Ref<rt::Uint16Array>& flags() const { return flags_; }
    // Opening masks per axis; always three words.
    const rt::Ref<rt::Uint16Array>& holes() const { return holes_; }
    ChunkList* list() const { return list_; }

    // By-name views of the fields above. A replacement array must be of the same kind
    // and length, so the cells stay addressable by the mesher.
    rt::Dynamic getData() const;
    void setData(const rt::Dynamic& v);
    rt::Dynamic getFlags() const;
    void setFlags(const rt::Dynamic& v);
    rt::Dynamic getHoles() const;
    void setHoles(const rt::Dynamic& v);
    rt::Dynamic getParent() const;
    void setParent(const rt::Dynamic& v);

    int32_t set(int32_t x, int32_t y, int32_t z, int32_t material);
    void fill(int32_t material = 0);
    int32_t getMaterial(int32_t index) const;
    void updateBorder(int32_t cx, int32_t cy, int32_t cz);
    bool vboDirty() const;
    bool canRender();
    void generateVBO();
    rt::Ref<platform::graphics4::VertexBuffer> getVBO(int32_t count);
    void disposeVertices(bool markDirty);
    void disposeData(bool markDirty);
    void dispose();
    void render(platform::graphics4::Graphics* g);
    common::Bounds3D_Float* getBounds(common::Bounds3D_Float* box) const;
    rt::String toString() const;
    void write(common::BytesOutput* out) const;

    // Hands the mesher's vertices (6 floats each) to the vertex buffer; none releases it.
    // The quads without an overlay (vTex.y at most 0 at every corner) go first.
    void setMesh(const float* vertices, int32_t count);
    // How many quads at the start of the mesh have no overlay: known from what setMesh
    // sent, so 0 once anything else has written or replaced the buffer.
    int32_t plainQuads() const;
    // Bit k for each material layer k those quads sample; every bit when there are none or
    // a face's layer is not one of the 64.
    uint64_t plainFaceLayers() const;
    // render for count quads from first on (held to the mesh).
    void renderQuads(platform::graphics4::Graphics* g, int32_t first, int32_t count);
    // Only the draw of renderQuads, for the later parts of a chunk drawn in parts.
    void drawQuads(platform::graphics4::Graphics* g, int32_t first, int32_t count);

    static rt::Ref<Chunk> read(common::BytesInput* in, const rt::Dynamic& parent, int32_t x, int32_t y, int32_t z,
                               rt::MapObj* idMap);
    // read, then the chunk's ground words, which follow its materials in an area's record.
    static rt::Ref<Chunk> readWithGround(common::BytesInput* in, const rt::Dynamic& parent, int32_t x, int32_t y,
                                         int32_t z, rt::MapObj* idMap);
    static int32_t getIdx(int32_t x, int32_t y, int32_t z);
    static int32_t getX(int32_t index);
    static int32_t getY(int32_t index);
    static int32_t getZ(int32_t index);
    static void nextRender();
    static rt::Ref<platform::graphics4::VertexStructure> getFormat();
    static void onFinalize(Chunk* chunk);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    rt::Ref<rt::Uint16Array> data_;
    rt::Ref<rt::Uint16Array> flags_;
    rt::Ref<rt::Uint16Array> holes_;
    rt::Dynamic parent_;
    ChunkList* list_ = nullptr;
    // The "updated" event of the last change while nothing else holds it (no source set).
    rt::Ref<ChunkEvent> spareEvent_;
    // The buffer revision setMesh left, and what it knew of the quads it sent.
    uint64_t meshRevision_ = 0;
    int32_t plainQuads_ = 0;
    uint64_t plainLayers_ = 0;

    void markNeighbours(int32_t cx, int32_t cy, int32_t cz);
    static rt::Ref<Chunk> readCells(common::BytesInput* in, const rt::Dynamic& parent, int32_t x, int32_t y, int32_t z,
                                    rt::MapObj* idMap, bool withGround);
};

}  // namespace quonda::voxels::world
