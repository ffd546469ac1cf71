// The frame-pass programs on the offscreen driver, each drawn over the screen quad into
// float targets and compared with a reference computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ProgramHarness.h"

namespace worldprograms {
namespace {

constexpr int kSize = 8;

std::string pixel(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

Vec4 add(Vec4 a, Vec4 b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}
Vec4 scale(Vec4 a, float s) {
    return {a[0] * s, a[1] * s, a[2] * s, a[3] * s};
}

// The texture coordinate of a pixel's centre.
float centre(int i) {
    return (static_cast<float>(i) + 0.5f) / kSize;
}

class FramePassProgramsGlTest : public ScreenPassTest {};

// The final copy ignores the source alpha (the matrix's last row makes it); the
// anti-aliasing preparation puts the luma of the transformed colour in alpha.
TEST_F(FramePassProgramsGlTest, CopyAndLumaPreparation) {
    Texels source(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) source.at(x, y) = {centre(x), centre(y), 0.25f, x % 2 == 0 ? 0.0f : 0.7f};
    auto image = source.upload();
    const std::array<Vec4, 4> transform = {Vec4{0.5f, 0, 0, 0.1f}, Vec4{0, 2, 0, 0}, Vec4{0.25f, 0.25f, 0.5f, 0},
                                           Vec4{0, 0, 0.5f, 0.5f}};
    for (bool identity : {true, false}) {
        for (const char* program : {"copy.frag", "fxaapre.frag"}) {
            auto p = screenPipeline(program);
            const auto rows = identity ? identityRows() : transform;
            Readback out = pass(kSize, kSize, 1, kClear, [&](Graphics& g) {
                g.setPipeline(p.get());
                set(g, p.get(), "colorTransform", rows);
                texture(g, p.get(), "colorTexture", image.get());
                drawScreen(g, p.get());
            });
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const Vec4 c = source.at(x, y);
                    Vec4 t{};
                    for (int r = 0; r < 4; ++r)
                        t[r] = rows[r][0] * c[0] + rows[r][1] * c[1] + rows[r][2] * c[2] + rows[r][3];
                    if (std::string(program) == "fxaapre.frag") t[3] = 0.299f * t[0] + 0.587f * t[1] + 0.114f * t[2];
                    expectNear(out.targets[0].at(x, y), t, 1e-5f, std::string(program) + " at " + pixel(x, y));
                }
        }
    }
}

// The anti-aliasing step on the CPU, from the luma in alpha, with linear taps; neBias is
// what the NE luma gets added.
Vec4 antiAliased(const Texels& src, float u, float v, float neBias = 0.0026041667f) {
    const float sx = 1.0f / static_cast<float>(src.width), sy = 1.0f / static_cast<float>(src.height);
    const float hx = sx / 2, hy = sy / 2;
    const float nw = src.linear(u - hx, v - hy)[3];
    const float ne = src.linear(u + hx, v - hy)[3] + neBias;
    const float sw = src.linear(u - hx, v + hy)[3];
    const float se = src.linear(u + hx, v + hy)[3];
    const Vec4 m = src.linear(u, v);
    const float lumaMin = std::min(std::min(nw, ne), std::min(sw, se));
    const float lumaMax = std::max(std::max(nw, ne), std::max(sw, se));
    if (std::max(lumaMax, m[3]) - std::min(lumaMin, m[3]) < std::max(0.05f, lumaMax * 0.125f)) return m;
    float dx = (sw - ne) + (se - nw), dy = (sw - ne) - (se - nw);
    const float len = std::sqrt(dx * dx + dy * dy);
    dx /= len;
    dy /= len;
    const Vec4 a = add(src.linear(u - dx * hx, v - dy * hy), src.linear(u + dx * hx, v + dy * hy));
    const float k = 4 * std::min(std::fabs(dx), std::fabs(dy));
    const float ex = std::clamp(dx / k, -2.0f, 2.0f), ey = std::clamp(dy / k, -2.0f, 2.0f);
    const Vec4 b = add(src.linear(u - 2 * ex * sx, v - 2 * ey * sy), src.linear(u + 2 * ex * sx, v + 2 * ey * sy));
    const Vec4 full = add(scale(b, 0.25f), scale(a, 0.25f));
    return (full[3] < lumaMin || full[3] > lumaMax) ? scale(a, 0.5f) : full;
}

// A constant image passes unchanged (the 1/384 added to the NE luma stays below the
// floor). Over colours of one luma, a texel of higher luma lifts the NE tap of the pixel
// at its lower left by 0.049: only the 1/384 added to it reaches the 0.05 floor, so
// that pixel alone takes its neighbours' colours.
TEST_F(FramePassProgramsGlTest, AntiAliasingPassesFlatRegionsAndSmoothsEdges) {
    Texels flat(kSize, kSize, {0.3f, 0.5f, 0.7f, 0.4f});
    Texels spot(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            spot.at(x, y) = {static_cast<float>((x * 37 + y * 11) % 10) / 10,
                             static_cast<float>((x * 7 + y * 3) % 5) / 5, 0.5f, 0.2f};
    spot.at(4, 2)[3] = 0.396f;  // a quarter of it reaches the NE tap of pixel (3, 3)
    for (const Texels* source : {&flat, &spot}) {
        auto image = source->upload();
        auto p = screenPipeline("fxaa.frag");
        Readback out = pass(kSize, kSize, 1, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "sampleDist", Vec4{1.0f / kSize, 1.0f / kSize, 0, 0});
            texture(g, p.get(), "colorTexture", image.get(), true);
            drawScreen(g, p.get());
        });
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                expectNear(out.targets[0].at(x, y), antiAliased(*source, centre(x), centre(y)), 1e-4f,
                           "at " + pixel(x, y));
        if (source == &flat) {
            expectNear(out.targets[0].at(5, 5), flat.at(5, 5), 1e-6f, "flat");
        } else {
            expectNear(antiAliased(spot, centre(3), centre(3), 0), spot.at(3, 3), 1e-6f, "without the NE addition");
            float change = 0;
            for (int c = 0; c < 3; ++c)
                change = std::max(change, std::fabs(out.targets[0].at(3, 3)[c] - spot.at(3, 3)[c]));
            EXPECT_GT(change, 0.05f) << "the pixel below left of the texel is smoothed";
        }
    }
}

// Edge lines: a flat surface of constant normal and depth gives alpha 0; normal steps and
// depth steps raise it, clamped to 1 before the power.
TEST_F(FramePassProgramsGlTest, OutlineFromNormalAndDepthSteps) {
    Texels normals(kSize, kSize, {0.5f, 0.5f, 1, 0.2f});
    Texels depths(kSize, kSize, {0.6f, 0, 0, 0});
    for (int y = 0; y < kSize; ++y) {
        normals.at(5, y) = {0.9f, 0.5f, 0.6f, 0.5f};  // a crease along column 5
        normals.at(6, y) = {0.9f, 0.5f, 0.6f, 0.5f};
    }
    for (int x = 0; x < kSize; ++x) depths.at(x, 1) = {0.62f, 0, 0, 0};  // a depth step at row 1
    const Vec4 depthParams{0.2f, 40, 0.5f, 0.1f};
    auto n = normals.upload();
    auto d = depths.upload();
    for (float exponent : {1.0f, 2.5f}) {
        const Vec4 sampleDist{1.0f / kSize, 1.0f / kSize, 3, exponent};
        auto p = screenPipeline("outline.frag");
        Readback out = pass(kSize, kSize, 1, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "depthParams", depthParams);
            set(g, p.get(), "sampleDist", sampleDist);
            texture(g, p.get(), "normalTex", n.get());
            texture(g, p.get(), "depthTex", d.get());
            drawScreen(g, p.get());
        });
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                auto N = [&](int dx, int dy) { return normals.nearest(centre(x + dx), centre(y + dy)); };
                auto D = [&](int dx, int dy) { return depths.nearest(centre(x + dx), centre(y + dy))[0]; };
                const Vec4 gy = add(add(add(N(-1, -1), scale(N(0, -1), 2)), N(1, -1)),
                                    scale(add(add(N(-1, 1), scale(N(0, 1), 2)), N(1, 1)), -1));
                const Vec4 gx = add(add(add(N(-1, -1), scale(N(-1, 0), 2)), N(-1, 1)),
                                    scale(add(add(N(1, -1), scale(N(1, 0), 2)), N(1, 1)), -1));
                float e = 0;
                for (int c = 0; c < 4; ++c) {
                    const float w = c == 3 ? 4.0f : 1.0f;
                    e += w * (gy[c] * gy[c] + gx[c] * gx[c]);
                }
                const float d1 = D(-1, -1), d2 = D(1, 1);
                auto lin = [&](float v) { return depthParams[2] / (2 * v - 1 + depthParams[3]); };
                const float dl = lin(d2) - lin(d1);
                const float v = std::clamp(
                    e * sampleDist[2] * (1 - (d1 + d2) * depthParams[0]) + depthParams[1] * dl * dl, 0.0f, 1.0f);
                const float want = v == 0 ? 0.0f : std::pow(v, exponent);
                expectNear(out.targets[0].at(x, y), {0, 0, 0, want}, exponent == 1 ? 1e-4f : 1e-3f,
                           "exponent " + std::to_string(exponent) + " at " + pixel(x, y));
            }
        // Far from both steps nothing shows.
        EXPECT_EQ(out.targets[0].at(1, 5)[3], 0.0f);
    }
}

