// The bloom blurs and the light particles' programs, against the same formulas per pixel.
#include <algorithm>
#include <cmath>

#include "ProgramPixels.h"

namespace testsupport {
namespace {

float wave(int x, int y, int c) {
    return static_cast<float>((x * 29 + y * 71 + c * 17) % 89) / 88.0f;
}

class BloomParticlesGlTest : public ProgramPixelTest {
protected:
    // Particle vertices: colour, centre, then corner offset and texture coordinate.
    rt::Ref<VertexStructure> particleLayout() {
        return layout(
            {{"vColor", VertexData::Float32_4X}, {"vPos", VertexData::Float32_3X}, {"vTex", VertexData::Float32_4X}});
    }
    // One particle at `centre` whose corners lie `size` clip units out, texture 0..1 over it.
    static std::vector<float> particle(Texel color, std::array<float, 3> centre, float size = 1) {
        std::vector<float> f;
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}})
            f.insert(f.end(), {color[0], color[1], color[2], color[3], centre[0], centre[1], centre[2], x * size,
                               y * size, x * 0.5f + 0.5f, y * 0.5f + 0.5f});
        return f;
    }
    static std::vector<float> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
};

TEST_F(BloomParticlesGlTest, BlursWeighNineTapsAlongTheirAxis) {
    constexpr int W = 16, H = 8;
    const std::vector<float> gaussian = {0.02763055f, 0.06628224f, 0.12383154f, 0.18017383f, 0.20416369f,
                                         0.18017383f, 0.12383154f, 0.06628224f, 0.02763055f};
    // Unequal weights show which tap each matrix element weighs.
    const std::vector<float> uneven = {0.01f, 0.02f, 0.04f, 0.08f, 0.16f, 0.32f, 0.64f, 1.28f, 2.56f};
    struct Case {
        const char* program;
        bool horizontal;
        const std::vector<float>& weights;
        bool constant;
    };
    const Case cases[] = {{"blur_h.frag", true, uneven, false},
                          {"blur_v.frag", false, uneven, false},
                          {"blur_h.frag", true, gaussian, true},
                          {"blur_v.frag", false, gaussian, true}};
    for (const Case& c : cases) {
        auto source = [&](int x, int y) {
            return c.constant ? Texel{0.3f, 0.6f, 1.7f, 0.9f}
                              : Texel{wave(x, y, 0), wave(x, y, 1), 3 * wave(x, y, 2), wave(x, y, 3)};
        };
        auto image = floatImage(W, H, source);
        // Weight k sits in row k / 3, column k % 3, handed over column by column.
        std::vector<float> kernel(9);
        for (int k = 0; k < 9; ++k) kernel[static_cast<size_t>(k % 3 * 3 + k / 3)] = c.weights[static_cast<size_t>(k)];
        auto p = programs("screenquad.vert", c.program, layout({{"vPos", VertexData::Float32_2X}}));
        auto out = render(W, H, 1, [&](Graphics& g) {
            g.setPipeline(p.get());
            texture(g, p.get(), "colorTexture", image.get());
            set(g, p.get(), "sampleDist", {1.0f / W, 1.0f / H});
            set(g, p.get(), "kernel", kernel);
            drawScreenQuad(g, p.get());
        })[0];
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Texel want{0, 0, 0, 0};
                for (int k = 0; k < 9; ++k) {
                    // Taps beyond the edge read the edge texel (clamped addressing).
                    const int sx = c.horizontal ? std::clamp(x + k - 4, 0, W - 1) : x;
                    const int sy = c.horizontal ? y : std::clamp(y + k - 4, 0, H - 1);
                    const Texel t = source(sx, sy);
                    for (size_t ch = 0; ch < 4; ++ch) want[ch] += c.weights[static_cast<size_t>(k)] * t[ch];
                }
                expectTexel(out.at(x, y), want, c.constant ? 1e-5f : 1e-4f,
                            std::string(c.program) + " " + pixelName(x, y));
            }
    }
}

