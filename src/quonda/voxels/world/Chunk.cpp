#include "quonda/voxels/world/Chunk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/renderer/CachedBuffer.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/world/ChunkEvent.h"
#include "quonda/voxels/world/ChunkList.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "runtime/CellPool.h"
#include "runtime/ClassBuilder.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::world {

Chunk::DirectUpdate Chunk::directUpdate = nullptr;
int32_t Chunk::cur_render = 0;
int32_t Chunk::render_ct = 0;
rt::Ref<platform::graphics4::VertexStructure> Chunk::FORMAT;

namespace {

constexpr uint16_t kAllOpen = 0xFFFF;
constexpr const char* kNotCleanedUp = "Warn: Chunk not cleaned up!";

constexpr size_t kStride = GenerateChunk::FLOATS_PER_VERTEX;
constexpr size_t kQuadFloats = 4 * kStride;

// Whether a quad names an overlay: the chunk program draws one where the interpolated vTex.y
// is above 0, which corners all at or below 0 never give (NaN counts as one).
bool hasOverlay(const float* quad) {
    for (size_t v = 0; v < 4; ++v)
        if (!(quad[v * kStride + 5] <= 0.0f)) return true;
    return false;
}

// Bit k for each vertex whose vTex.x, the layer its face samples, is k; every bit when one
// is not a whole number from 0 to 63.
uint64_t layersOf(const float* vertices, size_t count) {
    uint64_t layers = 0;
    for (size_t i = 0; i < count; ++i) {
        const float u = vertices[i * kStride + 4];
        if (!(u >= 0.0f && u < 64.0f) || u != float(int32_t(u))) return ~uint64_t{0};
        layers |= uint64_t{1} << int32_t(u);
    }
    return layers;
}

// Copies the quads of one kind, in their order, to out; returns the floats written.
size_t copyQuads(const float* from, size_t quads, bool overlaid, float* out) {
    size_t at = 0;
    for (size_t q = 0; q < quads; ++q) {
        const float* quad = from + q * kQuadFloats;
        if (hasOverlay(quad) != overlaid) continue;
        std::copy_n(quad, kQuadFloats, out + at);
        at += kQuadFloats;
    }
    return at;
}

// The material and ground blocks of every chunk, in 2 MB slabs kept for the program's life:
// an area loaded after another takes the blocks the first left, with their pages in place.
// Never destroyed, since a script may hold a chunk's array past every static.
rt::CellPool& cellPool() {
    static rt::CellPool& pool = *new rt::CellPool(Chunk::CELLS * sizeof(uint16_t));
    return pool;
}

rt::Ref<rt::Uint16Array> cellBlock(rt::CellFill fill) {
    return rt::make<rt::Uint16Array>(cellPool(), fill);
}

rt::Ref<rt::Uint16Array> allOpenHoles() {
    auto a = rt::make<rt::Uint16Array>(3);
    a->data.fill(kAllOpen);
    return a;
}

bool inCellRange(int32_t v) {
    return v >= 0 && v < Chunk::SIZE;
}

// A replacement for one of the chunk's fixed arrays: the same kind and length only.
rt::Ref<rt::Uint16Array> checkedCells(const rt::Dynamic& v, int32_t length, const char* name) {
    auto* a = v.as<rt::Uint16Array>();
    if (!a) rt::invalidCast();
    if (a->length() != length)
        rt::throwError(std::string("Chunk.") + name + " takes " + std::to_string(length) + " values, not " +
                       std::to_string(a->length()));
    return rt::Ref<rt::Uint16Array>(a);
}

}  // namespace

Chunk::Chunk(const rt::Dynamic& parent, int32_t x_, int32_t y_, int32_t z_)
    : x(x_),
      y(y_),
      z(z_),
      data_(cellBlock(rt::CellFill::Zeros)),
      flags_(cellBlock(rt::CellFill::Zeros)),
      holes_(allOpenHoles()) {
    setParent(parent);
}

Chunk::Chunk(ReadInto read, const rt::Dynamic& parent, int32_t x_, int32_t y_, int32_t z_)
    : x(x_),
      y(y_),
      z(z_),
      data_(cellBlock(rt::CellFill::Unset)),
      flags_(cellBlock(read.groundFollows ? rt::CellFill::Unset : rt::CellFill::Zeros)),
      holes_(allOpenHoles()) {
    setParent(parent);
}

