/*
 * Checks which chunks and models end up in one split of the shadow pass, and when a finished split
 * may be kept. Each case first gathers chunks with `getTransformedBounds`, then draws them with
 * `renderResult` or takes a digest and calls `keepResult`, so the later calls work on the chunk
 * list the gathering left behind. Results are read from the recorded GPU calls, from `chunk_ct`
 * and from the `last_render` marks on chunks. Shaders, the animated model queue and the reuse
 * switch are static, so state can leak between cases unless it is reset.
 */
#include "render/MyShadowRenderer.h"

#include <functional>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/VertexBuffer.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/InputSignature.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderFixture.h"
#include "render/TestArea.h"

namespace render::testing {
namespace {

using quonda::common::Bounds3D_Float;
using quonda::renderer::Mat4;
using quonda::voxels::world::Chunk;
using quonda::voxels::world::Model;
using quonda::voxels::world::ModelSamples;
using quonda::voxels::world::TexturedObject;

// Holds one area, one shadow renderer and a light matrix that is a plain scale, so expected bounds
// can be worked out by hand.
class MyShadowRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        registerTestArea();
        quonda::voxels::animation::AnimationHandler::TRAVERSE = rt::makeArray();
        // The shaders are static and outlive a case. Starting from null lets a test tell from the
        // pointers which shader its own draw made.
        MyShadowRenderer::objectShader = nullptr;
        MyShadowRenderer::animatedObjectShader = nullptr;
        MyChunkRenderer::animated_models = rt::makeArray();
        MyChunkRenderer::viewer = rt::Dynamic();
        MyChunkRenderer::models = 0;
        area = rt::make<TestArea>(4, 1, 1);
        renderer = rt::make<MyShadowRenderer>(rt::Dynamic(area));
        light = rt::make<Mat4>();
        // A uniform scale of 0.01 with no translation: a chunk 16 units wide covers 0.16 in light
        // space, and chunk x = 10 starts at 10 * 16 * 0.01 = 1.6.
        light->matrix->items = {0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
    }
    void TearDown() override {
        // Let go of the shaders while the base fixture is still up, since its TearDown runs last.
        MyShadowRenderer::objectShader = nullptr;
        MyShadowRenderer::animatedObjectShader = nullptr;
        renderer = nullptr;
        area = nullptr;
        RenderTest::TearDown();
    }
    static rt::Ref<Bounds3D_Float> box(double x0, double y0, double z0, double x1, double y1, double z1) {
        auto b = rt::make<Bounds3D_Float>();
        b->min_x = x0, b->min_y = y0, b->min_z = z0, b->max_x = x1, b->max_y = y1, b->max_z = z1;
        return b;
    }
    // Wraps a mesh with three small blank images. The position is in world units, so x = 36 lies
    // in chunk 2 (32 to 48).
    rt::Ref<Model> model(rt::Ref<quonda::voxels::world::ObjectRenderable> mesh, double x, double y, double z) {
        auto images = rt::makeArray();
        for (int i = 0; i < 3; ++i) images->items.emplace_back(platform::Image::create(4, 4));
        return rt::make<Model>(rt::make<TexturedObject>(mesh, images, true), x, y, z);
    }
    // Draw calls of one split over the whole area (its chunks have no faces).
    int modelDraws() {
        // Gathering must come before `renderResult`, which draws for the chunks queued here. The
        // recorded calls are cleared in between so that the count covers the draw alone.
        renderer->getTransformedBounds(light.get(), box(-1e5, -1e5, -1e5, 1e5, 1e5, 1e5).get());
        gpu().calls.clear();
        renderer->renderResult(g.get(), light.get());
        return gpu().count("draw");
    }