TEST_F(BloomParticlesGlTest, OpaqueParticlesKeepTexelsFromThreeQuartersAlpha) {
    constexpr int N = 8;
    // Texel alphas around the cut: 0.75 passes, 0.7499 does not.
    const float alphas[] = {0.75f, 0.7499f, 1.0f, 0.5f, 0.8f, 0.0f, 0.75f, 0.9f};
    auto sheet = floatImage(N, N, [&](int x, int y) {
        return Texel{wave(x, y, 0), wave(x, y, 1), wave(x, y, 2), alphas[(x + y) % 8]};
    });
    // Colours halved; alpha kept.
    const std::vector<float> colours = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
    const Texel tint{0.5f, 1.0f, 2.0f, 1.0f};  // alpha 1: never dissolved
    const std::array<float, 3> normal{0.25f, 0.5f, 1.0f};
    auto structure = particleLayout();
    auto p = programs("particles3duv.vert", "image_particles_clip.frag", structure);
    for (float fade : {1.0f, 0.0f}) {
        auto out = render(N, N, 3, [&](Graphics& g) {
            g.setPipeline(p.get());
            texture(g, p.get(), "colorTexture", sheet.get());
            set(g, p.get(), "transform", identity());
            set(g, p.get(), "texScale", {1, 1});
            set(g, p.get(), "colorTransform", colours);
            set(g, p.get(), "normal", {normal[0], normal[1], normal[2]});
            drawQuads(g, structure, particle({tint[0], tint[1], tint[2], fade}, {0, 0, 0}));
        });
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const float a = alphas[(x + y) % 8];
                // Alpha 0 dissolves everywhere the hash is above 0, which is everywhere here.
                const bool kept = a >= 0.75f && fade == 1.0f;
                const Texel zero{0, 0, 0, 0};
                expectTexel(out[0].at(x, y), kept ? Texel{normal[0] * a, normal[1] * a, normal[2] * a, a} : zero, 1e-4f,
                            "normal " + pixelName(x, y));
                expectTexel(out[1].at(x, y),
                            kept ? Texel{0.5f * wave(x, y, 0) * tint[0], 0.5f * wave(x, y, 1) * tint[1],
                                         0.5f * wave(x, y, 2) * tint[2], a}
                                 : zero,
                            1e-4f, "color " + pixelName(x, y));
                expectTexel(out[2].at(x, y), kept ? Texel{0, 0, 0, a} : zero, 1e-4f, "texture " + pixelName(x, y));
            }
    }
}

// Water behind a pixel: flag exactly 1 on the left half, 0.999 on the right, and the block
// value varying so that the path in water is cut at both ends.
Texel flagAt(int x, int) {
    return {x < 4 ? 1.0f : 0.999f, 0, 0, 1};
}
float blockAt(int x, int y) {
    return std::array{-9.0f, -3.0f, 0.5f, -1.0f}[static_cast<size_t>((x + 2 * y) % 4)];
}

