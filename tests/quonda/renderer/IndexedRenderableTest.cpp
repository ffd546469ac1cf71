// Indexed meshes: their draw and the mesh data block of model files.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "FakeGpu.h"
#include "quonda/renderer/IndexedRenderable.h"
#include "quonda/renderer/MeshInput.h"
#include "quonda/renderer/MeshOutput.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "support/ScriptError.h"

namespace quonda::renderer::test {
namespace {

using platform::graphics4::Graphics;
using testsupport::expectScriptError;

// The little-endian byte stream a model file gives the mesh.
class ByteStream final : public MeshInput, public MeshOutput {
public:
    explicit ByteStream(std::vector<uint8_t> bytes = {}) : bytes(std::move(bytes)) {}
    std::vector<uint8_t> bytes;

    int32_t readByte() override { return static_cast<int32_t>(take(1)); }
    int32_t readUInt16() override { return static_cast<int32_t>(take(2)); }
    int32_t readInt32() override { return static_cast<int32_t>(take(4)); }
    // Reinterprets the four bytes as a 32-bit float, then widens it to double, so no precision is
    // lost on the way in.
    double readFloat() override { return std::bit_cast<float>(take(4)); }
    void writeByte(int32_t v) override { put(static_cast<uint32_t>(v), 1); }
    void writeUInt16(int32_t v) override { put(static_cast<uint32_t>(v), 2); }
    void writeInt32(int32_t v) override { put(static_cast<uint32_t>(v), 4); }
    // Narrows to 32 bits before taking the bit pattern, because the stream stores floats in four
    // bytes.
    void writeFloat(double v) override { put(std::bit_cast<uint32_t>(static_cast<float>(v)), 4); }

private:
    // Joins n bytes, lowest first: 0x6F, 0x11, 0x01, 0x00 gives 0x0001116F, which is 69999. The
    // length is checked before anything is consumed, so a read that ends in "Eof" leaves pos_
    // where it was.
    uint32_t take(size_t n) {
        // pos_ moves only after this check passes, so it stays at or below the size and the
        // unsigned subtraction cannot wrap.
        if (bytes.size() - pos_ < n) rt::throwError("Eof");
        uint32_t v = 0;
        for (size_t k = 0; k < n; ++k) v |= static_cast<uint32_t>(bytes[pos_ + k]) << (8 * k);
        pos_ += n;
        return v;
    }
    // Keeps just the low n bytes, lowest first: 300 at width 2 becomes 0x2C, 0x01. Higher bits are
    // dropped without an error.
    void put(uint32_t v, size_t n) {
        for (size_t k = 0; k < n; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
    size_t pos_ = 0;
};

// A mesh of the given vertex count with a 3-float structure, vertex i at (i, i + 0.5,
// -i), and the given indices.
rt::Ref<IndexedRenderable> mesh(int32_t vertexCount, std::vector<uint32_t> indices) {
    // The index count comes from the list itself, so replacing the whole index data below keeps
    // its length. The indices are not checked here, which lets a test build a mesh whose index is
    // out of range.
    auto m = rt::make<IndexedRenderable>(vertexCount, static_cast<int32_t>(indices.size()), FakeGpuTest::floats({3}));
    auto& f = m->vertices->lock()->data;
    for (int32_t i = 0; i < vertexCount; ++i) {
        f[3 * i] = static_cast<float>(i);
        f[3 * i + 1] = static_cast<float>(i) + 0.5f;
        f[3 * i + 2] = -static_cast<float>(i);
    }
    m->vertices->unlock();
    m->indices->lock()->data = indices;
    m->indices->unlock();
    return m;
}

std::vector<uint8_t> blockOf(IndexedRenderable& m) {
    ByteStream out;
    m.write(out);
    return out.bytes;
}

// Needs n to be no larger than the block. The indices close the block, so the last (index count *
// width) bytes are exactly the indices.
std::vector<uint8_t> tail(const std::vector<uint8_t>& bytes, size_t n) {
    return {bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end()};
}

class IndexedRenderableTest : public FakeGpuTest {};

TEST_F(IndexedRenderableTest, BlockHoldsTheFloatsThenIndicesAsWideAsTheVertexCountNeeds) {
    auto small = mesh(3, {0, 1, 2});
    std::vector<uint8_t> bytes = blockOf(*small);
    // 3 vertices * 3 floats * 4 bytes = 36, plus three 1-byte indices.
    ASSERT_EQ(bytes.size(), 39u);
    // The second float is the y of vertex 0, which mesh() sets to 0 + 0.5.
    float second = 0;
    std::memcpy(&second, bytes.data() + 4, 4);
    EXPECT_EQ(second, 0.5f);
    EXPECT_EQ(tail(bytes, 3), (std::vector<uint8_t>{0, 1, 2}));

    // The largest index is 2, yet 300 vertices call for two bytes per index, low byte first.
    EXPECT_EQ(tail(blockOf(*mesh(300, {0, 1, 2})), 6), (std::vector<uint8_t>{0, 0, 1, 0, 2, 0}));
    std::vector<uint8_t> wide = blockOf(*mesh(70000, {0, 1, 69999}));
    // 12 bytes of floats per vertex, then three 4-byte indices.
    EXPECT_EQ(wide.size(), 70000u * 12u + 12u);
    EXPECT_EQ(tail(wide, 12), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0x6F, 0x11, 0x01, 0}));

