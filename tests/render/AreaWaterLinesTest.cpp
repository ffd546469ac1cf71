// Edge lines, the physics-shape view and the water passes of an area view, on the
// recording fake.

#include <filesystem>
#include <memory>
#include <sstream>

#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "physics/SphereGeometry.h"
#include "physics/World.h"
#include "platform/Image.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Pair.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderFixture.h"
#include "render/RenderHost.h"
#include "render/TestArea.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "support/ScriptError.h"

namespace render::testing {

// The game root as the renderer reaches it: the primitive meshes and the images.
class WaterTestRoot {
public:
    // Hooks keep the address of this reference, so `images()` must hand out the static itself.
    // SetUp can then swap in a new map after `install()` and the renderer sees it.
    static rt::Ref<rt::StringMap>& images() {
        static rt::Ref<rt::StringMap> m;
        return m;
    }
    // The name is ignored and a fresh screen quad is returned for it, so tests can tell primitives
    // apart only by the transform put on the resulting model.
    static rt::Dynamic getPrimitive(const rt::String&) {
        return rt::Dynamic(
            rt::make<quonda::voxels::world::ObjectRenderable>(quonda::renderer::QuadRenderable::screenQuad()));
    }
    static void install() {
        render::RenderHost::Hooks hooks;
        hooks.images = &images();
        hooks.getPrimitive = &getPrimitive;
        render::RenderHost::install(hooks);
    }
};

namespace {

using quonda::renderer::Camera;
using quonda::voxels::world::Model;

// Gives each test a small area, 64 by 32 deferred targets, a view and a camera. The settings,
// hooks, image map and wave clock it touches are statics that outlive the fixture, so SetUp fills
// them and TearDown empties all but the wave clock.
class AreaWaterLinesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        registerTestArea();
        WaterTestRoot::install();
        // Until this assignment the map reference is null on a first run, and after an earlier
        // test TearDown has nulled it again. A new empty map means an image exists only if the
        // test itself adds it.
        WaterTestRoot::images() = rt::make<rt::StringMap>();
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-water-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        area = rt::make<TestArea>(1, 1, 1);
        deferred = rt::make<DeferredRenderer>();
        deferred->resize(64, 32);
        view = rt::make<AreaRenderer>(rt::Dynamic(area), rt::make<MainShader>(), deferred);
        camera = rt::make<Camera>();
        camera->setPos(8, -20, 8);
        camera->updateView();
        // The wave clock is shared by all views, so a value left by another test, such as the
        // large one used for the wave offsets, must not carry over.
        AreaRenderer::waveFrame = 0;
    }
    // Hooks and statics are reset and the view is dropped while the base fixture is still up; the
    // base teardown runs last.
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        WaterTestRoot::images() = nullptr;
        render::RenderHost::install({});
        view = nullptr;
        RenderTest::TearDown();
    }
    double projection(int32_t i) { return quonda::renderer::Mat4base::at(camera->projection->elements(), i); }
    // The values the last recorded setting of a constant carried.
    static std::vector<float> lastSet(const std::string& name) {
        // Each match clears `out` before reading its numbers, so a later setting wins. Recorded
        // calls read as "setConstant", a handle, the constant's name, then floats; the float loop
        // stops at the end of the line. The result is empty if the constant was never set, so
        // callers check the size before indexing.
        std::vector<float> out;
        for (const auto& c : callsFrom(0, {"setConstant "})) {
            std::istringstream in(c);
            std::string word, handle, key;
            in >> word >> handle >> key;
            if (key != name) continue;
            out.clear();
            for (float v; in >> v;) out.push_back(v);
        }
        return out;
    }
    std::string handle(const rt::Ref<platform::Image>& i) { return std::to_string(i->texture()); }
    // The targets begun from the recorded calls, by name.
    std::vector<std::string> begun() {
        // Maps recorded texture handles back to the deferred target names, which lets a test
        // compare pass order as plain words instead of handles that vary.
        return begunTargets({{"normal", deferred->normal},
                             {"color", deferred->color},
                             {"texture", deferred->texture},
                             {"water", deferred->water},
                             {"water_block", deferred->water_block}});
    }
    // Queues one mesh directly in the view's water list and returns it so the test can read its
    // own draw counter. `renderWater` empties that list, so a test drawing several frames must
    // call this again for each.
    rt::Ref<TestGroundMesh> waterMesh() {
        auto mesh = rt::make<TestGroundMesh>();
        view->waterModels->items.push_back(rt::Dynamic(mesh));
        return mesh;
    }

    rt::Ref<TestArea> area;
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<AreaRenderer> view;
    rt::Ref<Camera> camera;
};