TEST_F(BloomParticlesGlTest, IndicatorsFadeInPastTwoUnitsAndEmitThroughWater) {
    constexpr int N = 8;
    auto sheet = floatImage(N, N, [](int x, int y) { return Texel{wave(x, y, 0), wave(x, y, 1), wave(x, y, 2), 1}; });
    auto flag = floatImage(N, N, flagAt);
    auto block = floatImage(N, N, [](int x, int y) { return Texel{blockAt(x, y), 0, 0, 1}; });
    const Texel water{0.2f, 0.4f, 0.8f, -0.3f};
    // Linear depth x / (2z + y - 1) of the indicators' window depth 0.5: 4.
    const float numerator = 8.0f, offset = 2.0f;
    auto structure = particleLayout();
    auto p = programs("indicator_particles.vert", "emit_particles.frag", structure, 1, 1);
    // The view depth w is the particle's z: x and y kept, w taken from z.
    const std::vector<float> depthAsW = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    struct Case {
        float w;
        float fade;  // 0 at w <= 2, 1 from 4 on, smooth between
        float numeratorSet;
    };
    const Case cases[] = {
        {2.0f, 0.0f, numerator}, {3.0f, 0.5f, numerator}, {4.0f, 1.0f, numerator}, {5.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        // The corner offset grows with w: (w / 32 + 1/2) / w of a unit in clip space once
        // divided. The scale makes the particle cover the target at every w.
        const float scale = 1.0f / ((c.w * 0.03125f + 0.5f) / c.w);
        auto out = render(N, N, 3, [&](Graphics& g) {
            g.setPipeline(p.get());
            texture(g, p.get(), "colorTexture", sheet.get());
            texture(g, p.get(), "waterFlag", flag.get());
            texture(g, p.get(), "waterBlock", block.get());
            set(g, p.get(), "transform", depthAsW);
            set(g, p.get(), "texScale", {scale, scale});
            set(g, p.get(), "colorTransform", identity());
            set(g, p.get(), "unproject", {c.numeratorSet, offset, 1.0f / N, 1.0f / N});
            set(g, p.get(), "waterColor", {water[0], water[1], water[2], water[3]});
            drawQuads(g, structure, particle({1.0f, 0.5f, 2.0f, 0.75f}, {0, 0, c.w}));
        });
        const std::string label = "w " + std::to_string(c.w) + " ";
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                if (c.w <= 2.0f) {
                    // Pushed beyond the far plane: nothing drawn.
                    for (int t = 0; t < 3; ++t)
                        expectTexel(out[static_cast<size_t>(t)].at(x, y), {0, 0, 0, 0}, 0, label + pixelName(x, y));
                    continue;
                }
                const Texel colour{wave(x, y, 0) * c.fade, wave(x, y, 1) * 0.5f * c.fade, wave(x, y, 2) * 2 * c.fade,
                                   0.75f * c.fade};
                Texel want{colour[0], colour[1], colour[2], colour[3]};
                if (c.numeratorSet != 0 && flagAt(x, y)[0] == 1.0f) {
                    const float L = numerator / (2 * 0.5f + offset - 1);
                    const float e = std::exp(std::min(L, std::max(L + blockAt(x, y), 0.0f)) * water[3]);
                    for (size_t ch = 0; ch < 3; ++ch) want[ch] *= water[ch] + e * (1 - water[ch]);
                }
                expectTexel(out[0].at(x, y), {0, 0, 0, 0}, 1e-4f, label + "normal " + pixelName(x, y));
                expectTexel(out[1].at(x, y), {0, 0, 0, colour[3]}, 1e-4f, label + "color " + pixelName(x, y));
                expectTexel(out[2].at(x, y), want, 1e-3f, label + "texture " + pixelName(x, y));
            }
    }
}