    rt::Ref<TestArea> area;
    rt::Ref<MyShadowRenderer> renderer;
    rt::Ref<Mat4> light;
};

TEST_F(MyShadowRendererTest, UnsavedChunksJoinEverySplitTheyTouch) {
    auto kept = rt::make<Chunk>(rt::Dynamic(), 10, 0, 0);  // light space x 1.6 .. 1.76
    // Spans 3.2 to 3.36 in light space, well clear of the split, so it must not be counted.
    auto far = rt::make<Chunk>(rt::Dynamic(), 20, 0, 0);
    area->unsaved_chunks->set(1, rt::Dynamic(kept));
    area->unsaved_chunks->set(2, rt::Dynamic(far));
    // The split ends exactly where the kept chunk begins: closed intervals touch.
    auto split = box(1.0, -1, -1, 1.6, 1, 1);
    Bounds3D_Float* result = renderer->getTransformedBounds(light.get(), split.get());
    ASSERT_EQ(renderer->chunk_ct, 1);
    EXPECT_EQ(renderer->chunks->items[0].as<Chunk>(), kept.get());
    // The returned box is fitted to the gathered chunks, not to the split: its left edge is 1.6
    // although the split starts at 1.0.
    EXPECT_NEAR(result->min_x, 1.6, 1e-12);
    EXPECT_NEAR(result->max_x, 1.76, 1e-12);
    EXPECT_NEAR(result->max_z, 0.16, 1e-12);

    // Nothing touching: the base's empty box and count.
    split = box(5, 5, 5, 6, 6, 6);
    result = renderer->getTransformedBounds(light.get(), split.get());
    EXPECT_EQ(renderer->chunk_ct, 0);
    // The empty box is inverted, with min above max, so a caller must look at `chunk_ct` before
    // using it as an extent.
    EXPECT_EQ(result->min_x, 100000);
    EXPECT_EQ(result->max_x, -100000);
}

TEST_F(MyShadowRendererTest, OnlyViewerIndependentModelsCastAndFacelessQueuedChunksCount) {
    // Chunk 0 has no faces but is queued; chunk 1 is never queued into the split below.
    auto open = rt::make<Chunk>(rt::Dynamic(area), 0, 0, 0);
    area->setChunk(open.get());
    made.push_back(open);
    // Paired by index with `casts`: only modes 1 and 3 are expected to draw. As the chunk has no
    // faces, a draw can come only from the model.
    const int modes[] = {-1, 0, 1, 2, 3, 4, 5, 6};
    const bool casts[] = {false, false, true, false, true, false, false, false};
    for (size_t i = 0; i < std::size(modes); ++i) {
        SCOPED_TRACE("mode " + std::to_string(modes[i]));
        auto m = model(kept(ModelSamples::prop()), 4, 4, 4);
        m->visible = modes[i];
        // The list is replaced on each round, so a model from an earlier mode can't add draws to
        // this one.
        area->models = rt::makeArray({rt::Dynamic(m)});
        EXPECT_EQ(modelDraws() > 0, casts[i]);
    }

    // A model over a chunk that exists but was not drawn into the split casts nothing.
    auto other = meshed(area.get(), 2, 0, 0);
    // Reaches x = 0.1, inside chunk 0 (0 to 0.16) but short of chunk 2 (0.32 to 0.48), so just the
    // faceless chunk is queued.
    renderer->getTransformedBounds(light.get(), box(-0.01, -1, -1, 0.1, 1, 1).get());
    ASSERT_EQ(renderer->chunk_ct, 1);
    auto over = model(kept(ModelSamples::prop()), 36, 4, 4);
    area->models = rt::makeArray({rt::Dynamic(over)});
    gpu().calls.clear();
    renderer->renderResult(g.get(), light.get());
    EXPECT_EQ(gpu().count("draw"), 0);
    EXPECT_NE(other->last_render, Chunk::cur_render);
    // Being queued is enough to be marked as seen, even with no faces to draw.
    EXPECT_EQ(open->last_render, Chunk::cur_render);
}

TEST_F(MyShadowRendererTest, SkinnedCastersAloneBindOnlyTheSkinnedDepthShader) {
    auto a = model(kept(ModelSamples::character()), 4, 4, 4), b = model(kept(ModelSamples::character()), 40, 4, 4);
    // Without an animation the model would not take the skinned path, and the shader checks below
    // would mean nothing.
    ASSERT_TRUE(a->animation);
    area->models = rt::makeArray({rt::Dynamic(a), rt::Dynamic(b)});
    EXPECT_GT(modelDraws(), 0);
    // Still null from SetUp, which shows that a shader is made only when a caster needs it.
    EXPECT_FALSE(MyShadowRenderer::objectShader);
    ASSERT_TRUE(MyShadowRenderer::animatedObjectShader);
    const auto& s = *MyShadowRenderer::animatedObjectShader;
    EXPECT_EQ(s.vertexShader.get(), platform::Shaders::vertex("animated_object_shadow.vert").get());
    EXPECT_EQ(s.fragmentShader.get(), platform::Shaders::fragment("shadow_object.frag").get());
    EXPECT_EQ(s.colorWrite, 0);
    // With depth clipping off, casters beyond the near or far plane are still rasterised.
    EXPECT_FALSE(s.depthClip);
    EXPECT_EQ(s.depthMode, 4);
    // The queue and counter are static and shared with the chunk renderer, so the shadow draw has
    // to leave them empty.
    EXPECT_EQ(MyChunkRenderer::animated_models->length(), 0);
    EXPECT_EQ(MyChunkRenderer::models, 0);
}

// The digest of a split follows everything its draw reads and nothing else: the same scene
// gives the same digest, and each change below a new one. A kept split draws nothing and
// still marks its chunks as seen.
TEST_F(MyShadowRendererTest, SplitDigestFollowsWhatTheSplitDraws) {
    auto ground = meshed(area.get(), 0, 0, 0);
    auto still = model(kept(ModelSamples::prop()), 4, 4, 4);
    auto figure = model(kept(ModelSamples::character()), 8, 4, 4);
    ASSERT_TRUE(figure->animation);
    area->models = rt::makeArray({rt::Dynamic(still), rt::Dynamic(figure)});
    auto split = rt::make<Mat4>();
    split->setScale(0.01, 0.01, 0.01);
    // Runs one frame's decision to keep a split: gather, take the digest, then keep instead of
    // drawing. Every call also checks that keeping issues no draw and still marks the ground
    // chunk.
    const auto digest = [&] {
        renderer->getTransformedBounds(light.get(), box(-1e5, -1e5, -1e5, 1e5, 1e5, 1e5).get());
        const uint64_t d = renderer->contentDigest(split.get());
        gpu().calls.clear();
        renderer->keepResult();
        EXPECT_EQ(gpu().count("draw"), 0);
        EXPECT_EQ(ground->last_render, Chunk::cur_render);
        return d;
    };
    const uint64_t first = digest();
    // Zero is reserved for "no digest", as the last check of this case shows, so a real one must
    // differ from it.
    EXPECT_NE(first, 0u);
    EXPECT_EQ(digest(), first);

    // A raw pointer into the figure's matrices. It stays valid while the figure is out of the
    // area's list, because the local `figure` still holds the model.
    auto* bone = figure->animation->matrices->mats->items[0].as<Mat4>();
    ASSERT_NE(bone, nullptr);
    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    // Element 12 is the x translation: the undo for the moved model writes back 4, the x it was
    // built with. Locking and unlocking the vertex buffer counts as a new mesh and has no undo.
    const Change changes[] = {
        {"the mesh made again", [&] { ground->vbo->lock(), ground->vbo->unlock(); }, [] {}},
        {"a model moved", [&] { still->transform->_set(12, 5); }, [&] { still->transform->_set(12, 4); }},
        {"a pose changed", [&] { bone->_set(12, 0.5); }, [&] { bone->_set(12, 0); }},
        {"the split moved", [&] { split->_set(12, 0.1); }, [&] { split->_set(12, 0); }},
        {"a model gone", [&] { area->models->items.pop_back(); },
         [&] { area->models->items.emplace_back(figure); }},
    };
    // The baseline is taken again after each undo instead of comparing with `first`, because the
    // remade mesh changes the digest for good.
    uint64_t now = first;
    for (const Change& c : changes) {
        c.make();
        const uint64_t changed = digest();
        EXPECT_NE(changed, now) << c.what;
        c.undo();
        now = digest();
    }
    EXPECT_EQ(now, digest());

    InputSignature::reuse = false;  // a frame made whole tells nothing to keep by
    EXPECT_EQ(digest(), 0u);
    // The switch is static, so it is set back for later cases. The check above is an EXPECT, which
    // doesn't return early, so a mismatch there still reaches this line.
    InputSignature::reuse = true;
}

}  // namespace
}  // namespace render::testing