// Only a float stored under "lines" changes the width; an absent or integer entry gives 1. A
// stored 0 stays 0 and is not mistaken for a missing value.
TEST_F(AreaWaterLinesTest, LineWidthComesOnlyFromAStoredFloat) {
    struct Case {
        const char* what;
        int kind;  // 0 absent, 1 integer, 2 float
        double value, width;
    };
    // In this order each case stores over the one before.
    const Case cases[] = {{"absent", 0, 0, 1}, {"integer", 1, 3, 1}, {"zero float", 2, 0, 0}, {"float", 2, 2.5, 2.5}};
    for (const auto& c : cases) {
        // The settings object lives through the whole loop, so "absent" has to be the first case:
        // once a later case has stored a value, the entry is no longer unset.
        auto d = quonda::adv::AdvApp::settings->get(rt::String("lines"));
        if (c.kind == 1) d->setInt(rt::Dynamic(int32_t(c.value)));
        if (c.kind == 2) d->setFloat(rt::Dynamic(c.value));
        // Dropping the earlier calls keeps the draw count per case and stops `lastSet` from
        // finding a constant that only an earlier case had set.
        gpu().calls.clear();
        auto g = deferred->color->get_g4();
        g->begin();
        AreaRenderer::drawLines(g.get(), deferred->normal.get(), 160, 90, camera.get(), 2, 3, 0.9, 1.5);
        const std::vector<float> dist = lastSet("sampleDist");
        ASSERT_EQ(dist.size(), 4u) << c.what;
        // The width is turned into a fraction of the given size, 160 by 90, not of the 64 by 32
        // targets: a width of 2.5 gives 2.5 / 160 = 0.015625 across and 2.5 / 90, about 0.0278,
        // down.
        EXPECT_FLOAT_EQ(dist[0], float(c.width / 160)) << c.what;
        EXPECT_FLOAT_EQ(dist[1], float(c.width / 90)) << c.what;
        EXPECT_FLOAT_EQ(dist[2], 2) << c.what;
        EXPECT_FLOAT_EQ(dist[3], 3) << c.what;
        const std::vector<float> depth = lastSet("depthParams");
        ASSERT_EQ(depth.size(), 4u);
        // The 0.9 passed in arrives halved, while 1.5 arrives unchanged. The other two slots are
        // read from the camera's projection matrix.
        EXPECT_FLOAT_EQ(depth[0], 0.45f);
        EXPECT_FLOAT_EQ(depth[1], 1.5f);
        EXPECT_FLOAT_EQ(depth[2], float(projection(14)));
        EXPECT_FLOAT_EQ(depth[3], float(projection(6)));
        EXPECT_EQ(callsFrom(0, {"draw"}).size(), 1u) << c.what;
        quonda::renderer::shader::Shader::end(g.get());
    }
}