Chunk::~Chunk() {
    // Reclaimed with its buffer still alive (the owner forgot dispose): the buffer goes
    // from the main thread's next frame, wherever the chunk was released.
    if (!vbo) return;
    vbo->releaseLater();
    --quonda::renderer::CachedVertices::buffers;
    quonda::renderer::cached::warnNotCleanedUp(kNotCleanedUp);
}

rt::Dynamic Chunk::getData() const {
    return rt::Dynamic(data_);
}
void Chunk::setData(const rt::Dynamic& v) {
    data_ = checkedCells(v, CELLS, "data");
}
rt::Dynamic Chunk::getFlags() const {
    return rt::Dynamic(flags_);
}
void Chunk::setFlags(const rt::Dynamic& v) {
    flags_ = checkedCells(v, CELLS, "__flags");
}
rt::Dynamic Chunk::getHoles() const {
    return rt::Dynamic(holes_);
}
void Chunk::setHoles(const rt::Dynamic& v) {
    holes_ = checkedCells(v, 3, "holes");
}
rt::Dynamic Chunk::getParent() const {
    return parent_;
}
void Chunk::setParent(const rt::Dynamic& v) {
    // Anything that is not a chunk list reads back as null, as a field of that type would.
    list_ = ChunkList::of(v);
    parent_ = list_ ? v : rt::Dynamic();
}

int32_t Chunk::set(int32_t cx, int32_t cy, int32_t cz, int32_t material) {
    if (!inCellRange(cx) || !inCellRange(cy) || !inCellRange(cz))
        rt::throwError("Chunk cell out of range: " + std::to_string(cx) + "," + std::to_string(cy) + "," +
                       std::to_string(cz));
    const uint16_t m = static_cast<uint16_t>(static_cast<uint32_t>(material));
    const int32_t i = getIdx(cx, cy, cz);
    const uint16_t old = data_->data[static_cast<size_t>(i)];
    if (old == m) return old;
    data_->data[static_cast<size_t>(i)] = m;
    dirty |= VBO_DIRTY;
    holes_->data.fill(kAllOpen);

    // Listeners may replace the parent or its bounds: keep both alive for this change.
    const rt::Dynamic keepParent = parent_;
    ChunkList* l = rt::checkNotNull(list_);
    const rt::Ref<common::Bounds3D_Int> b(rt::checkNotNull(l->getBounds()));
    static const rt::String kUpdated(ChunkEvent::UPDATED);
    const rt::Dynamic* only = directUpdate ? soleListener(kUpdated) : nullptr;
    if (only && directUpdate(*only, this, cx, cy, cz, old, m)) {
        // told without an event
    } else if (hasEventListener(kUpdated)) {
        // The event of the last change is used again when no listener kept it (this chunk
        // holds the only reference): each listener still sees a fresh event's values.
        rt::Ref<ChunkEvent> e = std::move(spareEvent_);
        if (e && e->refCount() == 1) {
            if (!(e->type == kUpdated)) e->type = kUpdated;
            e->cancelled = false;
            e->x = cx, e->y = cy, e->z = cz;
            e->oldMaterial = old, e->newMaterial = m;
        } else {
            e = rt::make<ChunkEvent>(kUpdated, cx, cy, cz, old, m);
        }
        dispatchEvent(e.get());
        if (e->refCount() == 1) {
            e->source = rt::Dynamic();  // a spare holds no object alive
            spareEvent_ = std::move(e);
        }
    }
    // Face neighbours only; compared in 64 bits so extreme positions cannot wrap.
    const auto lt = [](int64_t a, int64_t b2) { return a < b2; };
    if (cx == 0 && lt(b->min_x, x))
        updateBorder(rt::wrapSub(x, 1), y, z);
    else if (cx == SIZE - 1 && lt(x, int64_t(b->max_x) - 1))
        updateBorder(rt::wrapAdd(x, 1), y, z);
    if (cy == 0 && lt(b->min_y, y))
        updateBorder(x, rt::wrapSub(y, 1), z);
    else if (cy == SIZE - 1 && lt(y, int64_t(b->max_y) - 1))
        updateBorder(x, rt::wrapAdd(y, 1), z);
    if (cz == 0 && lt(b->min_z, z))
        updateBorder(x, y, rt::wrapSub(z, 1));
    else if (cz == SIZE - 1 && lt(z, int64_t(b->max_z) - 1))
        updateBorder(x, y, rt::wrapAdd(z, 1));
    return old;
}

