// Quad batches: the shared quad index buffer, the corner writers and the draw they make.
#include <gtest/gtest.h>

#include <vector>

#include "FakeGpu.h"
#include "quonda/renderer/QuadRenderable.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::renderer::test {
namespace {

using platform::graphics4::Graphics;

class QuadRenderableTest : public FakeGpuTest {
protected:
    // Reads the fake device's record for the buffer's handle, so a test compares what was
    // uploaded.
    static std::vector<uint32_t> indicesOf(const rt::Ref<platform::graphics4::IndexBuffer>& ib) {
        return gpu().buffers[ib->handle()].indexData;
    }
    static std::vector<float> floatsOf(const rt::Float32Array& a) { return a.data; }
};

// Quad q takes four vertices and six indices: 4q, 4q+1, 4q+2, then 4q+2, 4q+1, 4q+3, so quad 1
// gives 4, 5, 6, 6, 5, 7. The counts asked for are in indices, not quads.
TEST_F(QuadRenderableTest, SharedIndexBufferGrowsExactlyToTheLargestRequest) {
    auto twelve = QuadRenderable::getQuadIndices(12);
    EXPECT_EQ(QuadRenderable::ibo_count, 12);
    EXPECT_EQ(indicesOf(twelve), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(QuadRenderable::getQuadIndices(6).get(), twelve.get());
    EXPECT_EQ(QuadRenderable::ibo_count, 12);

    // The handle is noted first because growing replaces the buffer and frees the old one on the
    // device. Code that kept an earlier result must ask again after a larger request.
    const auto oldHandle = twelve->handle();
    auto big = QuadRenderable::getQuadIndices(24);
    EXPECT_NE(big.get(), twelve.get());
    EXPECT_FALSE(gpu().owns(oldHandle));
    EXPECT_EQ(gpu().buffers[big->handle()].count, 24);
    EXPECT_EQ(indicesOf(big),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11, 12, 13, 14, 14, 13, 15}));
    // Not counted with the mesh buffers.
    EXPECT_EQ(QuadRenderable::ibo_count, 24);

    // A count that is no multiple of six gets a cut last quad, never a write past the end.
    QuadRenderable::ibo = nullptr;
    // Clearing ibo alone is enough to force a new buffer, although ibo_count still says 24. Of the
    // 8 indices, 6 make quad 0 and 2 begin quad 1.
    EXPECT_EQ(indicesOf(QuadRenderable::getQuadIndices(8)), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5}));
}

TEST_F(QuadRenderableTest, RenderDrawsSixIndicesPerQuadFromTheSharedBuffer) {
    auto batch = rt::make<QuadRenderable>(3, floats({2}));
    auto g = rt::make<Graphics>();
    QuadRenderable::getQuadIndices(60);  // a larger buffer made earlier serves as it is
    batch->render(g.get());
    ASSERT_EQ(gpu().draws.size(), 0u);  // no pipeline set: the context draws nothing
    // The vertex buffer exists even though nothing was drawn, so render makes it before the
    // context turns the draw down.
    EXPECT_EQ(batch->vertices->vbo->handle() != 0, true);
    EXPECT_EQ(QuadRenderable::ibo_count, 60);

    // With a pipeline the draw reads 18 indices from the start of the 60.
    auto pipeline = compiledPipeline({2});
    g->setPipeline(pipeline.get());
    batch->render(g.get());
    ASSERT_EQ(gpu().draws.size(), 1u);
    EXPECT_EQ(gpu().draws[0].start, 0);
    EXPECT_EQ(gpu().draws[0].count, 18);
    EXPECT_EQ(gpu().draws[0].indexBuffer, QuadRenderable::ibo->handle());
    EXPECT_EQ(gpu().draws[0].vertexBuffer, batch->vertices->vbo->handle());

    // A quad count above the vertex storage (written by name) draws only stored quads.
    rt::writeMember(rt::Dynamic(batch), "quad_count", rt::Dynamic(int32_t(1000)), true);
    batch->render(g.get());
    // 1000 quads would need 4000 vertices; the 12 stored ones cover 3 quads, hence 18 again.
    EXPECT_EQ(gpu().draws.back().count, 18);

    // No quads: nothing to draw.
    auto empty = rt::make<QuadRenderable>(0, floats({2}));
    EXPECT_FALSE(empty->canRender());
    EXPECT_TRUE(batch->canRender());
    gpu().draws.clear();
    empty->render(g.get());
    EXPECT_TRUE(gpu().draws.empty());
    testsupport::expectScriptError([&] { batch->render(nullptr); }, "Null Object Reference");

    // dispose releases the batch's vertex buffer only; the batch still draws.
    const auto vbo = batch->vertices->vbo->handle();
    batch->dispose();
    EXPECT_FALSE(gpu().owns(vbo));
    EXPECT_TRUE(gpu().owns(QuadRenderable::ibo->handle()));
    batch->render(g.get());
    // render made a vertex buffer again after the dispose, which is why batch is disposed a second
    // time.
    EXPECT_TRUE(gpu().owns(batch->vertices->vbo->handle()));
    batch->dispose();
    empty->dispose();
}

