#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "platform/graphics4/FakeDevice.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/voxels/world/GenerateChunk.h"

namespace quonda::voxels::world {
namespace {

using platform::graphics4::FakeDevice;
using quonda::renderer::CachedVertices;

// Chunks on the recording fake GPU.
class ChunkGpuTest : public testing::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        platform::SystemOptions options;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        list = grid(2, 2, 2);
        c = chunkIn(list, 0, 0, 0);
        buffersBefore = CachedVertices::buffers;
    }
    void TearDown() override {
        c->dispose();
        platform::System::shutdown();
        WorldTest::TearDown();
    }
    static FakeDevice& gpu() { return platform::FakeBackend::current()->device(); }

    rt::Ref<GridChunkList> list;
    rt::Ref<Chunk> c;
    int32_t buffersBefore = 0;
};

TEST_F(ChunkGpuTest, BuffersAreReusedReplacedAndCounted) {
    auto first = c->getVBO(8);
    EXPECT_EQ(CachedVertices::buffers, buffersBefore + 1);
    EXPECT_EQ(c->getVBO(8).get(), first.get());  // same count: reused
    auto second = c->getVBO(12);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(c->vertexCount, 12);
    EXPECT_EQ(CachedVertices::buffers, buffersBefore + 1);  // one down, one up
    EXPECT_FALSE(gpu().owns(first->handle()));

    EXPECT_EQ(c->getVBO(1 << 30)->count(), Chunk::MAX_VERTS);  // by name: capped

    c->dirty = 0;
    c->dispose();
    EXPECT_EQ(c->dirty, Chunk::VBO_DIRTY);
    EXPECT_EQ(CachedVertices::buffers, buffersBefore);
    c->dirty = 0;
    c->disposeVertices(true);  // no buffer: nothing, not even the mark
    EXPECT_EQ(c->dirty, 0);
}

TEST_F(ChunkGpuTest, RenderMeshesOnceAndDrawsItsQuads) {
    auto g = rt::make<platform::graphics4::Graphics>();
    Chunk::nextRender();
    const int32_t pass = Chunk::cur_render;
    c->render(g.get());  // empty: nothing meshed into a buffer, nothing counted
    EXPECT_EQ(c->last_render, -1);
    EXPECT_EQ(Chunk::render_ct, 0);
    EXPECT_FALSE(c->vboDirty());

    c->set(1, 1, 1, solid(3));
    EXPECT_TRUE(c->canRender());
    EXPECT_FALSE(c->vboDirty());
    ASSERT_TRUE(c->vbo);
    EXPECT_EQ(c->vertexCount, 24);
    const auto& uploaded = gpu().buffers[c->vbo->handle()].vertices;
    ASSERT_EQ(uploaded.size(), 24u * 6u);
    EXPECT_EQ(uploaded[4], 3);  // U of the first vertex

    c->render(g.get());
    EXPECT_EQ(c->last_render, pass);
    EXPECT_EQ(Chunk::render_ct, 1);
    // Drawing needs a pipeline; the chunk's part is the buffers and the index count.
    c->vertexCount = 1 << 30;  // written by name: never drawn past the buffer
    c->render(g.get());
    EXPECT_EQ(Chunk::render_ct, 2);
}