TEST_F(BloomParticlesGlTest, TransparentParticlesTakeGridLightOrWaterTint) {
    constexpr int N = 8;
    // A grid of X = 4, Z = 4 whose first corner is at (10, 20, 30): slice k holds 1 + k
    // (red), 2 + k (green), 0.5 (blue) at every cell, column i adds i / 8 to red.
    constexpr int X = 4, Z = 4;
    const std::array<float, 3> origin{10, 20, 30};
    auto gridLight = [](int i, int, int k) { return Texel{1.0f + k + i / 8.0f, 2.0f + k, 0.5f, 1}; };
    auto grid = floatImage(X * Z, X, [&](int x, int y) { return gridLight(x % X, y, x / X); });
    auto sheet = floatImage(N, N, [](int x, int y) {
        return Texel{wave(x, y, 0), wave(x, y, 1), wave(x, y, 2), 0.5f};
    });
    auto flag = floatImage(N, N, flagAt);
    auto block = floatImage(N, N, [](int x, int y) { return Texel{blockAt(x, y), 0, 0, 1}; });
    const Texel water{0.2f, 0.4f, 0.8f, -0.3f};
    const float numerator = 8.0f, offset = 2.0f, margin = 0.05f;
    auto structure = particleLayout();
    auto p = programs("image_particles.vert", "image_particles.frag", structure, 1, 1);
    struct Case {
        float red;     // negative: not lit by the grid
        float height;  // above the grid's bottom, in cells
        float weight;  // of slice `slice` + 1 against `slice`
        int slice;
    };
    // Between slices 1 and 2; below the first slice's centre; above the last one's; and clamped
    // to the margin at the top (z at 1 - margin: t = 3.3, past the last slice).
    const Case cases[] = {{1.0f, 1.75f, 0.25f, 1},
                          {1.0f, 0.3f, 0.0f, 0},
                          {1.0f, 3.8f, 0.0f, 3},
                          {1.0f, 9.0f, 0.0f, 3},
                          {-1.0f, 1.75f, 0.0f, 0}};
    for (const Case& c : cases) {
        const std::array<float, 3> centre{origin[0] + 2.5f, origin[1] + 1.5f, origin[2] + c.height};
        auto out = render(N, N, 3, [&](Graphics& g) {
            g.setPipeline(p.get());
            texture(g, p.get(), "colorTexture", sheet.get());
            texture(g, p.get(), "waterFlag", flag.get());
            texture(g, p.get(), "waterBlock", block.get());
            texture(g, p.get(), "light", grid.get());
            set(g, p.get(), "lightOffset", {origin[0], origin[1], origin[2]});
            set(g, p.get(), "lightDim", {1.0f / X, 1.0f / Z, margin});
            // Clip x and y from world x and y around the particle; w = 1.
            set(g, p.get(), "transform", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
            set(g, p.get(), "texScale", {1, 1});
            set(g, p.get(), "unproject", {numerator, offset, 1.0f / N, 1.0f / N});
            set(g, p.get(), "colorTransform", identity());
            set(g, p.get(), "waterColor", {water[0], water[1], water[2], water[3]});
            set(g, p.get(), "lightZ", {1.0f / Z, float(Z)});
            drawQuads(g, structure, particle({c.red, 0.5f, 2.0f, 0.8f}, centre));
        });
        // Column i = 2, row j = 1 of the grid; slices by height.
        Texel L = gridLight(2, 1, c.slice);
        if (c.weight > 0)
            for (size_t ch = 0; ch < 3; ++ch) L[ch] += c.weight * (gridLight(2, 1, c.slice + 1)[ch] - L[ch]);
        const bool lit = c.red >= 0;
        const std::string label = "height " + std::to_string(c.height) + (lit ? " lit " : " unlit ");
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const float a = 0.5f * 0.8f;
                Texel colour{wave(x, y, 0), wave(x, y, 1) * 0.5f, wave(x, y, 2) * 2, a};
                Texel tint{0, 0, 0, a};
                if (flagAt(x, y)[0] == 1.0f) {
                    // Window depth 0.5 (clip z 0 at w 1): linear depth 8 / (1 + 2 - 1) = 4.
                    const float Ld = numerator / (2 * 0.5f + offset - 1);
                    const float e = std::exp(std::min(Ld, std::max(Ld + blockAt(x, y), 0.0f)) * water[3]);
                    for (size_t ch = 0; ch < 3; ++ch) {
                        if (lit) {
                            tint[ch] = a * water[ch] * (1 - e);
                            colour[ch] *= e;
                        } else {
                            colour[ch] *= water[ch] + e * (1 - water[ch]);
                        }
                    }
                }
                if (lit)
                    for (size_t ch = 0; ch < 3; ++ch) colour[ch] *= L[ch];
                expectTexel(out[0].at(x, y), {0, 0, 0, 0}, 1e-4f, label + "normal " + pixelName(x, y));
                expectTexel(out[1].at(x, y), tint, 1e-3f, label + "color " + pixelName(x, y));
                expectTexel(out[2].at(x, y), colour, 1e-3f, label + "texture " + pixelName(x, y));
            }
    }
}

}  // namespace
}  // namespace testsupport
