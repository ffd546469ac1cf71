/*
 * Draws an indexed mesh and moves its data to and from a compact stream of vertex floats followed
 * by indices. write and read walk the same sequence, with floatCount and indexWidth fixing its
 * layout, so a change to one side needs the same change on the other. Script streams take the same
 * path through an adapter that calls their methods by name. The counts are not in the stream, so a
 * reader's mesh must already have the writer's counts and structure.
 */
#include "quonda/renderer/IndexedRenderable.h"

#include <algorithm>
#include <string>

#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/MeshInput.h"
#include "quonda/renderer/MeshOutput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer {

using platform::graphics4::Graphics;
using platform::graphics4::VertexStructure;

namespace {

// A stream object of a script, reached by its method names, as the mesh data block's
// source or sink.
class ScriptMeshStream final : public MeshInput, public MeshOutput {
public:
    // One adapter serves both directions; a stream needs just the methods that the chosen
    // direction calls, as names are looked up at the call.
    explicit ScriptMeshStream(const rt::Dynamic& stream) : stream_(stream) {}

    // By name: read and write are script methods handed any stream a script holds (a
    // BytesInput, a BytesOutput or its own record); these are its members.
    int32_t readByte() override { return rt::toInt(call("readByte", {})); }
    int32_t readUInt16() override { return rt::toInt(call("readUInt16", {})); }
    int32_t readInt32() override { return rt::toInt(call("readInt32", {})); }
    double readFloat() override { return rt::toNumber(call("readFloat", {})); }
    void writeByte(int32_t value) override { call("writeByte", {rt::Dynamic(value)}); }
    void writeUInt16(int32_t value) override { call("writeUInt16", {rt::Dynamic(value)}); }
    void writeInt32(int32_t value) override { call("writeInt32", {rt::Dynamic(value)}); }
    void writeFloat(double value) override { call("writeFloat", {rt::Dynamic(value)}); }

private:
    // By name: the script's stream, as above.
    rt::Dynamic call(const char* name, std::vector<rt::Dynamic> args) {
        return rt::callMethod(stream_, name, rt::Args(args));
    }
    rt::Dynamic stream_;
};

// Shared by both directions. The position counts indices from 0, not bytes in the stream.
[[noreturn]] void badMeshIndex(int32_t position, uint32_t index, int32_t vertexCount) {
    rt::throwError("Bad mesh: index " + std::to_string(position) + " is " + std::to_string(index) +
                   ", not below the vertex count " + std::to_string(vertexCount));
}

}  // namespace

IndexedRenderable::IndexedRenderable(int32_t vertexCount, int32_t indexCount, rt::Ref<VertexStructure> structure,
                                     int32_t vertexUsage, int32_t indexUsage)
    : vertices(rt::make<CachedVertices>(vertexCount, std::move(structure), vertexUsage)),
      indices(rt::make<CachedIndices>(indexCount, indexUsage)) {}

bool IndexedRenderable::canRender() {
    // Holds even for a mesh without indices, for which render issues a draw of count 0.
    return true;
}

void IndexedRenderable::render(Graphics* g) {
    rt::checkNotNull(g);
    CachedIndices& i = *rt::checkNotNull(indices.get());
    g->setIndexBuffer(i.get().get());
    g->setVertexBuffer(rt::checkNotNull(vertices.get())->get().get());
    // A negative count is drawn as 0.
    g->drawIndexedVertices(0, std::max(i.indexCount, 0));
}

void IndexedRenderable::dispose() {
    rt::checkNotNull(vertices.get())->delete_();
    rt::checkNotNull(indices.get())->delete_();
}

int32_t IndexedRenderable::indexWidth(int32_t vertexCount) {
    // Part of the stored format, so moving a threshold makes existing blocks unreadable. 255
    // vertices use one byte, 256 use two and 65536 use four, although the highest index, 255 or
    // 65535, would still fit the narrower width.
    if (vertexCount < 256) return 1;
    if (vertexCount < 65536) return 2;
    return 4;
}

int32_t IndexedRenderable::floatCount() const {
    const CachedVertices& v = *rt::checkNotNull(vertices.get());
    // Four bytes make one float: a 32-byte vertex has 8, so 100 vertices give 800. The product is
    // unsigned because signed overflow would be undefined.
    const uint32_t perVertex = static_cast<uint32_t>(rt::checkNotNull(v.structure.get())->byteSize() / 4);
    return static_cast<int32_t>(perVertex * static_cast<uint32_t>(v.vertexCount));
}