TEST_F(AreaWaterLinesTest, ShapesBecomeScaledPrimitivesExceptConesAndCapsules) {
    struct Case {
        rt::Ref<physics::Geometry> geom;
        double sx, sy, sz;
    };
    // Each expected scale is twice the geometry's argument, since half extents and radii become
    // full sizes. The cylinder's radius 0.25 gives 0.5 on x and z, and its 2 gives 4 on y.
    const Case cases[] = {
        {rt::make<physics::BoxGeometry>(0.5, 1, 1.5), 1, 2, 3},
        {rt::make<physics::CylinderGeometry>(0.25, 2), 0.5, 4, 0.5},
        {rt::make<physics::SphereGeometry>(2), 4, 4, 4},
    };
    for (const auto& c : cases) {
        const rt::Ref<Model> m = AreaRenderer::geomToRenderable(c.geom.get());
        ASSERT_TRUE(m);
        // Entries 0, 5 and 10 are the diagonal that carries the scale and 15 must stay 1. Entries
        // 1 and 12 sample the off-diagonal part, which a pure scale leaves at zero.
        const auto& e = m->transform->matrix->items;
        EXPECT_EQ(e[0], c.sx);
        EXPECT_EQ(e[5], c.sy);
        EXPECT_EQ(e[10], c.sz);
        EXPECT_EQ(e[15], 1);
        EXPECT_EQ(e[1], 0);
        EXPECT_EQ(e[12], 0);
    }
    // A null model is the normal answer for these shapes, so callers have to test for it; the
    // physics view skips such a shape instead of drawing it.
    EXPECT_FALSE(AreaRenderer::geomToRenderable(rt::make<physics::CapsuleGeometry>().get()));
    EXPECT_FALSE(AreaRenderer::geomToRenderable(rt::make<physics::ConeGeometry>().get()));
}

TEST_F(AreaWaterLinesTest, WaterPassesSwitchTargetsInOrderAndEmptyTheList) {
    const auto mesh = waterMesh();
    auto g = deferred->normal->get_g4();
    DeferredRenderer::beginWith(g.get(), deferred->targets.get());
    // Preset to true so that the false checked below can only come from `renderWater` resetting
    // it.
    deferred->water_cleared = true;
    // Cleared after `beginWith`, so the target begun by the test itself is not counted among those
    // of the water passes.
    gpu().calls.clear();
    // The passes switch targets, so the graphics to go on with is the one returned. The shader is
    // ended on `back`, not on `g`.
    const auto back = view->renderWater(g.get(), camera.get());
    // No water-blocking model: the block step only clears its targets.
    EXPECT_EQ(begun(), (std::vector<std::string>{"water", "water_block", "color", "normal", "normal"}));
    // The mesh counts its own draws and adds nothing to the recorded "draw" calls, which is why
    // one mesh draw goes with just two recorded ones.
    EXPECT_EQ(mesh->draws, 1);
    // An emptied list keeps this frame's water from being drawn again in the next one.
    EXPECT_EQ(view->waterModels->length(), 0);
    EXPECT_FALSE(deferred->water_cleared);
    // Without wave or bubble images their uniforms are never set; the passes still draw.
    EXPECT_EQ(callsFrom(0, {"draw"}).size(), 2u);  // the composition and the exit pass
    quonda::renderer::shader::Shader::end(back.get());
}

TEST_F(AreaWaterLinesTest, AMissingWaveOrBubbleImageIsNamedInOneWarning) {
    // Names of this test's own, so that no other test has had them warned about.
    area->info->waves = rt::Dynamic(rt::String("waves-this-test-lacks"));
    area->info->bubbles = rt::Dynamic(rt::String("bubbles-this-test-lacks"));
    auto g = deferred->normal->get_g4();
    ::testing::internal::CaptureStdout();
    // The second frame proves that the warning is given once per image name and not once per
    // frame. Captured output is compared whole, so any other print would fail the test as well.
    for (int frame = 0; frame < 2; ++frame) {
        waterMesh();
        DeferredRenderer::beginWith(g.get(), deferred->targets.get());
        // The returned graphics replaces `g`, and the next frame begins its targets on it.
        g = view->renderWater(g.get(), camera.get());
        quonda::renderer::shader::Shader::end(g.get());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WARNING: image 'waves-this-test-lacks' is not loaded; the frame is drawn without it\n"
              "WARNING: image 'bubbles-this-test-lacks' is not loaded; the frame is drawn without it\n");
}

