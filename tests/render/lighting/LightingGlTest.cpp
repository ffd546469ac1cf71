// The light grid, a point light and the sky drawn on the offscreen driver, against the same
// steps worked out on the CPU.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "LightingFixture.h"
#include "platform/Shaders.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/RendererFixture.h"
#include "render/DeferredRenderer.h"
#include "render/Register.h"
#include "runtime/Function.h"
#include "support/OffscreenGpu.h"

namespace render::testing {
namespace {

using Texel = std::array<float, 4>;

// What the grid's half-float targets store of a value: the nearest half float, ties to even
// (11 significant bits; below 2^-14 a fixed step of 2^-24; from 65520 on, infinity), or,
// with `towardZero`, the half float next to it on the side of zero: GL leaves that choice
// of rounding to the implementation.
float half(float v, bool towardZero = false) {
    if (!std::isfinite(v) || v == 0) return v;
    const float a = std::fabs(v);
    if (a >= 65520.0f) return std::copysign(INFINITY, v);
    int e = 0;
    std::frexp(a, &e);
    const float step = std::ldexp(1.0f, std::max(e, -13) - 11);
    return std::copysign((towardZero ? std::floor(a / step) : std::nearbyint(a / step)) * step, v);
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
    // The mask's byte: open cells let all light through but a thin screen at y = 12, which
    // lets half through.
    static int mask(int x, int y, int z) { return !open(x, y, z) ? 0 : y == 12 ? 128 : 255; }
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
                    bytes[size_t(x + GridWorld::W * (y + GridWorld::H * z))] = uint8_t(GridWorld::mask(x, y, z));
        area->mask->unlock();
    }
    auto addLight = [&](double x, double y, double z, double r, double g, double b) {
        auto l = rt::make<PointLight>(x, y, z, rt::make<quonda::renderer::Color>(r, g, b, 1));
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

    // The same steps on the CPU, the seed and every step stored in half floats as the
    // grid's targets do. Twenty steps that each round toward zero end up to some ten halves
    // below twenty that round to the nearest, so a texel must lie between the two results;
    // the tolerance is for neighbouring halves.
    std::vector<Texel> seed(size_t(S * S * Z));
    auto cell = [&](std::vector<Texel>& cells, int i, int j, int k) -> Texel& {
        return cells[size_t((k * S + i) + j * S * Z)];
    };
    const float perUnit = 1.0f / 255.0f;
    for (int k = 0; k < Z; ++k)
        for (int j = 0; j < S; ++j)
            for (int i = 0; i < S; ++i) {
                const int x = ox + i, y = oy + j;
                const float hz = float(oz + k) * perUnit;
                const float isOpen = hz >= float(GridWorld::ground(x, y)) * perUnit ? 1.0f : 0.0f;
                const float e = std::min(std::exp((float(GridWorld::water(x, y)) * perUnit - hz) * -64.0f), 1.0f);
                cell(seed, i, j, k) = {0, 0, 0, half(isOpen * e * 2)};
            }
    const rt::Dynamic writer = rt::makeFunction(
        [&](rt::Args a) {
            Texel& t = cell(seed, rt::toInt(a[0]) - ox, rt::toInt(a[1]) - oy, rt::toInt(a[2]) - oz);
            for (int c = 0; c < 3; ++c) t[size_t(c)] = half(t[size_t(c)] + float(rt::toNumber(a[5 + c])));
            return rt::Dynamic();
        },
        8);
    LightManager::addLight(rt::Dynamic(area), writer, 18.5, 14.5, 9.5, 2, 1, 0.5);
    LightManager::addLight(rt::Dynamic(area), writer, 21.3, 12.7, 8.2, 0.4, 1.8, 0.8);
    auto mask = [&](int i, int j, int k) { return float(GridWorld::mask(ox + i, oy + j, oz + k)) / 255.0f; };
    const auto propagate = [&](bool towardZero) {
        std::vector<Texel> cells = seed;
        for (int pass = 0; pass < IndirectRenderer::ITER; ++pass) {
            std::vector<Texel> next(cells.size());
            for (int k = 0; k < Z; ++k)
                for (int j = 0; j < S; ++j)
                    for (int i = 0; i < S; ++i) {
                        Texel sum = cell(cells, i, j, k);
                        float weight = 1.5f;
                        const int n[6][3] = {{i - 1, j, k}, {i, j - 1, k}, {i + 1, j, k},
                                             {i, j + 1, k}, {i, j, k - 1}, {i, j, k + 1}};
                        for (const auto& c : n) {
                            if (c[0] < 0 || c[0] >= S || c[1] < 0 || c[1] >= S || c[2] < 0 || c[2] >= Z) continue;
                            const float m = mask(c[0], c[1], c[2]);
                            weight += m;
                            for (int ch = 0; ch < 4; ++ch)
                                sum[size_t(ch)] += m * cell(cells, c[0], c[1], c[2])[size_t(ch)];
                        }
                        for (int ch = 0; ch < 4; ++ch)
                            cell(next, i, j, k)[size_t(ch)] =
                                half(sum[size_t(ch)] * 1.2f * mask(i, j, k) / weight, towardZero);
                    }
            cells = next;
        }
        // The finish: clamped, the sky colour added.
        const float skyColour[3] = {1.0f, 0.5f, 0.25f};
        for (Texel& c : cells) {
            for (float& v : c) v = std::clamp(v, 0.0f, 1.5f);
            c = {half(c[0] + skyColour[0] * c[3]), half(c[1] + skyColour[1] * c[3]), half(c[2] + skyColour[2] * c[3]),
                 half(c[3])};
        }
        return cells;
    };
    const std::vector<Texel> nearest = propagate(false), down = propagate(true);
    int lit = 0;
    for (size_t t = 0; t < nearest.size(); ++t) {
        lit += nearest[t][0] > 0;
        for (int ch = 0; ch < 4; ++ch) {
            const float hi = nearest[t][size_t(ch)], lo = down[t][size_t(ch)], tol = 2e-3f * hi + 1e-4f;
            ASSERT_TRUE(got[t][size_t(ch)] >= lo - tol && got[t][size_t(ch)] <= hi + tol)
                << got[t][size_t(ch)] << " is not within " << lo << " to " << hi << ": texel " << t % size_t(S * Z)
                << "," << t / size_t(S * Z) << " channel " << ch;
        }
    }
    EXPECT_GT(lit, 100);
}

TEST_F(LightingGlTest, SplatLandsInItsCellsTexel) {
    // s = 4 and offset (100, 200, 10): cell (105, 230, 13) is texel (197, 30).
    auto area = rt::make<LitArea>(16, 16, 4);
    auto l = rt::make<PointLight>(105.5, 230.5, 13.5, rt::make<quonda::renderer::Color>(0.25, 0.5, 0.75, 1));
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

// A floor at z = 0 seen from straight above over a G-buffer of 16 x 16 pixels: albedo
// (0.6, 0.4, 0.2), normal up, highlight weight 0x40 / 255, dry.
struct FloorView {
    static constexpr int N = 16;
    static constexpr double kAlbedo[3] = {0.6, 0.4, 0.2};
    static constexpr double kHighlight = 64 / 255.0;  // also 1 + sqrt(a) (s - 1) with a = 1

    rt::Ref<quonda::renderer::Camera> camera;
    rt::Ref<quonda::renderer::Mat4> inverse;
    rt::Ref<DeferredRenderer> deferred = rt::make<DeferredRenderer>();
    float depth = 0;
    double eye[3];

    explicit FloorView(double height) : eye{8, 8, height} {
        camera = LightingTest::cameraAt(8, 8, height, 8, 8.0001, 0);
        inverse = camera->getInverse();
        const auto& t = camera->transform->elements();
        auto at = [&](int k) { return quonda::renderer::Mat4::at(t, k); };
        const double clipZ = at(2) * 8 + at(6) * 8 + at(14), clipW = at(3) * 8 + at(7) * 8 + at(15);
        depth = float((clipZ / clipW + 1) / 2);
        deferred->resize(N, N);
    }
    // Inside a frame: the G-buffer of the floor and a cleared lit image, begun.
    rt::Ref<platform::graphics4::Graphics> begin() const {
        auto fill = [](platform::Image* target, uint32_t argb, std::optional<double> z) {
            auto g = target->get_g4();
            g->begin();
            g->clear(argb, z);
            g->end();
        };
        fill(deferred->color.get(), 0xFF996633u, std::nullopt);
        fill(deferred->normal.get(), 0x408080FFu, double(depth));
        fill(deferred->water.get(), 0u, std::nullopt);
        fill(deferred->texture.get(), 0u, std::nullopt);
        auto g = deferred->texture->get_g4();
        g->begin();
        return g;
    }
    // The world point and the stored normal of pixel (i, j).
    void surface(int i, int j, double P[3], double n[3]) const {
        const double u = (i + 0.5) / N, v = (j + 0.5) / N;
        const double ndc[4] = {2 * u - 1, 2 * v - 1, 2.0 * depth - 1, 1};
        const auto& e = inverse->elements();
        double p4[4];
        for (int r = 0; r < 4; ++r)
            p4[r] = quonda::renderer::Mat4::at(e, r) * ndc[0] + quonda::renderer::Mat4::at(e, 4 + r) * ndc[1] +
                    quonda::renderer::Mat4::at(e, 8 + r) * ndc[2] + quonda::renderer::Mat4::at(e, 12 + r);
        for (int a = 0; a < 3; ++a) P[a] = p4[a] / p4[3];
        n[0] = n[1] = 2 * 128 / 255.0 - 1;
        n[2] = 1;
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int a = 0; a < 3; ++a) n[a] /= l;
    }
    // The highlight term max(V . R, 0)^32 for light arriving along l.
    double highlight(const double P[3], const double n[3], const double l[3]) const {
        const double ndotl = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
        double V[3] = {eye[0] - P[0], eye[1] - P[1], eye[2] - P[2]};
        const double vl = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
        double vr = 0;
        for (int a = 0; a < 3; ++a) vr += V[a] / vl * (-l[a] + 2 * ndotl * n[a]);
        return std::pow(std::max(vr, 0.0), 32);
    }
};

// The light a floor pixel receives from a point light; returns its squared distance.
double pointReference(const FloorView& view, const double light[3], double colour, double range2, int i, int j,
                      float out[3]) {
    out[0] = out[1] = out[2] = 0;
    double P[3], n[3];
    view.surface(i, j, P, n);
    const double L[3] = {P[0] - light[0], P[1] - light[1], P[2] - light[2]};
    const double L2 = L[0] * L[0] + L[1] * L[1] + L[2] * L[2];
    if (L2 > range2) return L2;
    const double l[3] = {-L[0] / std::sqrt(L2), -L[1] / std::sqrt(L2), -L[2] / std::sqrt(L2)};
    const double ndotl = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    if (ndotl <= 0) return L2;
    const double spec = view.highlight(P, n, l), E = colour / (L2 + 16), k = FloorView::kHighlight;
    for (int c = 0; c < 3; ++c) {
        const double a = FloorView::kAlbedo[c];
        out[c] = float(E * a * ndotl + E * 2 * k * a * std::clamp(5 * ndotl, 0.0, 1.0) * spec);
    }
    return L2;
}

// The light volume's far faces shade every floor pixel within the light's range, with
// the camera outside the light's sphere and inside it.
TEST_F(LightingGlTest, PointLightShadesTheFloorFromOutsideAndInsideItsSphere) {
    auto area = rt::make<LitArea>(1, 1, 1);
    area->mask = platform::Image::create3D(16, 16, 16);
    {
        auto bytes = area->mask->lock();
        std::fill(bytes.begin(), bytes.end(), uint8_t(255));
        area->mask->unlock();
    }
    // Brightness 0.4 gives range 3; the intensity 40 makes it bright enough to measure.
    auto light = rt::make<PointLight>(8, 8, 1, rt::make<quonda::renderer::Color>(0.4, 0.4, 0.4, 40));
    light->addToArea(rt::Dynamic(area));
    ASSERT_NEAR(light->radius, 3, 1e-12);
    const double lightAt[3] = {8, 8, 1};
    for (double height : {6.0, 2.5}) {  // outside the sphere, inside it
        const FloorView view(height);
        std::vector<Texel> got;
        drawFrame([&](platform::graphics4::Graphics&) {
            auto g = view.begin();
            LightManager::renderDirectLighting(g.get(), view.camera.get(), rt::Dynamic(area), view.deferred.get(),
                                               area->mask.get(), false, rt::Dynamic(), view.inverse.get());
            quonda::renderer::shader::Shader::end(g.get());
            got = readTarget(view.deferred->texture.get());
        });
        EXPECT_EQ(LightManager::point_lights, 1) << height;
        int lit = 0;
        for (int j = 0; j < FloorView::N; ++j)
            for (int i = 0; i < FloorView::N; ++i) {
                float want[3];
                const double d2 = pointReference(view, lightAt, 16, 9, i, j, want);
                // The mesh lies just inside the true sphere: its rim is left out of the check.
                if (d2 > 0.85 * 9 && d2 <= 9) continue;
                const Texel& px = got[size_t(j * FloorView::N + i)];
                lit += want[0] > 0;
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(px[size_t(c)], std::min(want[c], 1.0f), 2.0f / 255)
                        << "height " << height << " pixel " << i << "," << j << " channel " << c;
            }
        EXPECT_GT(lit, 20) << height;
    }
}

// The light of the sun (light direction l, colour sun) on floor pixel (i, j) where it reaches
// the floor: diffuse and highlight on the albedo lifted by the sky colour.
double sunReference(const FloorView& view, int i, int j, const double l[3], double sun, const double sky[3], int c) {
    double P[3], n[3];
    view.surface(i, j, P, n);
    const double ndotl = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    const double k = FloorView::kHighlight, spec = view.highlight(P, n, l);
    const double albedo = FloorView::kAlbedo[c] + k * k * sky[c];
    return sun * albedo * ndotl + sun * 2 * k * albedo * std::clamp(5 * ndotl, 0.0, 1.0) * spec;
}

// The sun over the floor with a shadow left of x = 8, found by the height map or by the
// shadow map: shaded pixels dark, the rest lit.
void expectSunlitRightHalf(const FloorView& view, const std::vector<Texel>& got, const double l[3], double sun,
                           const double sky[3]) {
    int dark = 0, lit = 0;
    for (int j = 0; j < FloorView::N; ++j)
        for (int i = 0; i < FloorView::N; ++i) {
            double P[3], n[3];
            view.surface(i, j, P, n);
            if (std::abs(P[0] - 8) < 0.6) continue;  // the shadow's border
            const bool shaded = P[0] < 8;
            (shaded ? dark : lit) += 1;
            const Texel& px = got[size_t(j * FloorView::N + i)];
            for (int c = 0; c < 3; ++c) {
                const double want = shaded ? 0 : sunReference(view, i, j, l, sun, sky, c);
                ASSERT_NEAR(px[size_t(c)], std::min(want, 1.0), 2.0 / 255) << i << "," << j << " channel " << c;
            }
        }
    EXPECT_GT(dark, 20);
    EXPECT_GT(lit, 20);
}

// The sun without shadow maps over a height map: columns whose open sky starts above the
// floor leave it dark, the rest is lit.
TEST_F(LightingGlTest, SunWithoutShadowMapsFollowsTheHeightMap) {
    auto area = rt::make<LitArea>(1, 1, 1);
    area->heightmap = platform::Image::create(16, 16, platform::TextureFormat::L8);
    {
        auto bytes = area->heightmap->lock();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) bytes[size_t(y * 16 + x)] = x < 8 ? 5 : 0;
        area->heightmap->unlock();
    }
    auto sky = rt::make<Atmosphere>(rt::make<AtmosphereOptions>(), 0);
    area->atmosphere = rt::Dynamic(sky);
    const double l[3] = {0.3 / std::sqrt(1.09), 0, 1 / std::sqrt(1.09)};
    const double sun = 0.5, skyColour[3] = {0.2, 0.3, 0.4};
    const FloorView view(6);
    std::vector<Texel> got;
    drawFrame([&](platform::graphics4::Graphics&) {
        sky->lightDir->set(l[0], l[1], l[2]);
        sky->lightColor->set(sun, sun, sun);
        sky->skyColor->set(skyColour[0], skyColour[1], skyColour[2]);
        auto g = view.begin();
        LightManager::renderDirectLighting(g.get(), view.camera.get(), rt::Dynamic(area), view.deferred.get(), nullptr,
                                           true, rt::Dynamic(), view.inverse.get());
        quonda::renderer::shader::Shader::end(g.get());
        got = readTarget(view.deferred->texture.get());
    });
    expectSunlitRightHalf(view, got, l, sun, skyColour);
}

// The sun with shadow maps: every split maps the floor's x and y across its map at light
// depth 0.75, and each map holds an occluder at depth 0.5 over the half x < 8. The frame
// may draw the pixels seen through air and those seen through water as two passes sorted
// by the composition's marks in the water's depth (0.5 through air, 0 through water): the
// picture is the one pass's.
TEST_F(LightingGlTest, SunWithShadowMapsDarkensWhatTheMapsOcclude) {
    using SunPixels = LightManager::SunPixels;
    auto area = rt::make<LitArea>(1, 1, 1);  // no height map: the maps alone decide
    auto sky = rt::make<Atmosphere>(rt::make<AtmosphereOptions>(), 0);
    area->atmosphere = rt::Dynamic(sky);
    const double l[3] = {0.3 / std::sqrt(1.09), 0, 1 / std::sqrt(1.09)};
    const double sun = 0.5, skyColour[3] = {0.2, 0.3, 0.4};
    const FloorView view(6);
    constexpr int kWetRows = FloorView::N / 2;
    // The lit image with the rows below `wetRows` seen through water (flag 1, mark 0).
    const auto light = [&](SunPixels pixels, int wetRows) {
        std::vector<Texel> got;
        drawFrame([&](platform::graphics4::Graphics&) {
            auto shadows = rt::make<quonda::voxels::renderer::PSSMShadowMap>(32, 4);
            auto occluder = testsupport::compiledPipeline(
                testsupport::colorStructure(), testsupport::kColorVertexProgram, testsupport::kColorFragmentProgram);
            occluder->depthMode = 0;
            occluder->depthWrite = true;
            occluder->compile();
            for (int split = 0; split < 4; ++split) {
                auto& m = *shadows->matrices->items[size_t(split)].as<quonda::renderer::Mat4>()->matrix;
                m.items = {1.0 / 8, 0, 0, 0, 0, 1.0 / 8, 0, 0, 0, 0, 0, 0, -1, -1, 0.5, 1};
                shadows->splitPane->data[size_t(split)] = 0.25f * float(split + 1);
                auto mg = shadows->maps->items[size_t(split)].as<platform::Image>()->get_g4();
                mg->begin();
                mg->clear(std::nullopt, 1.0);
                mg->setPipeline(occluder.get());
                testsupport::drawQuadList(*mg, testsupport::colorStructure(),
                                          {-1, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
                mg->end();
            }
            sky->lightDir->set(l[0], l[1], l[2]);
            sky->lightColor->set(sun, sun, sun);
            sky->skyColor->set(skyColour[0], skyColour[1], skyColour[2]);
            auto g = view.begin();
            g->end();
            auto wg = view.deferred->water->get_g4();
            wg->begin();
            wg->clear(0u, 0.5);
            if (wetRows > 0) {
                auto marker = testsupport::compiledPipeline(testsupport::colorStructure(),
                                                            testsupport::kColorVertexProgram, R"(#version 330
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
    gl_FragDepth = 0.0;
})");
                marker->depthMode = 0;
                marker->depthWrite = true;
                marker->compile();
                wg->setPipeline(marker.get());
                const float top = 2.0f * float(wetRows) / FloorView::N - 1;
                testsupport::drawQuadList(
                    *wg, testsupport::colorStructure(),
                    {-1, -1, 1, 0, 0, 1, 1, -1, 1, 0, 0, 1, -1, top, 1, 0, 0, 1, 1, top, 1, 0, 0, 1});
            }
            wg->end();
            g->begin();
            LightManager::renderDirectLighting(g.get(), view.camera.get(), rt::Dynamic(area), view.deferred.get(),
                                               nullptr, true, rt::Dynamic(shadows), view.inverse.get(), pixels);
            quonda::renderer::shader::Shader::end(g.get());
            got = readTarget(view.deferred->texture.get());
        });
        return got;
    };
    const auto expectSame = [](const std::vector<Texel>& got, const std::vector<Texel>& want, const char* what) {
        for (size_t t = 0; t < want.size(); ++t)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(got[t][size_t(c)], want[t][size_t(c)], 1.0 / 255) << what << ": texel " << t;
    };
    const std::vector<Texel> dry = light(SunPixels::Unsorted, 0);
    ASSERT_TRUE(LightManager::directionalLight);
    expectSunlitRightHalf(view, dry, l, sun, skyColour);
    expectSame(light(SunPixels::Dry, 0), dry, "no water drawn");
    // After a frame without water, so that the sorted passes show they test the marks.
    const std::vector<Texel> wet = light(SunPixels::Unsorted, kWetRows);
    expectSame(light(SunPixels::Marked, kWetRows), wet, "sorted by the marks");
    int differ = 0;
    for (size_t t = 0; t < size_t(kWetRows * FloorView::N); ++t) differ += std::abs(wet[t][0] - dry[t][0]) > 0.05f;
    EXPECT_GT(differ, 20);  // under water, with no waves here, no caustics light the floor
}

// The sky over a G-buffer whose left half holds a surface: the scattering, and the sun in
// the middle of the view, show only where nothing was drawn (depth 1).
TEST_F(LightingGlTest, SkyAndSunShowOnlyWhereNothingWasDrawn) {
    constexpr int N = 16;
    auto options = rt::make<AtmosphereOptions>();
    options->sun = rt::Dynamic(platform::Image::create(2, 2));
    {
        auto white = options->sun.as<platform::Image>()->lock();
        std::fill(white.begin(), white.end(), uint8_t(255));
        options->sun.as<platform::Image>()->unlock();
    }
    auto sky = rt::make<Atmosphere>(options, 0);
    auto camera = LightingTest::cameraAt(0, 0, 0, 0, 10, 0);
    // The sun straight ahead; a dim sky, so that the sun's light stands out in an 8-bit target.
    sky->lightDir_->set(0, 1, 0.0001, 1);
    Atmosphere::scatterCol->set(0.2, 0.2, 0.2, 1);
    auto deferred = rt::make<DeferredRenderer>();
    deferred->resize(N, N);
    std::vector<Texel> colour, lit;
    auto skyOverHalfASurface = [&](Atmosphere* atmosphere) {
        drawFrame([&](platform::graphics4::Graphics&) {
            for (platform::Image* target : {deferred->color.get(), deferred->texture.get()}) {
                auto t = target->get_g4();
                t->begin();
                t->clear(0u);
                t->end();
            }
            // A surface over the left half at depth 0.5, drawn into the normal target alone
            // (its program writes no further outputs).
            auto g = deferred->normal->get_g4();
            g->begin();
            g->clear(0u, 1.0);
            auto surface = testsupport::compiledPipeline(
                testsupport::colorStructure(), testsupport::kColorVertexProgram, testsupport::kColorFragmentProgram);
            surface->depthMode = 0;
            surface->depthWrite = true;
            surface->compile();
            g->setPipeline(surface.get());
            testsupport::drawQuadList(*g, testsupport::colorStructure(),
                                      {-1, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
            g->end();
            DeferredRenderer::beginWith(g.get(), deferred->targets.get());
            atmosphere->render(g.get(), camera.get());
            quonda::renderer::shader::Shader::end(g.get());
            colour = readTarget(deferred->color.get());
            lit = readTarget(deferred->texture.get());
        });
    };
    skyOverHalfASurface(sky.get());
    ASSERT_TRUE(Atmosphere::sunShader);
    const auto& table = Atmosphere::scatterCoeff->data;
    const Atmosphere::Point& sc = *Atmosphere::scatterCol;
    auto inverse = camera->getInverse();
    const double corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    double rays[4][3];
    for (int k = 0; k < 4; ++k) {
        auto p = rt::make<quonda::renderer::Point>(corners[k][0], corners[k][1], 1, 1);
        Atmosphere::getTexCoord(inverse.get(), p.get(), camera.get());
        rays[k][0] = p->x;
        rays[k][1] = p->y;
        rays[k][2] = p->z;
    }
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            const Texel& px = lit[size_t(j * N + i)];
            if (i < N / 2) {
                ASSERT_EQ(px[0] + px[1] + px[2], 0) << i << "," << j;
                ASSERT_EQ(colour[size_t(j * N + i)][3], 0) << i << "," << j;
                continue;
            }
            EXPECT_EQ(colour[size_t(j * N + i)][3], 1) << i << "," << j;
            const double s = (i + 0.5) / N, t = (j + 0.5) / N;
            double ray[3];
            for (int a = 0; a < 3; ++a)
                ray[a] = (1 - s) * (1 - t) * rays[0][a] + s * (1 - t) * rays[1][a] + (1 - s) * t * rays[2][a] +
                         s * t * rays[3][a];
            const double u = ray[2] / std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
            const double x = std::clamp(u * 512 - 0.5, 0.0, 511.0);
            const int i0 = int(x), i1 = std::min(i0 + 1, 511);
            const double f = x - i0;
            const double want = ((1 - f) * table[size_t(i0 * 3)] + f * table[size_t(i1 * 3)]) * sc.x;
            // Where the sun's sprite lies its light is added to the sky's.
            if (std::abs(i - N / 2 + 0.5) < 2 && std::abs(j - N / 2 + 0.5) < 2) {
                EXPECT_GT(px[0], want + 0.5) << i << "," << j;
            } else if (i > N / 2 + 3) {
                EXPECT_NEAR(px[0], std::min(want, 1.0), 2.0 / 255) << i << "," << j;
            }
        }

    // At night the stars (a white map at strength 0.63901) add to the sky where it shows.
    options->stars = options->sun;
    auto night = rt::make<Atmosphere>(options, 43200);
    skyOverHalfASurface(night.get());
    ASSERT_TRUE(Atmosphere::skyboxShader);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            const Texel& px = lit[size_t(j * N + i)];
            if (i < N / 2)
                ASSERT_EQ(px[0] + px[1] + px[2], 0) << i << "," << j;
            else
                ASSERT_GE(px[2], 0.63f) << i << "," << j;
        }
}

}  // namespace
}  // namespace render::testing