void IndexedRenderable::write(MeshOutput& out) {
    CachedVertices& v = *rt::checkNotNull(vertices.get());
    CachedIndices& ix = *rt::checkNotNull(indices.get());
    const auto& floats = rt::checkNotNull(v.data.get())->data;
    const auto& values = rt::checkNotNull(ix.data.get())->data;
    // Elements beyond an array that was swapped for a shorter one read as 0, as they do
    // for scripts.
    const int32_t n = floatCount();
    for (int32_t i = 0; i < n; ++i) out.writeFloat(static_cast<size_t>(i) < floats.size() ? floats[i] : 0.0f);
    const int32_t width = indexWidth(v.vertexCount);
    // Indices are checked while writing, so an error leaves the floats and earlier indices already
    // in the stream. The caller has to discard that partial output.
    for (int32_t j = 0; j < ix.indexCount; ++j) {
        const uint32_t index = static_cast<size_t>(j) < values.size() ? values[j] : 0u;
        // An index the reader would refuse (or that does not fit its width) is never
        // written: the file would be lost.
        if (index >= static_cast<uint32_t>(std::max(v.vertexCount, 0))) badMeshIndex(j, index, v.vertexCount);
        if (width == 1)
            out.writeByte(static_cast<int32_t>(index));
        else if (width == 2)
            out.writeUInt16(static_cast<int32_t>(index));
        else
            out.writeInt32(static_cast<int32_t>(index));
    }
}

void IndexedRenderable::read(MeshInput& in) {
    CachedVertices& v = *rt::checkNotNull(vertices.get());
    CachedIndices& ix = *rt::checkNotNull(indices.get());
    rt::Float32Array& floats = *rt::checkNotNull(v.lock().get());
    const int32_t n = floatCount();
    // set() drops an element beyond the array; the block is still read in full.
    for (int32_t i = 0; i < n; ++i) floats.set(i, rt::Dynamic(in.readFloat()));
    // The vertex half is finished before the first index is read. If an index is refused later,
    // the new vertices stay in place.
    v.unlock();

    rt::Uint32Array& values = *rt::checkNotNull(ix.lock().get());
    const int32_t width = indexWidth(v.vertexCount);
    // A negative vertex count becomes a limit of 0, which refuses each index instead of turning
    // into a huge unsigned limit.
    const uint32_t limit = static_cast<uint32_t>(std::max(v.vertexCount, 0));
    for (int32_t j = 0; j < ix.indexCount; ++j) {
        // The cast lets one comparison catch negative values too: -1 becomes 4294967295 and is
        // refused. The width must come from the same vertex count the writer used, or the stream
        // falls out of step.
        const uint32_t index = width == 1   ? static_cast<uint32_t>(in.readByte())
                               : width == 2 ? static_cast<uint32_t>(in.readUInt16())
                                            : static_cast<uint32_t>(in.readInt32());
        if (index >= limit) badMeshIndex(j, index, v.vertexCount);
        // An index beyond a shortened array is still read and checked, but dropped, which keeps
        // the stream position right for whatever follows the block.
        if (static_cast<size_t>(j) < values.data.size()) values.data[static_cast<size_t>(j)] = index;
    }
    // Reached just when the indices have passed the check; the error path skips it.
    ix.unlock();
}

void IndexedRenderable::writeByName(const rt::Dynamic& stream) {
    // The adapter lives on the stack for this one call, so write must not keep a reference to it.
    ScriptMeshStream s(stream);
    write(s);
}

void IndexedRenderable::readByName(const rt::Dynamic& stream) {
    ScriptMeshStream s(stream);
    read(s);
}

void IndexedRenderable::reflect(rt::ClassBuilder<IndexedRenderable>& c) {
    // Scripts see the by-name variants as read and write, because a script's stream is not a
    // MeshInput or MeshOutput. The two zeros restate the usage defaults from the header.
    c.name("com.brellwick.quonda.renderer.IndexedRenderable")
        .parent<IRenderable>()
        .ctor<int32_t, int32_t, rt::Ref<VertexStructure>, int32_t, int32_t>(
            {rt::Dynamic(int32_t(0)), rt::Dynamic(int32_t(0))})
        .field("vertices", &IndexedRenderable::vertices)
        .field("indices", &IndexedRenderable::indices)
        .method("canRender", &IndexedRenderable::canRender)
        .method("render", &IndexedRenderable::render)
        .method("dispose", &IndexedRenderable::dispose)
        .method("read", &IndexedRenderable::readByName)
        .method("write", &IndexedRenderable::writeByName);
}

}  // namespace quonda::renderer