TEST_F(AreaWaterLinesTest, WaveOffsetsKeepOnlyTheFraction) {
    waterMesh();
    auto wave = platform::Image::create(4, 4);
    // The image must be registered under the same name as `info->waves`. Without it the wave
    // constants are never set, and `lastSet` would return empty vectors.
    WaterTestRoot::images()->set(rt::String("waves"), rt::Dynamic(wave));
    area->info->waves = rt::Dynamic(rt::String("waves"));
    area->waveSpeed = rt::make<quonda::renderer::Point>(1, 2, 0.5, 0.25);
    // A large clock makes a kept whole part obvious. Times the speeds 1, 2, 0.5 and 0.25 it gives
    // 1000000.25, 2000000.5, 500000.125 and 250000.0625, so the offsets expected are 0.25, 0.5,
    // 0.125 and 0.0625.
    AreaRenderer::waveFrame = 1000000.25;
    auto g = deferred->normal->get_g4();
    DeferredRenderer::beginWith(g.get(), deferred->targets.get());
    view->renderWater(g.get(), camera.get());
    const std::vector<float> w1 = lastSet("waveParams1"), w2 = lastSet("waveParams2");
    ASSERT_EQ(w1.size(), 4u);
    ASSERT_EQ(w2.size(), 4u);
    EXPECT_FLOAT_EQ(w1[0], 0.25f);
    EXPECT_FLOAT_EQ(w1[1], 0.5f);
    EXPECT_FLOAT_EQ(w1[2], 0.1f);
    EXPECT_FLOAT_EQ(w2[0], 0.125f);
    EXPECT_FLOAT_EQ(w2[1], 0.0625f);
    EXPECT_FLOAT_EQ(w2[3], 0.4f);
}

TEST_F(AreaWaterLinesTest, BlockShaderKindIsCheckedAndItsSlotsRemade) {
    auto g = deferred->water_block->get_g4();
    DeferredRenderer::beginWith(g.get(), deferred->blockTargets.get());
    auto none = rt::makeArray();
    // The last argument picks a slot in the two-entry `waterBlock` array, so 2 is one past the end
    // and must raise a script exception instead of indexing.
    EXPECT_THROW(view->renderWaterBlock(g.get(), camera.get(), none.get(), 2), rt::ScriptException);
    AreaRenderer::waterBlock = nullptr;  // as a script may leave it
    // With the array gone, the call has to rebuild both slots before using slot 1. The model list
    // is empty, yet the shader for the requested kind is still made.
    view->renderWaterBlock(g.get(), camera.get(), none.get(), 1);
    ASSERT_EQ(AreaRenderer::waterBlock->length(), 2);
    EXPECT_TRUE(AreaRenderer::waterBlock->items[1].as<quonda::renderer::shader::Shader>());
    quonda::renderer::shader::Shader::end(g.get());
}

TEST_F(AreaWaterLinesTest, PhysicsViewQueuesOnlyDrawableShapesInView) {
    auto world = rt::make<physics::World>();
    auto body = rt::make<physics::RigidBody>(rt::make<physics::RigidBodyConfig>());
    // Both shapes go on the same body, so they share its position and the result differs only by
    // geometry. The explicit base references give the initializer list a single element type.
    for (rt::Ref<physics::Geometry> geom : {rt::Ref<physics::Geometry>(rt::make<physics::BoxGeometry>()),
                                            rt::Ref<physics::Geometry>(rt::make<physics::CapsuleGeometry>())}) {
        auto sc = rt::make<physics::ShapeConfig>();
        sc->geometry = geom;
        body->addShape(rt::make<physics::Shape>(sc));
    }
    body->setPosition(1, 1, 1);
    world->addRigidBody(body);
    area->world = rt::Dynamic(world);
    // The walk's view-projection, shrunk so that the body lies well inside the view.
    auto t = rt::make<quonda::renderer::Mat4>();
    // The matrix scales by 0.01 and leaves w at 1, so the body at (1, 1, 1) lands at (0.01, 0.01,
    // 0.01), close to the middle of the -1 to 1 clip range.
    t->matrix->items = {0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
    view->renderer->trans = t;
    auto g = deferred->normal->get_g4();
    DeferredRenderer::beginWith(g.get(), deferred->targets.get());
    // Runs the same transparent pass with the physics view off or on and returns how many draws it
    // recorded, with the log cleared first so that runs do not add up.
    const auto drawsWith = [&](bool show) {
        view->showPhysics = show;
        gpu().calls.clear();
        view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 1e9);
        return callsFrom(0, {"draw"}).size();
    };
    // Whatever else the transparent pass draws is measured first, so the comparison isolates the
    // physics shapes and does not depend on a fixed total.
    const size_t without = drawsWith(false);
    EXPECT_EQ(drawsWith(true), without + 1);  // the box; the capsule has no mesh
    quonda::renderer::shader::Shader::end(g.get());
}