void Chunk::fill(int32_t material) {
    for (int32_t cz = 0; cz < SIZE; ++cz)
        for (int32_t cy = 0; cy < SIZE; ++cy)
            for (int32_t cx = 0; cx < SIZE; ++cx) set(cx, cy, cz, material);
}

int32_t Chunk::getMaterial(int32_t index) const {
    if (index < 0 || index >= CELLS) rt::throwError("Chunk cell index out of range: " + std::to_string(index));
    return data_->data[static_cast<size_t>(index)];
}

void Chunk::updateBorder(int32_t cx, int32_t cy, int32_t cz) {
    if (!list_) return;
    if (Chunk* c = list_->getChunk(cx, cy, cz)) c->dirty |= VBO_DIRTY;
}

bool Chunk::vboDirty() const {
    return (dirty & VBO_DIRTY) != 0;
}

bool Chunk::canRender() {
    if (vboDirty()) generateVBO();
    return vbo != nullptr;
}

void Chunk::generateVBO() {
    dirty &= ~VBO_DIRTY;
    GenerateChunk::generate(this);
}

common::Bounds3D_Float* Chunk::getBounds(common::Bounds3D_Float* box) const {
    rt::checkNotNull(box);
    box->min_x = 16.0 * x;
    box->min_y = 16.0 * y;
    box->min_z = 16.0 * z;
    box->max_x = box->min_x + 16;
    box->max_y = box->min_y + 16;
    box->max_z = box->min_z + 16;
    return box;
}

rt::String Chunk::toString() const {
    return rt::String("Chunk [" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "]");
}

void Chunk::write(common::BytesOutput* out) const {
    rt::checkNotNull(out);
    out->writeUInt16s(data_->data);
}

namespace {

// The map's answers for the ids of one block: a block holds few distinct ids, so each is
// asked of the map once and kept in a short list (a block of many ids asks for the rest).
class IdTranslation {
public:
    explicit IdTranslation(rt::MapObj& map) : map_(map) {}

    uint16_t operator()(uint16_t stored) {
        for (size_t i = 0; i < count_; ++i)
            if (stored_[i] == stored) return mapped_[i];
        const uint16_t mapped = ask(stored);
        if (count_ < kKept) {
            stored_[count_] = stored;
            mapped_[count_++] = mapped;
        }
        return mapped;
    }

private:
    static constexpr size_t kKept = 16;

    uint16_t ask(uint16_t stored) const {
        const rt::Dynamic key(int32_t{stored});
        const rt::Dynamic mapped = map_.mapExists(key) ? map_.mapGet(key) : rt::Dynamic();
        return static_cast<uint16_t>(static_cast<uint32_t>(mapped.isNull() ? 0 : rt::toInt(mapped)));
    }

    rt::MapObj& map_;
    uint16_t stored_[kKept] = {};
    uint16_t mapped_[kKept] = {};
    size_t count_ = 0;
};

// Each stored id of the block replaced by its translation. A block is mostly long runs of
// one id (ground, air), so each run is translated once and found four cells at a time.
void translateRuns(rt::Uint16Cells& cells, IdTranslation& translate) {
    const size_t n = cells.size();
    uint16_t* at = cells.data();
    for (size_t i = 0; i < n;) {
        const uint16_t stored = at[i];
        const uint16_t mapped = translate(stored);
        const uint64_t four = uint64_t(stored) * 0x0001000100010001ull;
        size_t end = i + 1;
        for (uint64_t w; end + 4 <= n && (std::memcpy(&w, at + end, 8), w == four);) end += 4;
        while (end < n && at[end] == stored) ++end;
        if (mapped != stored) std::fill(at + i, at + end, mapped);
        i = end;
    }
}

}  // namespace

rt::Ref<Chunk> Chunk::read(common::BytesInput* in, const rt::Dynamic& parent, int32_t x, int32_t y, int32_t z,
                           rt::MapObj* idMap) {
    return readCells(in, parent, x, y, z, idMap, false);
}