// The lighting composition. Pixel (x, y) at depth d lies at world (x + 0.5, y + 0.5, 4d);
// the light grid is 8 x 8 cells of 1 unit and 4 slices of 2 units from lightOffset, so
// every lookup lands on texel centres. Rows pick depth and normal so the slice coordinate
// falls below the first slice, between two, and beyond the last; columns left of the
// window's offset take the border's light; depth 1 is discarded. The camera is far and the
// fog thin, so the near-light term (the only one the noise reaches on the surface path)
// is 0.
TEST_F(FramePassProgramsGlTest, AmbientLightFromTheGridWithFogAndThroughWater) {
    constexpr int kX = 8, kZ = 4;
    const Vec4 lightDim{1.0f / kX, 1.0f / kZ, kZ, 0.5f / kX};
    const Vec3 lightOffset{2, 0, 0};
    const Vec4 camera{4, 4, 100, 1e-4f};
    const Vec3 sky{0.2f, 0.3f, 0.9f};
    const Vec4 albedo{0.6f, 0.5f, 0.4f, 0.5f};
    const float specular = 0.6f;
    // World = (4 x + 4, 4 y + 4, 2 z + 2) of the device point.
    const std::array<Vec4, 4> screenToWorld = {Vec4{4, 0, 0, 4}, Vec4{0, 4, 0, 4}, Vec4{0, 0, 2, 2}, Vec4{0, 0, 0, 1}};
    struct Row {
        float depth;
        float normalZ;  // stored; the half normal h.z is this - 0.5
    };
    const Row rows[kSize] = {{0.1f, 0}, {0.3f, 1}, {0.05f, 1}, {0.9f, 1}, {0.5f, 0.5f}, {1, 1}, {0.6f, 0}, {0.8f, 1}};
    Texels depth(kSize, kSize), normal(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            depth.at(x, y) = {rows[y].depth, 0, 0, 0};
            normal.at(x, y) = {0.5f, 0.5f, rows[y].normalZ, specular};
        }
    Texels varied(kX * kZ, kX);
    for (int y = 0; y < kX; ++y)
        for (int x = 0; x < kX * kZ; ++x)
            varied.at(x, y) = {static_cast<float>(x) / 32, static_cast<float>(y) / 8,
                               static_cast<float>((x * 5 + y) % 7) / 7, static_cast<float>(x % 8) / 8};
    const Texels constant(kX * kZ, kX, {0.7f, 0.6f, 0.5f, 0.4f});

    auto G = [&](const Texels& light, Vec3 g) {
        const float t = g[2] * lightDim[2] - 0.5f;
        const float k = std::floor(t);
        const float kc = std::clamp(k, 0.0f, lightDim[2] - 1);
        const Vec4 c0 = light.nearest((g[0] + kc) * lightDim[1], g[1]);
        if (k >= 0 && k < lightDim[2] - 1) {
            const Vec4 c1 = light.nearest((g[0] + kc + 1) * lightDim[1], g[1]);
            return add(c0, scale(add(c1, scale(c0, -1)), t - k));
        }
        return c0;
    };
    auto gridPoint = [&](Vec3 p) {
        Vec3 g{};
        const float dims[3] = {lightDim[0], lightDim[0], lightDim[1]};
        for (int i = 0; i < 3; ++i) g[i] = std::clamp((p[i] - lightOffset[i]) * dims[i], lightDim[3], 1 - lightDim[3]);
        return g;
    };

    // Through the constant grid the view-ray path (flag exactly 1) differs from the
    // surface path only by its missing fog.
    struct Case {
        const Texels* light;
        float flagLeft, flagRight;  // columns 0 to 3 and 4 to 7
    };
    for (const Case& c : {Case{&varied, 0.999f, 0}, Case{&constant, 1, 0.999f}}) {
        Texels flag(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) flag.at(x, y) = {x < 4 ? c.flagLeft : c.flagRight, 0, 0, 0};
        auto depthImage = depth.upload(), normalImage = normal.upload(), flagImage = flag.upload();
        auto colorImage = Texels(kSize, kSize, albedo).upload();
        auto lightImage = c.light->upload();
        auto p = screenPipeline("ambient.frag");
        Readback out = pass(kSize, kSize, 1, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "screenToWorld", screenToWorld);
            set(g, p.get(), "camera", camera);
            set(g, p.get(), "lightOffset", Vec4{lightOffset[0], lightOffset[1], lightOffset[2], 0});
            set(g, p.get(), "lightDim", lightDim);
            set(g, p.get(), "skyColor", Vec4{sky[0], sky[1], sky[2], 0});
            texture(g, p.get(), "depthTex", depthImage.get());
            texture(g, p.get(), "colorTex", colorImage.get());
            texture(g, p.get(), "normalTex", normalImage.get());
            texture(g, p.get(), "waterFlag", flagImage.get());
            texture(g, p.get(), "light", lightImage.get(), true);
            drawScreen(g, p.get());
        });
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const std::string at = "at " + pixel(x, y);
                if (rows[y].depth >= 1) {
                    EXPECT_TRUE(cleared(out.targets[0].at(x, y))) << at;
                    continue;
                }
                const Vec3 pos{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 4 * rows[y].depth};
                const Vec3 h{0, 0, rows[y].normalZ - 0.5f};
                float dist2 = 0;
                for (int i = 0; i < 3; ++i) dist2 += (camera[i] - pos[i]) * (camera[i] - pos[i]);
                const float fogArg = dist2 * camera[3];
                const float skyShare = 1 + albedo[3] * (specular * specular - 1);
                const bool throughWater = flag.at(x, y)[0] == 1;
                const Vec4 l = G(*c.light, gridPoint({pos[0] + h[0], pos[1] + h[1], pos[2] + h[2]}));
                const float fog = throughWater ? 1.0f : std::exp(-fogArg);
                Vec4 want{0, 0, 0, 1};
                for (int i = 0; i < 3; ++i) want[i] = albedo[i] * l[i] * 0.25f * fog + 0.25f * l[3] * sky[i] * skyShare;
                expectNear(out.targets[0].at(x, y), want, 1e-3f, at);
            }
    }
}