    // The width follows the vertex count alone.
    const std::pair<int32_t, int32_t> widths[] = {{0, 1},     {255, 1}, {256, 2},       {65535, 2},
                                                  {65536, 4}, {-1, 1},  {2147483647, 4}};
    // The pairs sit on both sides of each step: 255 to 256 and 65535 to 65536. Zero and negative
    // counts get the one-byte width.
    for (auto [vertices, width] : widths) EXPECT_EQ(IndexedRenderable::indexWidth(vertices), width) << vertices;
}

TEST_F(IndexedRenderableTest, ReadBackReproducesBothArraysAndMarksThemForUpload) {
    // One vertex count for each index width: 1, 2 and 4 bytes.
    for (int32_t vertices : {3, 300, 70000}) {
        // The last index is the largest one allowed. At 299 and 69999 it also needs more than its
        // lowest byte, so a dropped or swapped byte would show.
        auto source = mesh(vertices, {0, 2, 1, static_cast<uint32_t>(vertices - 1)});
        ByteStream block(blockOf(*source));
        // The block carries no counts, so the receiver must be built with the same vertex count,
        // index count and structure as the source.
        auto copy = rt::make<IndexedRenderable>(vertices, 4, floats({3}));
        copy->read(block);
        EXPECT_EQ(copy->vertices->data->data, source->vertices->data->data) << vertices;
        EXPECT_EQ(copy->indices->data->data, source->indices->data->data) << vertices;
        EXPECT_TRUE(copy->vertices->dirty);
        EXPECT_TRUE(copy->indices->dirty);
    }
}

TEST_F(IndexedRenderableTest, IndexAtOrBeyondTheVertexCountRejectsTheMesh) {
    // Crafted blocks of a 2-vertex, 1-float mesh: two floats, then three 1-byte indices.
    auto block = [](std::vector<uint8_t> indices) {
        std::vector<uint8_t> b = {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};  // 1.0f, 2.0f
        b.insert(b.end(), indices.begin(), indices.end());
        return b;
    };
    auto m = rt::make<IndexedRenderable>(2, 3, floats({1}));
    m->indices->get();  // already uploaded once: the GPU copy must stay as it was
    ByteStream good(block({1, 0, 1}));
    m->read(good);
    EXPECT_EQ(m->indices->data->data, (std::vector<uint32_t>{1, 0, 1}));

    struct Case {
        std::vector<uint8_t> indices;
        const char* error;
    } cases[] = {
        {{0, 2, 1}, "Bad mesh: index 1 is 2, not below the vertex count 2"},
        {{0, 1, 255}, "Bad mesh: index 2 is 255, not below the vertex count 2"},
    };
    for (const Case& c : cases) {
        // The good read left this flag set. Clearing it lets the check below show that a refused
        // block does not mark the indices.
        m->indices->dirty = false;
        ByteStream bad(block(c.indices));
        // The first case uses index 2 with 2 vertices, the smallest value refused; the second uses
        // the largest a single byte can hold.
        expectScriptError([&] { m->read(bad); }, c.error);
        EXPECT_FALSE(m->indices->dirty);
        EXPECT_TRUE(m->vertices->dirty);  // the floats were read in full
        EXPECT_EQ(m->vertices->data->data, (std::vector<float>{1, 2}));
    }

    // Wider blocks: a 2-byte index of a 300-vertex mesh and a 4-byte one (negative as
    // signed) of a 70000-vertex mesh.
    auto mid = rt::make<IndexedRenderable>(300, 1, floats({}));
    // The empty structure has no floats, so the block starts directly with the indices. 0x012C
    // equals the vertex count and is therefore just out of range.
    ByteStream midBlock({0x2C, 0x01});  // 300
    expectScriptError([&] { mid->read(midBlock); }, "Bad mesh: index 0 is 300, not below the vertex count 300");
    auto big = rt::make<IndexedRenderable>(70000, 2, floats({}));
    // The first index, 69999, is valid. The second has all bits set: compared as signed it would
    // be -1 and pass as below the count, so the comparison has to be unsigned.
    ByteStream bigBlock({0x6F, 0x11, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    expectScriptError([&] { big->read(bigBlock); },
                      "Bad mesh: index 1 is 4294967295, not below the vertex count 70000");
    // Indices are stored as they are read, so those before the bad one remain in the array.
    EXPECT_EQ(big->indices->data->data[0], 69999u);

    // The writer refuses what the reader would: the file would be lost otherwise.
    auto corrupt = mesh(3, {0, 3, 1});
    ByteStream out;
    expectScriptError([&] { corrupt->write(out); }, "Bad mesh: index 1 is 3, not below the vertex count 3");
    // Releases the index buffer that the get() call above uploaded.
    m->dispose();
}

TEST_F(IndexedRenderableTest, ShortBlockEndsWithTheStreamErrorAndLeavesThatHalfUnmarked) {
    auto m = rt::make<IndexedRenderable>(2, 3, floats({2}));
    // Two vertices of two floats need 16 bytes. These six hold one whole float, 1.0, and half of
    // the next.
    ByteStream floatsCut({0, 0, 0x80, 0x3F, 0, 0});
    expectScriptError([&] { m->read(floatsCut); }, "Eof");
    EXPECT_FALSE(m->vertices->dirty);
    EXPECT_EQ(m->vertices->data->data[0], 1.0f);  // read before the end: kept

    // Sixteen zero bytes satisfy all four floats, and one of the three index bytes follows. Each
    // half is marked only once it is complete, so the vertices are marked and the indices are not.
    std::vector<uint8_t> bytes(16, 0);
    bytes.push_back(1);
    ByteStream indicesCut(bytes);
    expectScriptError([&] { m->read(indicesCut); }, "Eof");
    EXPECT_TRUE(m->vertices->dirty);
    EXPECT_FALSE(m->indices->dirty);
    EXPECT_EQ(m->indices->data->data[0], 1u);
}

TEST_F(IndexedRenderableTest, RenderDrawsEveryIndexAndDisposeReleasesBothBuffersOnce) {
    auto pipeline = compiledPipeline({3});
    auto g = rt::make<Graphics>();
    g->setPipeline(pipeline.get());

    // The buffer counters are class-wide, so the test compares against their values before the
    // mesh exists instead of against zero.
    const int32_t vertexBuffers = CachedVertices::buffers;
    const int32_t indexBuffers = CachedIndices::buffers;
    auto m = mesh(4, {0, 1, 2, 2, 1, 3});
    m->render(g.get());
    ASSERT_EQ(gpu().draws.size(), 1u);
    EXPECT_EQ(gpu().draws[0].start, 0);
    // The count is in indices, not triangles: two triangles give 6.
    EXPECT_EQ(gpu().draws[0].count, 6);
    EXPECT_EQ(gpu().buffers[gpu().draws[0].indexBuffer].indexData, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(CachedVertices::buffers, vertexBuffers + 1);
    EXPECT_EQ(CachedIndices::buffers, indexBuffers + 1);

    m->dispose();
    // The second call must find nothing left to free: two releases in total, one per buffer, not
    // four.
    m->dispose();
    EXPECT_EQ(gpu().count("release"), 2);
    EXPECT_EQ(CachedVertices::buffers, vertexBuffers);
    EXPECT_EQ(CachedIndices::buffers, indexBuffers);
    m->render(g.get());  // a disposed mesh draws again with new buffers
    EXPECT_EQ(gpu().draws.size(), 2u);
    m->dispose();

    // Without indices the mesh still says it can render, but render() issues no draw, so the
    // record stays at two.
    auto none = rt::make<IndexedRenderable>(3, 0, floats({3}));
    EXPECT_TRUE(none->canRender());
    none->render(g.get());
    EXPECT_EQ(gpu().draws.size(), 2u);
    none->dispose();
}

TEST_F(IndexedRenderableTest, ReachableByNameWithOptionalUsages) {
    rt::Dynamic cls = IndexedRenderable::staticClassInfo()->classValue();
    // Only the vertex count, index count and structure are passed; the usages are left to their
    // defaults, seen as 0 below.
    rt::Dynamic m = rt::createInstance(
        cls, std::vector<rt::Dynamic>{rt::Dynamic(int32_t(5)), rt::Dynamic(int32_t(9)), rt::Dynamic(floats({2}))});
    const auto list = rt::fieldNames(m);
    ASSERT_EQ(list->length(), 2);
    EXPECT_EQ(rt::toText(list->get(0)).str(), "vertices");
    EXPECT_EQ(rt::toText(list->get(1)).str(), "indices");
    // From here on this pointer hides the mesh() helper. It points into the object that m holds.
    auto* mesh = m.as<IndexedRenderable>();
    // 5 vertices * 2 floats.
    EXPECT_EQ(mesh->vertices->data->length(), 10);
    EXPECT_EQ(mesh->indices->indexCount, 9);
    EXPECT_EQ(mesh->indices->usage, 0);
    expectScriptError([&] { rt::callMethod(m, "read", std::vector<rt::Dynamic>{rt::Dynamic()}); },
                      "Null Object Reference");
    // A number is not an index buffer, so writing it by name leaves the field null instead of
    // raising an error.
    rt::writeMember(m, "indices", rt::Dynamic(int32_t(3)), true);
    EXPECT_EQ(mesh->indices.get(), nullptr);
}

}  // namespace
}  // namespace quonda::renderer::test