// The quads without an overlay go first, each kind in the mesher's order; the count of
// them holds only while the buffer holds what setMesh sent.
TEST_F(ChunkGpuTest, QuadsWithoutAnOverlayComeFirstWhileTheMeshIsAsSent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float overlay;  // vTex.y of one corner of the middle quad; every other holds 0
        int32_t plain;
        std::vector<float> order;  // vTex.x of the quads as uploaded
    } cases[] = {{"none", 0.0f, 3, {0, 1, 2}},
                 {"below zero", -2.0f, 3, {0, 1, 2}},
                 {"an overlay", 1.0f, 2, {0, 2, 1}},
                 {"the least above zero", std::numeric_limits<float>::denorm_min(), 2, {0, 2, 1}},
                 {"NaN", nan, 2, {0, 2, 1}}};
    // Three quads on layers 0, 1 and 2.
    auto mesh = [](float overlay) {
        std::vector<float> quads(12 * 6, 0.0f);
        for (int v = 0; v < 12; ++v) quads[size_t(v * 6 + 4)] = float(v / 4);
        quads[6 * 6 + 5] = overlay;
        return quads;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<float> quads = mesh(k.overlay);
        c->setMesh(quads.data(), 12);
        EXPECT_EQ(c->plainQuads(), k.plain);
        const auto& uploaded = gpu().buffers[c->vbo->handle()].vertices;
        ASSERT_EQ(uploaded.size(), quads.size());
        for (size_t q = 0; q < 3; ++q) EXPECT_EQ(uploaded[q * 24 + 4], k.order[q]) << q;
    }
    const std::vector<float> plain = mesh(0);
    c->setMesh(plain.data(), 12);
    c->vbo->lock();  // written by name: the faces are unknown again
    c->vbo->unlock();
    EXPECT_EQ(c->plainQuads(), 0);

    c->setMesh(plain.data(), 12);
    const rt::Ref<platform::graphics4::VertexBuffer> sent = c->vbo;
    c->vbo =
        rt::make<platform::graphics4::VertexBuffer>(12, Chunk::getFormat(), platform::graphics4::Usage::StaticUsage);
    EXPECT_EQ(c->plainQuads(), 0);  // another buffer in its place
    c->vbo->delete_();
    c->vbo = sent;
    EXPECT_EQ(c->plainQuads(), 3);
    c->setMesh(plain.data(), 0);  // no mesh
    EXPECT_EQ(c->plainQuads(), 0);
    EXPECT_EQ(rt::make<Chunk>(rt::Dynamic(list), 1, 0, 0)->plainQuads(), 0);
}

// The layers the quads without an overlay sample, for the opaque program's choice: unknown
// (every bit) for a layer that is not a whole number from 0 to 63, or without such quads.
TEST_F(ChunkGpuTest, PlainFaceLayersAreTheLayersTheMeshSent) {
    const uint64_t all = ~uint64_t{0};
    struct Case {
        const char* what;
        float first, second;  // vTex.x of the two quads
        uint64_t layers;
    } cases[] = {{"two layers", 0.0f, 3.0f, 0b1001},  {"the last one", 63.0f, 63.0f, uint64_t{1} << 63},
                 {"past the last", 1.0f, 64.0f, all}, {"below the first", -1.0f, 1.0f, all},
                 {"between two", 1.5f, 1.0f, all},    {"NaN", std::numeric_limits<float>::quiet_NaN(), 1.0f, all}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<float> quads(8 * 6, 0.0f);
        for (int v = 0; v < 8; ++v) quads[size_t(v * 6 + 4)] = v < 4 ? k.first : k.second;
        c->setMesh(quads.data(), 8);
        EXPECT_EQ(c->plainFaceLayers(), k.layers);
    }
    std::vector<float> quads(8 * 6, 0.0f);
    quads[4] = 5;
    quads[5] = 1;  // the quad on layer 5 has an overlay: only layer 0 is sampled without
    c->setMesh(quads.data(), 8);
    EXPECT_EQ(c->plainFaceLayers(), 1u);
    quads[6 * 6 + 5] = 1;  // both have one
    c->setMesh(quads.data(), 8);
    EXPECT_EQ(c->plainFaceLayers(), all);
}

TEST_F(ChunkGpuTest, AChunkReclaimedWithItsBufferWarns) {
    auto lost = rt::make<Chunk>(rt::Dynamic(list), 1, 0, 0);
    lost->getVBO(4);
    ::testing::internal::CaptureStdout();
    lost = nullptr;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Warn: Chunk not cleaned up!\n");
    EXPECT_EQ(CachedVertices::buffers, buffersBefore);
}

TEST_F(ChunkGpuTest, FormatIsPositionThenTexture) {
    auto f = Chunk::getFormat();
    EXPECT_EQ(f.get(), Chunk::getFormat().get());
    ASSERT_EQ(f->size(), 2);
    EXPECT_EQ(f->elements()[0].name, "vPos");
    EXPECT_EQ(f->elements()[1].name, "vTex");
    EXPECT_EQ(f->byteSize(), 24);
}

}  // namespace
}  // namespace quonda::voxels::world