// Decals: discarded unless in front of the scene surface by less than the reach; the fade
// rises from 0 at the reach to 1 at an eighth of it; the crop scales by zw, offsets by xy.
TEST_F(FramePassProgramsGlTest, OverlaysFadeWithTheirGapToTheScene) {
    constexpr float kNum = -0.2002f, kOff = -1.002f;  // near 0.1, far 100
    auto lin = [&](float d) { return kNum / (2 * d + kOff - 1); };
    const float z = 0.6f;  // the overlay's window depth (clip depth 0.2)
    const Vec4 emit{0.25f, 0.5f, 1, 0.2f};
    // Scene depths, one a column: equal, behind by growing gaps, one in front.
    const std::vector<float> scene = {0.6f, 0.61f, 0.63f, 0.7f, 0.75f, 0.9f, 0.5f, 0.6001f};
    Texels colors(2, 2, {0, 0, 0, 0});
    colors.at(1, 0) = {0.8f, 0.4f, 0.2f, 0.6f};
    auto colorImage = colors.upload();
    Texels depth(8, 1);
    for (int i = 0; i < 8; ++i) depth.at(i, 0) = {scene[static_cast<size_t>(i)], 0, 0, 0};
    auto depthImage = depth.upload();
    const std::array<Vec4, 4> colorTransform = {Vec4{1, 0, 0, 0}, Vec4{0, 0.5f, 0, 0}, Vec4{0, 0, 1, 0},
                                                Vec4{0, 0, 0, 1}};
    auto p = pipeline("overlay.vert", "overlay.frag", layout({{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}));
    Readback out = pass(8, 1, 2, kClear, [&](Graphics& g) {
        g.setPipeline(p.get());
        set(g, p.get(), "transform",
            std::array<Vec4, 4>{Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 0, 0.2f}, Vec4{0, 0, 0, 1}});
        set(g, p.get(), "crop", Vec4{0.75f, 0.25f, 0, 0});  // every texture coordinate at texel (1, 0)
        set(g, p.get(), "unproject", Vec4{kNum, kOff, 1.0f / 8, 1});
        set(g, p.get(), "emit", emit);
        set(g, p.get(), "colorTransform", colorTransform);
        texture(g, p.get(), "depthTex", depthImage.get());
        texture(g, p.get(), "colorTexture", colorImage.get());
        std::vector<float> v;
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}})
            v.insert(v.end(), {0, 0, 1, x, y, 0, (x + 1) / 2, (y + 1) / 2});
        drawQuads(g, p.get(), v);
    });
    const Vec4 c{0.8f, 0.2f, 0.2f, 0.6f};  // the texel through the colour matrix
    for (int i = 0; i < 8; ++i) {
        const float ds = scene[static_cast<size_t>(i)];
        const float gap = lin(ds) - lin(z);
        const std::string what = "scene depth " + std::to_string(ds);
        if (z >= ds || gap >= emit[3]) {
            EXPECT_TRUE(cleared(out.targets[0].at(i, 0)) && cleared(out.targets[1].at(i, 0))) << what;
            continue;
        }
        const float t = std::clamp((emit[3] - gap) / (0.875f * emit[3]), 0.0f, 1.0f);
        const float fade = t * t * (3 - 2 * t);
        Vec4 albedo{}, emitted{};
        for (int k = 0; k < 3; ++k) {
            albedo[k] = c[k] * fade * (1 - emit[k]);
            emitted[k] = c[k] * fade * emit[k];
        }
        albedo[3] = emitted[3] = c[3] * fade;
        expectNear(out.targets[0].at(i, 0), albedo, 1e-4f, what + " colour");
        expectNear(out.targets[1].at(i, 0), emitted, 1e-4f, what + " emitted");
    }
}

