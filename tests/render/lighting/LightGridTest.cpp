// The light grid's window and targets over the recording fake.

#include "LightingFixture.h"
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
    const auto blur = IndirectRenderer::blur;
    build(camera.get(), 4);
    // The same pair serves again (each frame leaves it swapped: twenty passes and the finish).
    EXPECT_EQ(grid->front.get(), back.get());
    EXPECT_EQ(grid->back.get(), front.get());
    EXPECT_EQ(IndirectRenderer::blur.get(), blur.get());
    build(camera.get(), 2);
    EXPECT_NE(grid->front.get(), front.get());
    EXPECT_NE(grid->front.get(), back.get());
    // The programs the new targets replace give their pipelines back.
    EXPECT_NE(IndirectRenderer::blur.get(), blur.get());
    EXPECT_EQ(blur->compiled->size(), 0u);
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
