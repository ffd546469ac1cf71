/*
 * Runs ShadowRenderer and the chunk shader binding against the recording fake device. A scan with
 * getTransformedBounds selects the chunks that overlap a split's box and leaves them in chunks and
 * chunk_ct; renderResult then draws that selection with the matrix it is given. A scan test
 * therefore calls use first, fills the list, and scans before it draws. Draws are read back from
 * the manager, and shader state from the fake device's calls and constants. The box a scan returns
 * is the shared static ShadowRenderer::result, so read it before scanning again.
 */
#include "quonda/voxels/renderer/ShadowRenderer.h"

#include <gtest/gtest.h>

#include "RendererFixture.h"
#include "platform/Image.h"
#include "platform/Shaders.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/voxels/renderer/ShaderManager.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/world/Material.h"
#include "runtime/Reflect.h"

namespace quonda::voxels::renderer {
namespace {

using common::Bounds3D_Float;
using quonda::renderer::Mat4;
using world::Chunk;
using world::GridChunkList;
using Box = std::vector<double>;

// The three minimums come before the three maximums, so one comparison covers the whole box.
Box boxOf(const Bounds3D_Float& b) {
    return {b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z};
}

class ShadowRendererTest : public testing::RendererTest {
protected:
    // The renderer reaches the list through the manager, hence the order. Chunks may be added to
    // the list afterwards, as the tests do, but before the scan.
    void use(rt::Ref<GridChunkList> l) {
        list = std::move(l);
        manager = rt::make<testing::RecordingManager>(rt::Dynamic(list));
        renderer = rt::make<ShadowRenderer>(rt::Dynamic(manager));
    }
    void TearDown() override {
        // These references go before the base TearDown runs, because its final collection is what
        // frees a list and chunks that hold each other.
        renderer = nullptr;
        manager = nullptr;
        list = nullptr;
        RendererTest::TearDown();
    }
    Bounds3D_Float* scan(double x0, double y0, double z0, double x1, double y1, double z1) {
        // The constructor takes a corner and sizes, not two corners: scan(100, ..., 200, ...)
        // passes 100 and a size of 100. With z0 = -1e20 and z1 = 16 the depth is exactly 1e20,
        // since 16 is far below a double's precision there.
        auto box = rt::make<Bounds3D_Float>(x0, y0, z0, x1 - x0, y1 - y0, z1 - z0);
        return renderer->getTransformedBounds(identity.get(), box.get());
    }
    // Texture bindings of the shader bound last, by sampler name.
    static std::vector<std::string> textureUnitsSet() {
        std::vector<std::string> out;
        // The prefix must match at position 0. Calls pile up until a test clears them, so clear
        // gpu().calls before counting the bindings of a single bind.
        for (const auto& c : gpu().calls)
            if (c.rfind("setTexture ", 0) == 0) out.push_back(c);
        return out;
    }