rt::Ref<Chunk> Chunk::readWithGround(common::BytesInput* in, const rt::Dynamic& parent, int32_t x, int32_t y, int32_t z,
                                     rt::MapObj* idMap) {
    return readCells(in, parent, x, y, z, idMap, true);
}

rt::Ref<Chunk> Chunk::readCells(common::BytesInput* in, const rt::Dynamic& parent, int32_t x, int32_t y, int32_t z,
                                rt::MapObj* idMap, bool withGround) {
    rt::checkNotNull(in);
    rt::checkNotNull(idMap);
    // Read into the new chunk's own blocks in one piece each, which are not cleared first;
    // an input that ends early raises before anything is taken, and the chunk, known to
    // nothing yet, goes with the error.
    auto c = rt::make<Chunk>(ReadInto{withGround}, parent, x, y, z);
    rt::Uint16Cells& cells = c->data_->data;
    in->readUInt16s(cells);
    IdTranslation translate(*idMap);
    translateRuns(cells, translate);
    if (withGround) in->readUInt16s(c->flags_->data);
    return c;
}

int32_t Chunk::getIdx(int32_t x, int32_t y, int32_t z) {
    return rt::wrapAdd(rt::wrapAdd(x, rt::wrapMul(y, 16)), rt::wrapMul(z, 256));
}
int32_t Chunk::getX(int32_t index) {
    return index % 16;
}
int32_t Chunk::getY(int32_t index) {
    return (index >> 4) % 16;
}
int32_t Chunk::getZ(int32_t index) {
    return index >> 8;
}

void Chunk::nextRender() {
    cur_render = rt::wrapAdd(cur_render, 1);
    render_ct = 0;
}

void Chunk::onFinalize(Chunk* chunk) {
    rt::checkNotNull(chunk);
    chunk->dispose();
    quonda::renderer::cached::warnNotCleanedUp(kNotCleanedUp);
}

void Chunk::dispose() {
    disposeVertices(true);
    if (auto* mesh = renderable.as<renderer::IRenderable>()) return mesh->dispose();
    // By name: a mod may set a chunk's renderable to its own script object.
    if (!renderable.isNull()) rt::callMethod(renderable, "dispose", rt::Args());
}

void Chunk::disposeData(bool markDirty) {
    disposeVertices(markDirty);
}

rt::Ref<platform::graphics4::VertexBuffer> Chunk::getVBO(int32_t count) {
    // By name any count arrives: no mesh holds more than MAX_VERTS.
    count = std::clamp(count, 0, MAX_VERTS);
    if (vertexCount != count) disposeVertices(false);
    if (!vbo) {
        vertexCount = count;
        vbo = rt::make<platform::graphics4::VertexBuffer>(count, getFormat(), platform::graphics4::Usage::DynamicUsage);
        ++quonda::renderer::CachedVertices::buffers;
    }
    return vbo;
}

void Chunk::disposeVertices(bool markDirty) {
    if (!vbo) return;
    vbo->delete_();
    --quonda::renderer::CachedVertices::buffers;
    vbo = nullptr;
    if (markDirty) dirty |= VBO_DIRTY;
}

void Chunk::setMesh(const float* vertices, int32_t count) {
    if (count <= 0) {
        disposeVertices(false);
        return;
    }
    rt::Ref<platform::graphics4::VertexBuffer> buffer = getVBO(count);
    rt::Ref<rt::Float32Array> floats = buffer->lock();
    const size_t n = std::min(floats->data.size(), static_cast<size_t>(count) * 6);
    // The quads without an overlay first, so that a pass may draw them with a program that
    // has none; each kind keeps the mesher's order.
    float* out = &floats->data[0];
    const size_t quads = n / kQuadFloats;
    const size_t plain = copyQuads(vertices, quads, false, out);
    const size_t overlaid = copyQuads(vertices, quads, true, out + plain);
    std::copy(vertices + plain + overlaid, vertices + n, out + plain + overlaid);
    plainQuads_ = static_cast<int32_t>(plain / kQuadFloats);
    plainLayers_ = layersOf(out, plain / kStride);
    buffer->unlock();
    meshRevision_ = buffer->revision();
}

int32_t Chunk::plainQuads() const {
    return vbo && meshRevision_ != 0 && vbo->revision() == meshRevision_ ? plainQuads_ : 0;
}

uint64_t Chunk::plainFaceLayers() const {
    return plainQuads() > 0 ? plainLayers_ : ~uint64_t{0};
}