TEST_F(QuadRenderableTest, SizesGrowTheVertexStorageOnlyWhenNeeded) {
    auto batch = rt::make<QuadRenderable>(10, floats({2}));
    // storage holds a reference to the old array, so its address cannot be reused and the pointer
    // comparisons below do tell old from new.
    auto storage = batch->vertices->data;
    EXPECT_EQ(batch->vertices->vertexCount, 40);
    batch->ensureSize(3);
    EXPECT_EQ(batch->getQuadCount(), 3);
    EXPECT_EQ(batch->vertices->data.get(), storage.get());
    // 12 quads need 48 vertices, more than the 40 there are, so a new array of 48 * 2 floats is
    // made. The request for 3 above kept the array and lowered the quad count.
    batch->ensureSize(12);
    EXPECT_EQ(batch->vertices->vertexCount, 48);
    EXPECT_EQ(batch->vertices->data->length(), 96);
    EXPECT_NE(batch->vertices->data.get(), storage.get());

    storage = batch->vertices->data;
    batch->setSize(12);  // 48 vertices already
    EXPECT_EQ(batch->vertices->data.get(), storage.get());
    // setSize also cuts the vertices down to the count, where ensureSize keeps the larger array: 2
    // quads leave 8 vertices.
    batch->setSize(2);
    EXPECT_EQ(batch->vertices->vertexCount, 8);
    EXPECT_EQ(batch->getQuadCount(), 2);
}