    // Made with the fixture object, so it exists before SetUp registers the classes and starts the
    // system.
    rt::Ref<Mat4> identity = rt::make<Mat4>();
    rt::Ref<GridChunkList> list;
    rt::Ref<testing::RecordingManager> manager;
    rt::Ref<ShadowRenderer> renderer;
};

TEST_F(ShadowRendererTest, ScanKeepsTheChunksWhoseBoxesOverlapTheSplit) {
    use(rt::make<GridChunkList>(2, 1, 1));
    auto a = meshed(list.get(), 0, 0, 0);
    auto b = meshed(list.get(), 1, 0, 0);
    // The second position only touches the box at x = 16: touching counts.
    Bounds3D_Float* r = scan(0, 0, -1e20, 16, 16, 16);
    EXPECT_EQ(r, ShadowRenderer::result.get());
    // The union of x 0..16 from the first chunk and 16..32 from the second.
    EXPECT_EQ(boxOf(*r), (Box{0, 0, 0, 32, 16, 16}));
    EXPECT_EQ(renderer->chunk_ct, 2);
    EXPECT_EQ(renderer->chunks->items[1].as<Chunk>(), b.get());
    EXPECT_EQ(renderer->trans.get(), identity.get());
    EXPECT_FALSE(renderer->enterEmpty);

    r = scan(100, 100, 100, 200, 200, 200);  // nothing overlaps: the empty box
    // Each minimum lies above its maximum, which marks the box as holding nothing.
    EXPECT_EQ(boxOf(*r), (Box{100000, 100000, 100000, -100000, -100000, -100000}));
    EXPECT_EQ(renderer->chunk_ct, 0);
}

TEST_F(ShadowRendererTest, EmptyPositionsWidenTheResultOnlyAndStaleEntriesStay) {
    use(rt::make<GridChunkList>(2, 2, 2));
    auto c0 = meshed(list.get(), 0, 0, 0);
    auto c1 = meshed(list.get(), 1, 0, 0);
    auto c2 = meshed(list.get(), 0, 1, 0);
    // Every position overlaps; five of the eight hold no chunk.
    Bounds3D_Float* r = scan(-100, -100, -100, 100, 100, 100);
    // Two positions of 16 on each axis reach 32. No chunk stands in the upper z row, so its empty
    // positions alone push the maximum z from 16 to 32.
    EXPECT_EQ(boxOf(*r), (Box{0, 0, 0, 32, 32, 32}));
    EXPECT_EQ(renderer->chunk_ct, 3);

    scan(0, 0, 0, 8, 8, 8);  // only (0, 0, 0)
    EXPECT_EQ(renderer->chunk_ct, 1);
    // A smaller scan overwrites entries from the front and does not shorten the array. Readers
    // must stop at chunk_ct, here 1, and not at the length.
    EXPECT_EQ(renderer->chunks->length(), 3);
    EXPECT_EQ(renderer->chunks->items[0].as<Chunk>(), c0.get());
    EXPECT_EQ(renderer->chunks->items[1].as<Chunk>(), c1.get());
    EXPECT_EQ(renderer->chunks->items[2].as<Chunk>(), c2.get());
}

TEST_F(ShadowRendererTest, ScanUsesTheLightMatrix) {
    use(rt::make<GridChunkList>(2, 2, 2));
    auto light = rt::make<Mat4>();
    // The matrix moves the chunk positions and not the box: their z range 0..32 becomes -100..-68.
    // The column at x 0..16 touches the box at x = 16, which is why the result's minimum x is 0.
    light->setTranslate(0, 0, -100);
    auto box = rt::make<Bounds3D_Float>(16, 0, -1e20, 16, 16, 1e20);
    Bounds3D_Float* r = renderer->getTransformedBounds(light.get(), box.get());
    // Positions (1, 0, z) and (1, 1, z) touch or overlap on x; y 0..16 takes both y rows.
    EXPECT_EQ(boxOf(*r), (Box{0, 0, -100, 32, 32, -68}));
}

TEST_F(ShadowRendererTest, EachSplitDrawsWithItsOwnMeshingBudget) {
    use(rt::make<GridChunkList>(4, 1, 1));
    const int32_t stone = world::Materials::get_materials()->addMaterial(world::Material::createSolid(1).get());
    auto clean = meshed(list.get(), 0, 0, 0);
    auto d1 = dirtyChunk(list.get(), 1, 0, 0);
    auto d2 = dirtyChunk(list.get(), 2, 0, 0);
    auto clean2 = meshed(list.get(), 3, 0, 0);
    d1->set(5, 5, 5, stone);
    d2->set(5, 5, 5, stone);
    // The box takes in all four positions, so whatever is left out below is left out by the time
    // budget and not by the scan.
    scan(-1e9, -1e9, -1e9, 1e9, 1e9, 1e9);
    ASSERT_EQ(renderer->chunk_ct, 4);

    auto split = rt::make<Mat4>();
    // A scale of 0.5 tells this matrix from the identity used by the scan, so the first uniform
    // value shows which of the two reached the shader.
    split->setScale(0.5, 0.5, 0.5);
    renderer->renderResult(g.get(), split.get());  // the clock stands still: every chunk
    EXPECT_EQ(renderer->trans.get(), split.get());
    EXPECT_EQ(constant("transform")[0], 0.5f);
    EXPECT_EQ(manager->drawn(), (std::vector<std::vector<int32_t>>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));

    // Each draw takes a second: past the deadline after the first chunk, the first dirty
    // chunk is still drawn and the next one is not; clean chunks always are.
    manager->loaded.clear();
    // The first pass brought both meshes up to date, so a further cell is needed to make them
    // dirty again.
    d1->set(6, 6, 6, stone);
    d2->set(6, 6, 6, stone);
    // Starting at 10, the clock reads 11 after the first clean chunk, and d1 is still meshed and
    // drawn, which makes it 12. d2 is then skipped and stays dirty, while the last clean chunk is
    // drawn regardless.
    manager->onLoaded = [] { fake().advanceTime(1); };
    renderer->renderResult(g.get(), split.get());
    EXPECT_EQ(manager->drawn(), (std::vector<std::vector<int32_t>>{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}));
    EXPECT_TRUE(d2->vboDirty());
    manager->onLoaded = nullptr;
}

TEST_F(ShadowRendererTest, ShadowChunkShaderIsMadeOnceAndBindsWhatExists) {
    auto s = ShadowRenderer::bindChunkShader(g.get());
    ASSERT_TRUE(s);
    // The second bind returns the shader kept in ShadowRenderer::chunkShader; forgetStatics clears
    // it so that each test starts without one.
    EXPECT_EQ(ShadowRenderer::bindChunkShader(g.get()).get(), s.get());
    EXPECT_FALSE(s->depthClip);
    // With no colour channel written, a shadow draw leaves only depth.
    EXPECT_EQ(s->colorWrite, 0);
    EXPECT_EQ(s->depthMode, 4);
    EXPECT_EQ(s->vertexShader.get(), platform::Shaders::vertex("shadow.vert").get());
    EXPECT_EQ(s->fragmentShader.get(), platform::Shaders::fragment("shadow.frag").get());
    EXPECT_TRUE(textureUnitsSet().empty());  // no material array yet
    EXPECT_EQ(constant("tex_scale"), (std::vector<float>{1, 1}));

    world::Materials::texScale()->set(0.5, 0.25);
    // Only the colour array is filled in, so exactly one texture binding is expected after the
    // calls are cleared.
    world::Materials::color() = rt::Dynamic(platform::Image::createArray({platform::Image::create(2, 2)}));
    gpu().calls.clear();
    ShadowRenderer::bindChunkShader(g.get());
    EXPECT_EQ(textureUnitsSet().size(), 1u);
    EXPECT_EQ(constant("tex_scale"), (std::vector<float>{0.5f, 0.25f}));
}

TEST_F(ShadowRendererTest, ShaderManagerBindsTheChunkShaderWithTheArraysThatExist) {
    auto set = rt::make<ShaderManager>();
    // The fixture's shader is put in directly, so the test can check that binding hands back this
    // very object.
    set->chunkShader = shader;
    EXPECT_EQ(set->bindChunkShader(g.get()).get(), shader.get());
    EXPECT_TRUE(textureUnitsSet().empty());
    EXPECT_EQ(constant("tex_scale"), (std::vector<float>{1, 1}));

    world::Materials::color() = rt::Dynamic(platform::Image::createArray({platform::Image::create(2, 2)}));
    gpu().calls.clear();
    set->bindChunkShader(g.get());
    EXPECT_EQ(textureUnitsSet().size(), 1u);  // colour only

    // The colour array is still set, so the count goes from one to two; each array is bound
    // independently of whether the other exists.
    world::Materials::normal() = rt::Dynamic(platform::Image::createArray({platform::Image::create(2, 2)}));
    gpu().calls.clear();
    set->bindChunkShader(g.get());
    EXPECT_EQ(textureUnitsSet().size(), 2u);
}

}  // namespace
}  // namespace quonda::voxels::renderer