// ---- icons ----

rt::Ref<Model> iconModel(const char* userData = nullptr) {
    auto look = rt::make<quonda::voxels::world::TexturedObject>(
        RenderTest::kept(quonda::voxels::world::ModelSamples::prop()),
        rt::makeArray({rt::Dynamic(platform::Image::create(2, 2)), rt::Dynamic(platform::Image::create(2, 2)),
                       rt::Dynamic(platform::Image::create(2, 2))}),
        true);
    auto m = rt::make<Model>(look, 0, 0, 0);
    // The user data "top" moves a model to the pass after the outlines; without an argument the
    // field is left as the model made it.
    if (userData) m->userData = rt::Dynamic(rt::String(userData));
    return m;
}

TEST_F(AreaWaterLinesTest, IconTargetsAreSharedBySizeRefusedPastTheLargestAndCleared) {
    auto a = AreaRenderer::getIconTexture(64, 32);
    ASSERT_TRUE(a);
    EXPECT_EQ(AreaRenderer::getIconTexture(64, 32).get(), a.get());
    // Width and height are not interchangeable: a pair is shared only for the same size in the
    // same order.
    EXPECT_NE(AreaRenderer::getIconTexture(32, 64).get(), a.get());
    EXPECT_EQ(a->first.as<platform::Image>()->get_width(), 64);
    ::testing::internal::CaptureStdout();
    // 32768 is too wide and 0 is no size at all; both give null and a message instead of a target.
    EXPECT_FALSE(AreaRenderer::getIconTexture(2 * 16384, 2));
    EXPECT_FALSE(AreaRenderer::getIconTexture(0, 2));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("renderIcon"), std::string::npos);
    // An entry scripts replaced by something else counts as absent.
    AreaRenderer::iconTextures.as<rt::IntMap>()->set(int32_t((int64_t(8) + 16384) * 32768 + (int64_t(8) + 16384)),
                                                     rt::Dynamic(7));
    // The key set above is (8 + 16384) * 32768 + (8 + 16384) = 537149448, which fits in 32 bits.
    // Equal sides make the order of width and height in the key irrelevant here. The number 7
    // stored there is not a pair, so a new one must be made.
    EXPECT_TRUE(AreaRenderer::getIconTexture(8, 8));
    AreaRenderer::clearIconTextures();
    EXPECT_TRUE(AreaRenderer::iconTextures.isNull());
    // `a` still holds the old pair, so its address cannot be reused and differing pointers really
    // mean a new pair.
    EXPECT_NE(AreaRenderer::getIconTexture(64, 32).get(), a.get());
    AreaRenderer::clearIconTextures();
}