TEST_F(QuadRenderableTest, CornerWritersFollowStrideAndOffsetAndStayInsideTheArray) {
    rt::Float32Array a(24);
    // Corner c of quad q starts at float (4q + c) * stride + offset, here (4 * 2 + 0) * 2 + 0 =
    // 16. The corners go (x0, y0), (x1, y0), (x0, y1), (x1, y1), the order in which the shared
    // indices make two triangles that fill the rectangle.
    QuadRenderable::setQuad(&a, 2, 0, 0, 1, 1, 2, 0);
    EXPECT_EQ(std::vector<float>(a.data.begin() + 16, a.data.end()), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));

    rt::Float32Array b(16);
    QuadRenderable::setQuadData(&b, 0, 5, 6, 7, 8, 4, 2);
    EXPECT_EQ(floatsOf(b), (std::vector<float>{0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0}));

    // Corners of quad 1 in a 5-float vertex at offset 3: floats 23, 24 / 28, 29 / ...
    rt::Float32Array c(40);
    QuadRenderable::setQuadVerts(&c, 1, 1, 2, 3, 4, 5, 6, 7, 8, 5, 3);
    EXPECT_EQ(c.data[23], 1);
    EXPECT_EQ(c.data[24], 2);
    EXPECT_EQ(c.data[28], 3);
    EXPECT_EQ(c.data[34], 6);
    EXPECT_EQ(c.data[38], 7);
    EXPECT_EQ(c.data[39], 8);

    // Quads outside the array, a negative offset and huge values: nothing lands outside,
    // floats saturate to infinity.
    rt::Float32Array d(8);
    QuadRenderable::setQuad(&d, 5, 1, 1, 1, 1, 2, 0);
    // With offset -1 the corners start at -1, 1, 3 and 5. Float -1 is dropped and 0 to 6 are
    // written, so bounds hold per float and not per quad.
    QuadRenderable::setQuad(&d, 0, 9, 9, 9, 9, 2, -1);
    // 4 * 2147483647 is already past 32 bits; a wrapped index could land inside d.
    QuadRenderable::setQuadData(&d, 2147483647, 1, 1, 1, 1, 2147483647, 2147483647);
    EXPECT_EQ(floatsOf(d), (std::vector<float>{9, 9, 9, 9, 9, 9, 9, 0}));
    QuadRenderable::setQuadData(&d, 0, 1e300, -1e300, 0.5, 0, 2, 0);
    EXPECT_EQ(d.data[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(d.data[2], -std::numeric_limits<float>::infinity());
    testsupport::expectScriptError([] { QuadRenderable::setQuad(nullptr, 0, 0, 0, 1, 1, 2, 0); },
                                   "Null Object Reference");
}

TEST_F(QuadRenderableTest, ScreenQuadIsOneSharedClipSpaceSquare) {
    auto q = QuadRenderable::screenQuad();
    EXPECT_EQ(QuadRenderable::screenQuad().get(), q.get());
    EXPECT_EQ(floatsOf(*q->vertices->data), (std::vector<float>{-1, -1, 1, -1, -1, 1, 1, 1}));
    EXPECT_TRUE(q->vertices->dirty);
    EXPECT_EQ(q->vertices->structure->elements()[0].name, "vPos");
    EXPECT_EQ(q->vertices->structure->byteSize(), 8);
    // createScreenQuad gives a separate object and does not hand out the cached one.
    EXPECT_NE(QuadRenderable::createScreenQuad().get(), q.get());
}

TEST_F(QuadRenderableTest, ReachableByNameWithStrideAndOffsetDefaults) {
    rt::Dynamic cls = QuadRenderable::staticClassInfo()->classValue();
    rt::Dynamic batch =
        rt::createInstance(cls, std::vector<rt::Dynamic>{rt::Dynamic(int32_t(2)), rt::Dynamic(floats({2}))});
    EXPECT_EQ(rt::fieldNames(batch)->length(), 2);
    EXPECT_EQ(rt::toText(rt::fieldNames(batch)->get(0)).str(), "vertices");
    EXPECT_EQ(rt::toText(rt::fieldNames(batch)->get(1)).str(), "quad_count");
    rt::Dynamic a = rt::callMethod(batch, "lock", {});
    // Stride and offset are left out; the values land from float 8 = 4 * 2 onwards, which shows
    // defaults of 2 and 0.
    rt::callMethod(cls, "setQuad",
                   std::vector<rt::Dynamic>{a, rt::Dynamic(int32_t(1)), rt::Dynamic(0.5), rt::Dynamic(0.25),
                                            rt::Dynamic(1.0), rt::Dynamic(2.0)});
    EXPECT_EQ(std::vector<float>(a.as<rt::Float32Array>()->data.begin() + 8, a.as<rt::Float32Array>()->data.end()),
              (std::vector<float>{0.5, 0.25, 1, 0.25, 0.5, 2, 1, 2}));
    // Still -1, since making, locking and filling a batch asks for no shared indices.
    EXPECT_EQ(rt::toInt(rt::readMember(cls, "ibo_count", true)), -1);
    EXPECT_TRUE(rt::callMethod(batch, "canRender", {}).asBool());
    EXPECT_EQ(rt::readMember(batch, "vertices", true).as<CachedVertices>()->usage, 0);
}

}  // namespace
}  // namespace quonda::renderer::test