// The small passes: the 2 x 2 icon downsample, normal and specular packing, the selection
// shapes' emitted colour, and the model masks (plain, and with the scene's depth).
TEST_F(FramePassProgramsGlTest, DownsamplePackingSelectionAndMasks) {
    Texels source(kSize, kSize), spec(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            source.at(x, y) = {static_cast<float>(x) / 8, static_cast<float>(y) / 8, static_cast<float>(x * y) / 64, 1};
            spec.at(x, y) = {0.1f * static_cast<float>(x % 3), 0.5f, static_cast<float>(y) / 8, 0.9f};
        }
    auto sourceImage = source.upload(), specImage = spec.upload();
    auto half = screenPipeline("half_size.frag");
    auto pack = screenPipeline("pack_specular.frag");
    Readback halved = pass(kSize, kSize, 1, kClear, [&](Graphics& g) {
        g.setPipeline(half.get());
        set(g, half.get(), "sampleDist", Vec4{1.0f / kSize, 1.0f / kSize, 0, 0});
        texture(g, half.get(), "colorTexture", sourceImage.get());
        drawScreen(g, half.get());
    });
    Readback packed = pass(kSize, kSize, 1, kClear, [&](Graphics& g) {
        g.setPipeline(pack.get());
        set(g, pack.get(), "specularScale", Vec4{0.5f, 0.25f, 2, 0});
        texture(g, pack.get(), "normal", sourceImage.get());
        texture(g, pack.get(), "specular", specImage.get());
        drawScreen(g, pack.get());
    });
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            auto at = [&](int dx, int dy) { return source.nearest(centre(x + dx), centre(y + dy)); };
            expectNear(halved.targets[0].at(x, y), scale(add(add(at(0, 0), at(1, 0)), add(at(0, 1), at(1, 1))), 0.25f),
                       1e-5f, "half size at " + pixel(x, y));
            const Vec4 n = source.at(x, y), sp = spec.at(x, y);
            expectNear(packed.targets[0].at(x, y), {n[0], n[1], n[2], sp[0] * 0.5f + sp[1] * 0.25f + sp[2] * 2}, 1e-5f,
                       "packed at " + pixel(x, y));
        }

    // Selection shapes: no normal, no albedo, only emitted colour, where the shape lies.
    auto select = pipeline("select.vert", "select.frag", layout({{"vPos", 3}}));
    Readback shape = pass(kSize, kSize, 3, kClear, [&](Graphics& g) {
        g.setPipeline(select.get());
        set(g, select.get(), "transform", identityRows());
        set(g, select.get(), "color", Vec4{0.9f, 0.8f, 0.1f, 0.5f});
        drawQuads(g, select.get(), {0, -1, 0, 1, -1, 0, 0, 1, 0, 1, 1, 0});  // the right half
    });
    expectNear(shape.targets[0].at(6, 3), {0, 0, 0, 0}, 0, "selection normal");
    expectNear(shape.targets[1].at(6, 3), {0, 0, 0, 0}, 0, "selection colour");
    expectNear(shape.targets[2].at(6, 3), {0.9f, 0.8f, 0.1f, 0.5f}, 1e-6f, "selection emitted");
    EXPECT_TRUE(cleared(shape.targets[2].at(1, 3)));

    // Model masks: white, at the model's own depth or the scene's.
    Texels sceneDepth(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) sceneDepth.at(x, y) = {0.1f * static_cast<float>(x % 5) + 0.05f, 0, 0, 0};
    auto sceneImage = sceneDepth.upload();
    for (const char* program : {"none.frag", "copy_depth.frag"}) {
        auto p = pipeline("object.vert", program, layout({{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}),
                          [](PipelineState& s) {
                              s.depthMode = 0;
                              s.depthWrite = true;
                          });
        const bool copies = std::string(program) == "copy_depth.frag";
        Readback mask = pass(
            kSize, kSize, 1, kClear,
            [&](Graphics& g) {
                g.setPipeline(p.get());
                set(g, p.get(), "objectTransform", identityRows());
                set(g, p.get(), "transform",
                    std::array<Vec4, 4>{Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 0, 0.2f}, Vec4{0, 0, 0, 1}});
                if (copies) {
                    set(g, p.get(), "depthScale", Vec4{1.0f / kSize, 1.0f / kSize, 0, 0});
                    texture(g, p.get(), "depthTex", sceneImage.get());
                }
                std::vector<float> v;
                for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}})
                    v.insert(v.end(), {0, 0, 1, x, y, 0, 0, 0});
                drawQuads(g, p.get(), v);
            },
            true);
        for (int x = 0; x < kSize; ++x) {
            expectNear(mask.targets[0].at(x, 2), {1, 1, 1, 1}, 0,
                       std::string(program) + " column " + std::to_string(x));
            EXPECT_NEAR(mask.depthAt(x, 2), copies ? sceneDepth.at(x, 2)[0] : 0.6f, 1e-6f) << program << " " << x;
        }
    }
}

}  // namespace
}  // namespace worldprograms