// Particles drawn by name that empty the model list, add to the particle list and take the
// shared icon targets out of their pair while the icon is drawn: the icon finishes with the
// models, particles and targets it began with.
TEST_F(AreaWaterLinesTest, IconParticlesMayChangeTheListsAndTargetsTheyAreDrawnWith) {
    auto target = platform::Image::createRenderTarget(16, 8);
    auto models = rt::makeArray({rt::Dynamic(iconModel("top")), rt::Dynamic(iconModel())});
    auto particles = rt::makeArray();
    int drawn = 0;
    auto particle = rt::make<rt::AnonObj>();
    particle->set("render", rt::makeFunction([&](rt::Args) {
                      ++drawn;
                      models->items.clear();
                      // Adding 64 entries is enough to make the list's storage move during the
                      // walk, so a loop holding a reference into it would break. The numbers are
                      // not particles either, and visiting them could not count as drawing.
                      for (int i = 0; i < 64; ++i) particles->items.emplace_back(i);
                      // The target is 16 by 8 and icons are drawn at double size, so 32 by 16
                      // fetches the very pair in use. Nulling its members checks that `renderIcon`
                      // holds its own references to both images.
                      if (auto pair = AreaRenderer::getIconTexture(32, 16)) {
                          pair->first = rt::Dynamic();
                          pair->second = rt::Dynamic();
                      }
                      return rt::Dynamic();
                  }));
    particles->items.emplace_back(particle);
    AreaRenderer::clearIconTextures();
    gpu().calls.clear();
    EXPECT_EQ(testsupport::scriptErrorOf([&] {
                  AreaRenderer::renderIcon(target.get(), camera.get(), models.get(), particles.get(), nullptr, nullptr,
                                           nullptr, nullptr);
              }),
              "(no error)");
    EXPECT_EQ(drawn, 1);
    // The last target begun must be the caller's, which shows the icon reached its final step. The
    // 12 is the length of "beginTarget " with its space.
    EXPECT_EQ(callsFrom(0, {"beginTarget"}).back().substr(0, 12 + std::to_string(target->texture()).size()),
              "beginTarget " + std::to_string(target->texture()));
    // The cached pair now has null members and must not be handed to a later icon of the same
    // size.
    AreaRenderer::clearIconTextures();
    AreaRenderer::halfSize = rt::Dynamic();  // made on this case's device
}

TEST_F(AreaWaterLinesTest, IconDrawsModelsThenOutlinesThenTopModelsThenHalvesIntoTheTarget) {
    auto target = platform::Image::createRenderTarget(16, 8);
    // The "top" model is listed first on purpose, so its late draw must come from its tag and not
    // from its place in the list.
    auto models = rt::makeArray({rt::Dynamic(iconModel("top")), rt::Dynamic(iconModel())});
    auto background = rt::make<quonda::renderer::Color>(1, 0, 0, 1);
    gpu().calls.clear();
    AreaRenderer::renderIcon(target.get(), camera.get(), models.get(), nullptr, nullptr, nullptr, background.get(),
                             nullptr);
    // Fetching the double size after the draw returns the cached pair `renderIcon` used, which
    // supplies the handles for the expected order.
    auto pair = AreaRenderer::getIconTexture(32, 16);
    ASSERT_TRUE(pair);
    const std::string colour = std::to_string(pair->first.as<platform::Image>()->texture()),
                      normal = std::to_string(pair->second.as<platform::Image>()->texture());
    std::vector<std::string> order;
    for (const auto& c : callsFrom(0, {"beginTarget", "draw", "clear"})) order.push_back(c);
    // The plain model is drawn into normal and colour together, the outlines into colour alone,
    // then the "top" model into both again with no second clear, so it covers the outlines. The
    // last draw shrinks the result into the caller's target.
    const std::vector<std::string> expected = {"beginTarget " + normal + " " + colour,
                                               "clear",
                                               "draw",
                                               "beginTarget " + colour,
                                               "draw",
                                               "beginTarget " + normal + " " + colour,
                                               "draw",
                                               "beginTarget " + std::to_string(target->texture()),
                                               "draw"};
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].substr(0, expected[i].size()), expected[i]) << i;
    // `renderIcon` writes to the camera it is given: the aspect becomes 16 / 8 = 2 and the far
    // plane 32, so a caller reusing that camera finds both changed.
    EXPECT_EQ(camera->aspect, 2);
    EXPECT_EQ(camera->zFar, 32);
    // The box filter reads the double-size colour target upright whatever the targets' rows.
    EXPECT_EQ(lastSet("crop"), (std::vector<float>{0.5f, -0.5f, 0.5f, 0.5f}));
    // The sample step is one texel of the 32 by 16 source, not of the 16 by 8 target.
    EXPECT_EQ(lastSet("sampleDist"), (std::vector<float>{1.0f / 32, 1.0f / 16, 0}));
    AreaRenderer::clearIconTextures();
}

}  // namespace
}  // namespace render::testing
