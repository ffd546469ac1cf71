// The light grid's window and targets over the recording fake.

#include <functional>
#include <vector>

#include "LightingFixture.h"
#include "render/InputSignature.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"

namespace render::testing {
namespace {

class LightGridTest : public LightingTest {
protected:
    void SetUp() override {
        LightingTest::SetUp();
        area = rt::make<LitArea>(16, 16, 4);  // 256 x 256 x 64 cells
        grid = rt::make<IndirectRenderer>();
    }
    void TearDown() override {
        InputSignature::reuse = true;
        grid = nullptr;
        LightingTest::TearDown();
    }
    void build(quonda::renderer::Camera* camera, int32_t s, const rt::Dynamic& sky = {}) {
        grid->render(rt::Dynamic(area), rt::Dynamic(camera), sky, s);
    }
    rt::Ref<IndirectRenderer> grid;
};

TEST_F(LightGridTest, SizesFollowTheScaleAndTargetsLastWhileItHolds) {
    auto camera = cameraAt(100, 100, 30, 100, 90, 30);
    struct Case {
        int32_t s, size, depth;
    };
    for (const Case& c : {Case{1, 16, 8}, Case{2, 32, 16}, Case{4, 64, 32}}) {
        build(camera.get(), c.s);
        EXPECT_EQ(grid->SIZE, c.size);
        EXPECT_EQ(grid->DEPTH, c.depth);
        EXPECT_EQ(grid->front->get_width(), c.size * c.depth);
        EXPECT_EQ(grid->front->get_height(), c.size);
    }
    const auto front = grid->front, back = grid->back;
    const auto light = IndirectRenderer::light;
    camera->lookTo(110, 100, 30, 110, 90, 30);  // a view moved: the grid is made again
    camera->updateView();
    build(camera.get(), 4);
    // The same pair serves again (each grid made leaves it swapped: twenty passes and the finish).
    EXPECT_EQ(grid->front.get(), back.get());
    EXPECT_EQ(grid->back.get(), front.get());
    EXPECT_EQ(IndirectRenderer::light.get(), light.get());
    build(camera.get(), 2);
    EXPECT_NE(grid->front.get(), front.get());
    EXPECT_NE(grid->front.get(), back.get());
    // The programs the new targets replace give their pipelines back.
    EXPECT_NE(IndirectRenderer::light.get(), light.get());
    EXPECT_EQ(light->compiled->size(), 0u);
}

// The frame spreads its light without the one-step program: it is made only for a script
// that reads it to run iterate itself, and then kept.
TEST_F(LightGridTest, TheOneStepProgramIsMadeOnlyWhenReadByName) {
    build(cameraAt(100, 100, 30, 100, 90, 30).get(), 2);
    EXPECT_FALSE(IndirectRenderer::blur);
    const rt::Dynamic cls = IndirectRenderer::staticClassInfo()->classValue();
    auto* blur = rt::readMember(cls, "blur", true).as<quonda::renderer::shader::Shader>();
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur, IndirectRenderer::blur.get());
    EXPECT_EQ(rt::readMember(cls, "blur", true).as<quonda::renderer::shader::Shader>(), blur);
}

TEST_F(LightGridTest, ScaleIsHeldToItsRangeWithOneWarning) {
    auto camera = cameraAt(100, 100, 30, 100, 90, 30);
    ::testing::internal::CaptureStdout();
    build(camera.get(), 0);
    build(camera.get(), 0);
    build(camera.get(), 40);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(grid->SIZE, 128);
    size_t warnings = 0;
    for (size_t at = out.find("WARNING: "); at != std::string::npos; at = out.find("WARNING: ", at + 1)) ++warnings;
    EXPECT_EQ(warnings, 2u);
}

TEST_F(LightGridTest, WindowLeadsTheViewAndStaysInsideTheArea) {
    auto camera = cameraAt(10.4, 10.4, 3, 10.4, 0, 3);  // looking along -y
    build(camera.get(), 4);
    EXPECT_EQ(grid->offset->x, 0);  // -22, -38, -13 before the clamp
    EXPECT_EQ(grid->offset->y, 0);
    EXPECT_EQ(grid->offset->z, 0);
    auto far = cameraAt(250, 120.2, 60, 250, 130, 60);  // beyond the top in x and z
    build(far.get(), 4);
    EXPECT_EQ(grid->offset->x, 256 - 64);
    EXPECT_EQ(grid->offset->y, 120 - 32 + 16);
    EXPECT_EQ(grid->offset->z, 64 - 32);
    // A narrow area: the window hangs over its low side.
    area = rt::make<LitArea>(2, 16, 4);
    build(far.get(), 4);
    EXPECT_EQ(grid->offset->x, 32 - 64);
}

TEST_F(LightGridTest, PassesRunInOrderAndTheSkyOnlyWithAnAtmosphere) {
    auto camera = cameraAt(100, 100, 30, 100, 90, 30);
    size_t from = gpu().calls.size();
    build(camera.get(), 1);
    // No sky: the seed is a clear, then the mask's factors, 20 propagation draws and the finish.
    EXPECT_EQ(callsFrom(from, {"clear"}).size(), 1u);
    EXPECT_EQ(draws(from), 22);
    EXPECT_FALSE(IndirectRenderer::skylight);
    auto sky = rt::make<Atmosphere>(rt::make<AtmosphereOptions>(), 0);
    from = gpu().calls.size();
    build(camera.get(), 1, rt::Dynamic(sky));
    EXPECT_EQ(callsFrom(from, {"clear"}).size(), 0u);
    EXPECT_EQ(draws(from), 23);
    EXPECT_TRUE(IndirectRenderer::skylight);
    const auto& finish = gpu().pipelines[IndirectRenderer::finish_light->compiled->mapValues()
                                             .front()
                                             .as<quonda::renderer::shader::CompiledPipeline>()
                                             ->pipeline->handle()];
    EXPECT_NEAR(finish.constants.at("skyColor")[0], 2 * sky->skyColor->x, 1e-6);
    // The point pass turns its rows with the targets.
    const auto& lights = gpu().pipelines[IndirectRenderer::light->compiled->mapValues()
                                             .front()
                                             .as<quonda::renderer::shader::CompiledPipeline>()
                                             ->pipeline->handle()];
    EXPECT_EQ(lights.constants.at("lightOffset")[3], 1);
    RenderTargetFlip::pin(0);
    build(camera.get(), 1);
    EXPECT_EQ(lights.constants.at("lightOffset")[3], -1);
}

// What one frame draws of the grid after a change of its inputs, on the view's second frame
// and later: nothing when nothing changed, the finish for a new sky colour, every pass for
// a change of what spreads, the parts once for a flicker and then their sum alone.
TEST_F(LightGridTest, GridIsMadeAgainOnlyForWhatChanged) {
    // The sky's seed, the lights, the mask's factors, the spread and the finish.
    constexpr int kFinish = 1, kWhole = 3 + IndirectRenderer::ITER + kFinish;
    // The factors, the sky and steady light spread, the flickering light spread, the sum.
    constexpr int kParts = 1 + (2 + IndirectRenderer::ITER) + (1 + IndirectRenderer::ITER) + kFinish;
    auto sky = rt::make<Atmosphere>(rt::make<AtmosphereOptions>(), 0);
    area->mask = platform::Image::create3D(256, 256, 64);
    auto camera = cameraAt(100, 100, 30, 100, 90, 30);
    auto torch = pointLight(101.5, 95.5, 30.5, 1, 0.8, 0.5);
    pointLight(98.5, 96.5, 30.5);
    build(camera.get(), 1, rt::Dynamic(sky));
    struct Case {
        const char* change;
        std::function<void()> make;
        int draws;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"the sky colour", [&] { sky->skyColor->x += 0.01; }, kFinish},
        {"the mask's texels", [&] { area->mask->unlock(); }, kWhole},
        {"a light moved", [&] { torch->updatePos(rt::Dynamic(102.5), rt::Dynamic(95.5), rt::Dynamic(30.5)); },
         kWhole},
        {"a light outside the window", [&] { pointLight(10.5, 10.5, 5.5); }, 0},
        {"a light added", [&] { pointLight(99.5, 97.5, 29.5); }, kWhole},
        {"the camera's cell", [&] { camera = cameraAt(103, 100, 30, 103, 90, 30); }, kWhole},
        {"a flicker set", [&] { torch->fadePower = 0.2, torch->fadeSpeed = 1; }, kWhole},
        {"the flicker clock", [&] { LightManager::fade_ct += 0.5; }, kParts},
        {"the flicker clock again", [&] { LightManager::fade_ct += 0.5; }, kFinish},
        {"nothing, with parts", [] {}, 0},
        {"the flicker's light moved", [&] { torch->x += 1; }, kWhole},
        {"the time of day", [&] { sky->setTime(rt::Dynamic(5000.0)); }, kFinish},
        {"no atmosphere", [&] { sky = nullptr; }, kWhole - 1},
    };
    for (const Case& c : cases) {
        c.make();
        const size_t from = gpu().calls.size();
        build(camera.get(), 1, sky ? rt::Dynamic(sky) : rt::Dynamic());
        EXPECT_EQ(draws(from), c.draws) << c.change;
    }
    // With the reuse off, or after the longest a grid is kept, every frame makes it whole.
    InputSignature::reuse = false;
    size_t from = gpu().calls.size();
    build(camera.get(), 1);
    EXPECT_EQ(draws(from), kWhole - 1);  // no sky: a clear for its seed
    InputSignature::reuse = true;
    int made = 0;
    for (int i = 0; i < IndirectRenderer::kMaxAge; ++i) {
        from = gpu().calls.size();
        build(camera.get(), 1);
        made += draws(from) > 0;
    }
    EXPECT_EQ(made, 1);
}