namespace quonda::voxels::renderer {
namespace {

TEST_F(ShadowRendererTest, ByNameTheRendererBindsTheShadowShader) {
    use(rt::make<GridChunkList>(1, 1, 1));
    // Inside this test the local name hides the fixture's vector of chunks, which stays empty
    // here.
    const rt::Dynamic made =
        rt::createInstance(ShadowRenderer::staticClassInfo(), std::vector<rt::Dynamic>{rt::Dynamic(manager)});
    ASSERT_NE(made.as<ShadowRenderer>(), nullptr);
    const rt::Dynamic bind = rt::readMember(made, "bindShader", false);
    const rt::Dynamic bound = rt::call(bind, {rt::Dynamic(g)});
    EXPECT_EQ(bound.as<quonda::renderer::shader::Shader>(), ShadowRenderer::chunkShader.get());
    const rt::Dynamic cls = ShadowRenderer::staticClassInfo()->classValue();
    // The static function and the instance's bindShader must give the same object, not merely an
    // equal shader.
    EXPECT_EQ(rt::call(rt::readMember(cls, "bindChunkShader", false), {rt::Dynamic(g)}).asObject(), bound.asObject());
    const std::vector<rt::Dynamic> args = {rt::Dynamic(identity),
                                           rt::Dynamic(rt::make<Bounds3D_Float>(0, 0, 0, 1, 1, 1))};
    // The list has one position and no chunk, yet the scan still returns the shared result box.
    const rt::Dynamic scanned = rt::callMethod(made, "getTransformedBounds", rt::Args(args));
    EXPECT_EQ(scanned.asObject(), ShadowRenderer::result.get());
}

}  // namespace
}  // namespace quonda::voxels::renderer
