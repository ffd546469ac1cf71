// Shadow maps of mesher-made chunks drawn on the real back end (offscreen driver).
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/ChunkManager.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/ShadowRenderer.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/Collector.h"
#include "support/OffscreenGpu.h"

// The fake fixture's registration, without its fake system.
#include "RendererFixture.h"

namespace quonda::voxels::renderer {
namespace {

using quonda::renderer::Mat4;
using world::Chunk;
using world::GridChunkList;

constexpr int kMapSize = 64;

class ShadowGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        OffscreenFrameTest::SetUp();
        testing::registerAll();
        testing::forgetStatics();
        world::Materials::reset();
    }
    void TearDown() override {
        for (auto& c : chunks) c->dispose();
        chunks.clear();
        testing::forgetStatics();
        world::Materials::reset();
        OffscreenFrameTest::TearDown();
        rt::Collector::collect();
    }

    // An opaque texture layer, so the cut-out test of the shadow program keeps every face.
    static rt::Ref<platform::Image> opaque() {
        auto i = platform::Image::create(4, 4);
        for (uint8_t& b : i->lock()) b = 255;
        return i;
    }

    // A chunk of list at (x, y, 0) whose cells below z = 8 are solid.
    void slab(GridChunkList* list, int32_t x, int32_t y, int32_t material) {
        auto c = rt::make<Chunk>(rt::Dynamic(list), x, y, 0);
        list->setChunk(c.get());
        for (int32_t z = 0; z < 8; ++z)
            for (int32_t cy = 0; cy < 16; ++cy)
                for (int32_t cx = 0; cx < 16; ++cx) c->set(cx, cy, z, material);
        chunks.push_back(c);
    }

    // The map's depth texel under world point p (through the split matrix), rows from the
    // bottom as GL reads them; the point's clip position is returned too.
    static float depthUnder(const std::vector<float>& depth, Mat4& m, double x, double y, double z,
                            quonda::renderer::Point& clip) {
        clip.set(x, y, z, 1);
        m.mul(&clip, false);
        const int tx = static_cast<int>((clip.x * 0.5 + 0.5) * kMapSize);
        const int ty = static_cast<int>((clip.y * 0.5 + 0.5) * kMapSize);
        EXPECT_TRUE(tx >= 0 && tx < kMapSize && ty >= 0 && ty < kMapSize) << x << " " << y;
        return depth[static_cast<size_t>(ty * kMapSize + tx)];
    }

    std::vector<rt::Ref<Chunk>> chunks;
};

TEST_F(ShadowGlTest, ChunksLitFromAboveFillTheirSplitsMap) {
    world::Materials::setTexture(0, rt::Dynamic(opaque()), rt::Dynamic(opaque()));
    world::Materials::updateTexture();
    const int32_t stone = world::Materials::get_materials()->addMaterial(world::Material::createSolid(0).get());
    auto list = rt::make<GridChunkList>(4, 4, 1);
    slab(list.get(), 1, 1, stone);
    slab(list.get(), 2, 1, stone);
    slab(list.get(), 1, 2, stone);
    auto manager = rt::make<testing::RecordingManager>(rt::Dynamic(list));
    auto shadows = rt::make<ShadowRenderer>(rt::Dynamic(manager));
    auto maps = rt::make<PSSMShadowMap>(kMapSize, 4);
    maps->setLightDir(rt::make<Vec3>(0, 0, 1).get());
    auto camera = rt::make<quonda::renderer::Camera>();  // near 0.1, far 100
    camera->lookTo(40, 0, 40, 40, 40, 0);                // the slabs lie 40 to 60 away: the last split

    std::vector<float> depth(static_cast<size_t>(kMapSize * kMapSize));
    drawFrame([&](platform::graphics4::Graphics&) {
        maps->generate(rt::Dynamic(shadows), camera.get());
        auto g = maps->maps->items[3].as<platform::Image>()->get_g4();
        g->begin();
        glReadPixels(0, 0, kMapSize, kMapSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        g->end();
    });
    EXPECT_GE(manager->loaded.size(), 3u);  // the last split draws all three at least

    Mat4& m = *maps->matrices->items[3].as<Mat4>();
    auto clip = rt::make<quonda::renderer::Point>();
    // The slabs' tops: inside the split's clip box, with depth written under them.
    for (const auto& top : std::vector<std::vector<double>>{{24, 24}, {40, 24}, {24, 40}, {18, 18}, {46, 30}}) {
        const float d = depthUnder(depth, m, top[0], top[1], 8, *clip);
        EXPECT_LT(d, 1.0f) << top[0] << " " << top[1];
        EXPECT_GT(clip->z, -1);
        EXPECT_LT(clip->z, 1);
    }
    for (double x : {16.0, 48.0})
        for (double y : {16.0, 32.0}) {
            depthUnder(depth, m, x, y, 8, *clip);
            for (double c : {clip->x, clip->y, clip->z}) {
                EXPECT_GT(c, -1) << x << " " << y;
                EXPECT_LT(c, 1) << x << " " << y;
            }
        }
    // Positions without a chunk cast nothing.
    for (const auto& open : std::vector<std::vector<double>>{{8, 8}, {56, 40}, {40, 56}, {8, 56}})
        EXPECT_EQ(depthUnder(depth, m, open[0], open[1], 0, *clip), 1.0f) << open[0] << " " << open[1];
}

}  // namespace
}  // namespace quonda::voxels::renderer