// Views of other cameras keep grids of their own, so that split-screen players do not make
// each other's grid again; one more than kept takes the place of the one served longest ago.
TEST_F(LightGridTest, EachCameraKeepsItsOwnGrid) {
    std::vector<rt::Ref<quonda::renderer::Camera>> cameras;
    for (size_t i = 0; i <= IndirectRenderer::kViews; ++i)
        cameras.push_back(cameraAt(40 + 20.0 * double(i), 100, 30, 40 + 20.0 * double(i), 90, 30));
    for (size_t i = 0; i < IndirectRenderer::kViews; ++i) build(cameras[i].get(), 1);
    for (size_t i = 0; i < IndirectRenderer::kViews; ++i) {
        const size_t from = gpu().calls.size();
        build(cameras[i].get(), 1);
        EXPECT_EQ(draws(from), 0) << i;
        EXPECT_EQ(grid->offset->x, 40 + 20 * int(i) - 8) << i;
    }
    build(cameras.back().get(), 1);  // takes the first camera's place
    size_t from = gpu().calls.size();
    build(cameras[1].get(), 1);
    EXPECT_EQ(draws(from), 0);
    from = gpu().calls.size();
    build(cameras[0].get(), 1);
    EXPECT_EQ(draws(from), 22);
}

TEST_F(LightGridTest, ReadersGetTheFinishedGridAndItsCorner) {
    auto reader =
        rt::make<quonda::renderer::shader::Shader>(rt::make<platform::graphics4::VertexShader>(rt::String("v")),
                                                   rt::make<platform::graphics4::FragmentShader>(rt::String("f")),
                                                   quonda::renderer::shader::SolidColorShader2D::getStructure());
    auto g = rt::make<platform::graphics4::Graphics>();
    reader->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
    size_t from = gpu().calls.size();
    grid->bind(reader.get(), g.get());  // nothing built yet
    EXPECT_TRUE(callsFrom(from, {"setTexture", "setConstant"}).empty());
    auto camera = cameraAt(100, 100, 30, 100, 90, 30);
    build(camera.get(), 1);
    reader->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
    grid->bind(reader.get(), g.get());
    EXPECT_EQ(constant("lightOffset"),
              (std::vector<float>{float(grid->offset->x), float(grid->offset->y), float(grid->offset->z)}));
}

}  // namespace
}  // namespace render::testing
