// A chunk's ground mesh: stale marks, lazy rebuilds through the mesher and the storage
// that only grows.

#include "quonda/voxels/world/Chunk.h"
#include "world/AreaDefinitionFixture.h"
#include "world/info/GroundInfo.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world::testing {
namespace {

TEST(GroundMarksTest, ChangesMarkOnlyTheMeshesTheyTouch) {
    struct Case {
        int32_t changed, dirty;
    } cases[] = {{0x4, 1}, {0x2000, 2}, {0xE004, 3}, {0, 0}};
    for (const Case& c : cases) {
        auto r = rt::make<GroundRenderer>();
        r->dirty = 0;
        r->update(c.changed);
        EXPECT_EQ(r->dirty, c.dirty) << c.changed;
    }
    EXPECT_EQ(rt::make<GroundRenderer>()->getFormat().get(), GroundRenderer::getFormat().get());
    EXPECT_EQ(GroundRenderer::getFormat()->byteSize(), 32);
}

class GroundMeshTest : public AreaDefinitionTest {
protected:
    void SetUp() override {
        AreaDefinitionTest::SetUp();
        a = area();
        auto ground = define<GroundInfo>(R"(<ground id="g"/>)");
        a->info->groundInfo = ground;
        a->setGround(0, 0, 0, GroundWord::POWERED);
        chunk = a->getChunk(0, 0, 0);
    }
    rt::Ref<Area> a;
    quonda::voxels::world::Chunk* chunk = nullptr;
};

TEST_F(GroundMeshTest, RebuildsWhenStaleAndKeepsItsLargerStorage) {
    auto r = rt::make<GroundRenderer>(a, rt::Ref<quonda::voxels::world::Chunk>(chunk));
    EXPECT_FALSE(r->canRender());  // nothing on the ground
    EXPECT_EQ(r->quad_count, 0);
    EXPECT_EQ(r->dirty, GroundRenderer::WATER_DIRTY);

    for (int32_t x = 2; x < 12; ++x) a->setGround(x, 3, 1, GroundWord::BELT);
    r->update(GroundWord::BELT);
    EXPECT_TRUE(r->canRender());
    EXPECT_EQ(r->quad_count, 10);
    const int32_t room = r->vertices->vertexCount;
    EXPECT_GE(room, 40);
    // A top quad of the first belt lies on its cell, in chunk coordinates.
    bool found = false;
    for (int32_t q = 0; q < r->quad_count; ++q) {
        const float* v = r->vertices->data->data.data() + q * 32;
        if (v[0] == 2.0f && v[1] == 3.0f) found = true;
    }
    EXPECT_TRUE(found);

    for (int32_t x = 3; x < 12; ++x) a->setGround(x, 3, 1, 0);
    r->update(GroundWord::BELT);
    EXPECT_TRUE(r->canRender());
    EXPECT_EQ(r->quad_count, 1);
    EXPECT_EQ(r->vertices->vertexCount, room);
    r->dispose();  // no water mesh was ever made
    EXPECT_EQ(r->water.get(), nullptr);
}

}  // namespace
}  // namespace world::testing