void Chunk::render(platform::graphics4::Graphics* g) {
    renderQuads(g, 0, std::numeric_limits<int32_t>::max());
}

void Chunk::renderQuads(platform::graphics4::Graphics* g, int32_t first, int32_t count) {
    rt::checkNotNull(g);
    if (!canRender()) return;
    last_render = cur_render;
    render_ct = rt::wrapAdd(render_ct, 1);
    drawQuads(g, first, count);
}

void Chunk::drawQuads(platform::graphics4::Graphics* g, int32_t first, int32_t count) {
    if (!vbo) return;
    // vertexCount is script-writable: never draw past the buffer itself.
    const int32_t quads = std::clamp(vertexCount, 0, vbo->count()) / 4;
    first = std::clamp(first, 0, quads);
    count = std::clamp(count, 0, quads - first);
    g->setIndexBuffer(quonda::renderer::QuadRenderable::getQuadIndices((first + count) * 6).get());
    g->setVertexBuffer(vbo.get());
    g->drawIndexedVertices(first * 6, count * 6);
}

rt::Ref<platform::graphics4::VertexStructure> Chunk::getFormat() {
    if (!FORMAT) {
        FORMAT = rt::make<platform::graphics4::VertexStructure>();
        FORMAT->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_4X);
        FORMAT->add(rt::String("vTex"), platform::graphics4::VertexData::Float32_2X);
    }
    return FORMAT;
}

void Chunk::traverse(rt::Tracer& t) {
    t(parent_);
    if (parent_.isNull()) list_ = nullptr;
    t(data_);
    t(flags_);
    t(holes_);
    EventDispatcher::traverse(t);
}

void Chunk::clearReferences() {
    parent_ = rt::Dynamic();
    list_ = nullptr;
    EventDispatcher::clearReferences();
}

void Chunk::reflect(rt::ClassBuilder<Chunk>& c) {
    c.name("com.brellwick.quonda.voxels.world.Chunk")
        .parent<event::EventDispatcher>()
        .ctor<rt::Dynamic, int32_t, int32_t, int32_t>()
        .computedField("data", &Chunk::getData, &Chunk::setData)
        .field("dirty", &Chunk::dirty)
        .field("vbo", &Chunk::vbo)
        .field("vertexCount", &Chunk::vertexCount)
        .field("renderable", &Chunk::renderable)
        .computedField("parent", &Chunk::getParent, &Chunk::setParent)
        .field("x", &Chunk::x)
        .field("y", &Chunk::y)
        .field("z", &Chunk::z)
        .field("userData", &Chunk::userData)
        .computedField("__flags", &Chunk::getFlags, &Chunk::setFlags)
        .computedField("holes", &Chunk::getHoles, &Chunk::setHoles)
        .field("last_render", &Chunk::last_render)
        .method("fill", &Chunk::fill, {rt::Dynamic(0)})
        .method("write", &Chunk::write)
        .method("getMaterial", &Chunk::getMaterial)
        .method("set", &Chunk::set)
        .method("updateBorder", &Chunk::updateBorder)
        .method("vboDirty", &Chunk::vboDirty)
        .method("disposeVertices", &Chunk::disposeVertices)
        .method("getVBO", &Chunk::getVBO)
        .method("disposeData", &Chunk::disposeData)
        .method("dispose", &Chunk::dispose)
        .method("canRender", &Chunk::canRender)
        .method("generateVBO", &Chunk::generateVBO)
        .method("render", &Chunk::render)
        .method("toString", &Chunk::toString)
        .method("getBounds", &Chunk::getBounds)
        .staticMethod("read", &Chunk::read)
        .staticMethod("getIdx", &Chunk::getIdx)
        .staticMethod("getX", &Chunk::getX)
        .staticMethod("getY", &Chunk::getY)
        .staticMethod("getZ", &Chunk::getZ)
        .staticMethod("onFinalize", &Chunk::onFinalize)
        .staticField("cur_render", &Chunk::cur_render)
        .staticField("render_ct", &Chunk::render_ct)
        .staticMethod("nextRender", &Chunk::nextRender)
        .staticField("FORMAT", &Chunk::FORMAT)
        .staticMethod("getFormat", &Chunk::getFormat);
}

}  // namespace quonda::voxels::world
