// The light grid, a point light and the sky drawn on the offscreen driver, against the same
// steps worked out on the CPU.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "LightingFixture.h"
#include "platform/Shaders.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "render/DeferredRenderer.h"
#include "render/Register.h"
#include "runtime/Function.h"
#include "support/OffscreenGpu.h"

namespace render::testing {
namespace {

using Texel = std::array<float, 4>;

// What the grid's half-float targets store of a value.
float half(float v) {
    return float(_Float16(v));
}

class LightingGlTest : public testsupport::OffscreenFrameTest {
protected:
    void SetUp() override {
        quonda::voxels::renderer::testing::registerAll();
        render::registerClasses();
        physics::registerClasses();
        rt::registerClass<LitArea>();
        OffscreenFrameTest::SetUp();
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
    }
    void TearDown() override {
        LightingTest::resetLightingStatics();
        // The shared quads live on the device that goes with the system.
        using quonda::renderer::QuadRenderable;
        if (QuadRenderable::SCREEN_QUAD) QuadRenderable::SCREEN_QUAD->dispose();
        QuadRenderable::SCREEN_QUAD = nullptr;
        QuadRenderable::ibo = nullptr;
        QuadRenderable::ibo_count = -1;
        OffscreenFrameTest::TearDown();
    }
    // The texels of a render target, GL's rows (row 0 first).
    static std::vector<Texel> readTarget(platform::Image* target) {
        std::vector<Texel> out(size_t(target->get_width() * target->get_height()));
        auto g = target->get_g4();
        g->begin();
        glReadPixels(0, 0, target->get_width(), target->get_height(), GL_RGBA, GL_FLOAT, out.data());
        g->end();
        return out;
    }
};

// A small world: 32 x 32 x 16 cells, ground and water heights per column, a wall that
// stops light, two lights and a sky.
struct GridWorld {
    static constexpr int W = 32, H = 32, D = 16;
    static int ground(int x, int y) { return 5 + (x + 2 * y) % 3; }
    static int water(int x, int) { return x < 16 ? 9 : 0; }
    static bool open(int x, int y, int z) { return z >= ground(x, y) && !(x == 20 && z < 11 && y > 6); }
};

rt::Ref<platform::Image> columnImage(const std::function<int(int, int)>& height) {
    auto image = platform::Image::create(GridWorld::W, GridWorld::H, platform::TextureFormat::L8);
    auto bytes = image->lock();
    for (int y = 0; y < GridWorld::H; ++y)
        for (int x = 0; x < GridWorld::W; ++x) bytes[size_t(y * GridWorld::W + x)] = uint8_t(height(x, y));
    image->unlock();
    return image;
}

TEST_F(LightingGlTest, GridMatchesItsStepsWorkedOutPerCell) {
    auto area = rt::make<LitArea>(2, 2, 1);
    area->heightmap = columnImage(GridWorld::ground);
    area->waterHeightmap = columnImage(GridWorld::water);
    area->mask = platform::Image::create3D(GridWorld::W, GridWorld::H, GridWorld::D);
    {
        auto bytes = area->mask->lock();
        for (int z = 0; z < GridWorld::D; ++z)
            for (int y = 0; y < GridWorld::H; ++y)
                for (int x = 0; x < GridWorld::W; ++x)
                    bytes[size_t(x + GridWorld::W * (y + GridWorld::H * z))] = GridWorld::open(x, y, z) ? 255 : 0;
        area->mask->unlock();
    }
    auto addLight = [&](double x, double y, double z, double r, double g, double b) {
        auto l = rt::make<PointLight>(x, y, z, rt::make<quonda::renderer::Point>(r, g, b, 1));
        l->addToArea(rt::Dynamic(area));
    };
    addLight(18.5, 14.5, 9.5, 1, 0.5, 0.25);   // on a cell centre
    addLight(21.3, 12.7, 8.2, 0.2, 0.9, 0.4);  // shared among eight cells
    auto sky = rt::make<Atmosphere>(rt::make<AtmosphereOptions>(), 0);
    sky->skyColor->set(0.5, 0.25, 0.125);
    auto camera = LightingTest::cameraAt(16, 16, 8, 30, 16, 8);  // looking along +x
    auto grid = rt::make<IndirectRenderer>();
    std::vector<Texel> got;
    drawFrame([&](platform::graphics4::Graphics&) {
        grid->render(rt::Dynamic(area), rt::Dynamic(camera), rt::Dynamic(sky), 1);
        got = readTarget(grid->front.get());
    });
    const int S = 16, Z = 8;
    ASSERT_EQ(grid->offset->x, 12);
    ASSERT_EQ(grid->offset->y, 8);
    ASSERT_EQ(grid->offset->z, 4);
    const int ox = 12, oy = 8, oz = 4;

    // The same steps on the CPU, stored in half floats after each pass as the targets do;
    // the two may round a value to neighbouring halves, and twenty passes carry that on.
    std::vector<Texel> cells(size_t(S * S * Z));
    auto at = [&](int i, int j, int k) -> Texel& { return cells[size_t((k * S + i) + j * S * Z)]; };
    const float perUnit = 1.0f / 255.0f;
    for (int k = 0; k < Z; ++k)
        for (int j = 0; j < S; ++j)
            for (int i = 0; i < S; ++i) {
                const int x = ox + i, y = oy + j;
                const float hz = float(oz + k) * perUnit;
                const float isOpen = hz >= float(GridWorld::ground(x, y)) * perUnit ? 1.0f : 0.0f;
                const float e = std::min(std::exp((float(GridWorld::water(x, y)) * perUnit - hz) * -64.0f), 1.0f);
                at(i, j, k) = {0, 0, 0, half(isOpen * e * 2)};
            }
    const rt::Dynamic writer = rt::makeFunction(
        [&](rt::Args a) {
            Texel& t = at(rt::toInt(a[0]) - ox, rt::toInt(a[1]) - oy, rt::toInt(a[2]) - oz);
            for (int c = 0; c < 3; ++c) t[size_t(c)] = half(t[size_t(c)] + float(rt::toNumber(a[5 + c])));
            return rt::Dynamic();
        },
        8);
    LightManager::addLight(rt::Dynamic(area), writer, 18.5, 14.5, 9.5, 2, 1, 0.5);
    LightManager::addLight(rt::Dynamic(area), writer, 21.3, 12.7, 8.2, 0.4, 1.8, 0.8);
    auto mask = [&](int i, int j, int k) { return GridWorld::open(ox + i, oy + j, oz + k) ? 1.0f : 0.0f; };
    for (int pass = 0; pass < IndirectRenderer::ITER; ++pass) {
        std::vector<Texel> next(cells.size());
        for (int k = 0; k < Z; ++k)
            for (int j = 0; j < S; ++j)
                for (int i = 0; i < S; ++i) {
                    Texel sum = at(i, j, k);
                    float weight = 1.5f;
                    const int n[6][3] = {{i - 1, j, k}, {i, j - 1, k}, {i + 1, j, k},
                                         {i, j + 1, k}, {i, j, k - 1}, {i, j, k + 1}};
                    for (const auto& c : n) {
                        if (c[0] < 0 || c[0] >= S || c[1] < 0 || c[1] >= S || c[2] < 0 || c[2] >= Z) continue;
                        const float m = mask(c[0], c[1], c[2]);
                        weight += m;
                        for (int ch = 0; ch < 4; ++ch) sum[size_t(ch)] += m * at(c[0], c[1], c[2])[size_t(ch)];
                    }
                    Texel& out = next[size_t((k * S + i) + j * S * Z)];
                    for (int ch = 0; ch < 4; ++ch)
                        out[size_t(ch)] = half(sum[size_t(ch)] * 1.2f * mask(i, j, k) / weight);
                }
        cells = next;
    }
    const float skyColour[3] = {1.0f, 0.5f, 0.25f};
    int lit = 0;
    for (size_t t = 0; t < cells.size(); ++t) {
        Texel c = cells[t];
        for (float& v : c) v = std::clamp(v, 0.0f, 1.5f);
        const Texel want = {half(c[0] + skyColour[0] * c[3]), half(c[1] + skyColour[1] * c[3]),
                            half(c[2] + skyColour[2] * c[3]), half(c[3])};
        lit += want[0] > 0;
        for (int ch = 0; ch < 4; ++ch)
            ASSERT_NEAR(got[t][size_t(ch)], want[size_t(ch)], 2e-3f * std::fabs(want[size_t(ch)]) + 1e-4f)
                << "texel " << t % size_t(S * Z) << "," << t / size_t(S * Z) << " channel " << ch;
    }
    EXPECT_GT(lit, 100);
}

TEST_F(LightingGlTest, SplatLandsInItsCellsTexel) {
    // s = 4 and offset (100, 200, 10): cell (105, 230, 13) is texel (197, 30).
    auto area = rt::make<LitArea>(16, 16, 4);
    auto l = rt::make<PointLight>(105.5, 230.5, 13.5, rt::make<quonda::renderer::Point>(0.25, 0.5, 0.75, 1));
    l->addToArea(rt::Dynamic(area));
    auto target = platform::Image::createRenderTarget(64 * 32, 64, platform::TextureFormat::RGBA64);
    std::vector<Texel> got;
    drawFrame([&](platform::graphics4::Graphics&) {
        auto g = target->get_g4();
        g->begin();
        g->clear(0u);
        auto light = rt::make<quonda::renderer::shader::Shader>(platform::Shaders::vertex("lights.vert"),
                                                                platform::Shaders::fragment("solidcolor.frag"),
                                                                IndirectRenderer::getStructure());
        light->bind(g.get(), quonda::renderer::BlendMode::ADD().get());
        light->uniform4f(g.get(), rt::String("lightOffset"), 100, 200, 10, 1);
        light->uniform2f(g.get(), rt::String("lightDim"), 1.0 / 64, 1.0 / 32);
        LightManager::renderPoints(g.get(), rt::Dynamic(area), 100);
        quonda::renderer::shader::Shader::end(g.get());
        got = readTarget(target.get());
    });
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * 32; ++x) {
            const Texel& t = got[size_t(y * 64 * 32 + x)];
            const bool cell = x == 197 && y == 30;
            ASSERT_EQ(t[0], cell ? 0.5f : 0.0f) << x << "," << y;
            ASSERT_EQ(t[2], cell ? 1.5f : 0.0f) << x << "," << y;
        }
}

}  // namespace
}  // namespace render::testing
