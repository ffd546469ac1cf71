// The water programs on the offscreen driver against references computed here: the
// surface pass, the water-blocking models, and the full-screen steps of the water pass,
// each case one column of a small float target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProgramHarness.h"

namespace worldprograms {
namespace {

// Linear depth terms of a camera projection with near plane 0.1 and far plane 100.
constexpr float kNumerator = -0.2002f, kOffset = -1.002f;
float linearDepth(float d) {
    return kNumerator / (2 * d + kOffset - 1);
}

// One value per column, in the red channel (and the others where given).
Texels columns(const std::vector<Vec4>& values) {
    Texels t(static_cast<int>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) t.at(static_cast<int>(i), 0) = values[i];
    return t;
}
Texels reds(const std::vector<float>& values) {
    std::vector<Vec4> v;
    for (float r : values) v.push_back({r, 0, 0, 0});
    return columns(v);
}

class WaterProgramsGlTest : public ScreenPassTest {};

// Front faces write flag 0.5 and the wave normal, back faces flag 1 and the turned normal;
// the second wave layer scrolls the other way; a surface at the far plane writes a depth
// below 1 (0.999999 front, 0.9999999 back).
TEST_F(WaterProgramsGlTest, SurfaceFacesWriteFlagNormalAndADepthBelowOne) {
    Texels wave(2, 1);
    wave.at(0, 0) = {0.8f, 0.3f, 0.9f, 0};
    wave.at(1, 0) = {0.4f, 0.6f, 0.7f, 0};
    auto waveImage = wave.upload();
    auto p = pipeline("water.vert", "water.frag", layout({{"vPos", 3}}), [](PipelineState& s) {
        s.depthMode = 0;
        s.depthWrite = true;
        s.depthClip = false;  // clamped to the far plane, not clipped
    });
    // Layer 1 reads texel 0, layer 2 texel 1 only if its scroll is subtracted.
    const Vec4 params1{0.25f, 0.25f, 0.01f, 0.01f}, params2{-0.75f, -0.25f, 0.01f, 0.01f};
    Vec3 m{};
    for (int i = 0; i < 3; ++i) m[i] = (2 * wave.at(0, 0)[i] - 1) - (2 * wave.at(1, 0)[i] - 1) / 2;
    const Vec3 n = normalized({m[0], m[1], m[2] + 0.5f});
    struct Case {
        bool front;
        float clipZ;  // with w 1
        float depth;  // window depth written
    };
    for (const Case& c : {Case{true, 0.2f, 0.600006f}, Case{true, 1, 0.999999f}, Case{false, 0.2f, 0.600006f},
                          Case{false, 1, 0.9999999f}}) {
        // The plain clip depth z gives 1.00001 z + 0.00001, pushed slightly back.
        const std::array<Vec4, 4> transform = {Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 0, c.clipZ},
                                               Vec4{0, 0, 0, 1}};
        const float x0 = c.front ? -1.0f : 1.0f, x1 = -x0;  // turned round for a back face
        Readback out = pass(
            4, 4, 1, kClear,
            [&](Graphics& g) {
                g.setPipeline(p.get());
                set(g, p.get(), "transform", transform);
                set(g, p.get(), "waveParams1", params1);
                set(g, p.get(), "waveParams2", params2);
                texture(g, p.get(), "wave", waveImage.get(), false, true);
                drawQuads(g, p.get(), {x0, -1, 0, x1, -1, 0, x0, 1, 0, x1, 1, 0});
            },
            true);
        const std::string what = std::string(c.front ? "front" : "back") + " at " + std::to_string(c.clipZ);
        const Vec4 want = c.front ? Vec4{0.5f, n[0] / 2 + 0.5f, n[1] / 2 + 0.5f, n[2] / 2 + 0.5f}
                                  : Vec4{1, 0.5f - n[0] / 2, 0.5f - n[1] / 2, 0.5f - n[2] / 2};
        expectNear(out.targets[0].at(1, 2), want, 1e-4f, what);
        EXPECT_NEAR(out.depthAt(1, 2), c.depth, 2e-7f) << what;
        EXPECT_LT(out.depthAt(1, 2), 1.0f) << what;
    }
}

// Models that keep water out: nothing where there is no water, nor in front of a surface
// seen from above; front faces add their linear depth, back faces subtract it, clipped at
// the surface when seen from inside water; the mask counts faces behind the surface.
TEST_F(WaterProgramsGlTest, BlockingModelsAccumulateSignedDepths) {
    const float z = 0.6f;  // window depth of the model's faces
    struct Case {
        float flag, waterDepth, sceneDepth;
    };
    const std::vector<Case> cases = {
        {0, 0.7f, 0.9f},                        // no water: discarded
        {0.5f, 0.7f, 0.9f},                     // in front of a surface seen from above: discarded
        {0.5f, 0.5f, 0.9f},                     // behind the surface: from the surface to the face
        {0.5f, 0.5f, 0.55f},                    // the scene in front of the face cuts it
        {1, 0.7f, 0.9f},                        // inside water: up to the face
        {1, 0.5f, 0.9f},                        // inside water: clipped at the surface
        {0.999f, 0.5f, 0.9f}, {1, 0.6f, 0.9f},  // face exactly at the water depth counts in the mask
    };
    std::vector<float> flags, waterDepths, sceneDepths;
    for (const Case& c : cases) {
        flags.push_back(c.flag);
        waterDepths.push_back(c.waterDepth);
        sceneDepths.push_back(c.sceneDepth);
    }
    auto flagImage = reds(flags).upload(), waterImage = reds(waterDepths).upload(),
         sceneImage = reds(sceneDepths).upload();
    const int w = static_cast<int>(cases.size());
    for (bool front : {true, false}) {
        auto p = pipeline("object.vert", "water_block.frag", layout({{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}));
        const std::array<Vec4, 4> view = {Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 0, 2 * z - 1},
                                          Vec4{0, 0, 0, 1}};
        const float x0 = front ? -1.0f : 1.0f, x1 = -x0;
        Readback out = pass(w, 1, 2, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "transform", view);
            set(g, p.get(), "objectTransform", identityRows());
            set(g, p.get(), "unproject", Vec4{kNumerator, kOffset, 1.0f / static_cast<float>(w), 1});
            texture(g, p.get(), "waterFlag", flagImage.get());
            texture(g, p.get(), "waterDepth", waterImage.get());
            texture(g, p.get(), "depthTex", sceneImage.get());
            std::vector<float> v;
            for (auto [x, y] : {std::pair{x0, -1.0f}, {x1, -1.0f}, {x0, 1.0f}, {x1, 1.0f}})
                v.insert(v.end(), {0, 0, 1, x, y, 0, 0, 0});
            drawQuads(g, p.get(), v);
        });
        for (int i = 0; i < w; ++i) {
            const Case& c = cases[static_cast<size_t>(i)];
            const std::string what = std::string(front ? "front" : "back") + " case " + std::to_string(i);
            if (c.flag == 0 || (c.flag != 1 && z < c.waterDepth)) {
                EXPECT_TRUE(cleared(out.targets[0].at(i, 0)) && cleared(out.targets[1].at(i, 0))) << what;
                continue;
            }
            const float sigma = front ? -1.0f : 1.0f;
            const float e = std::min(c.sceneDepth, z);
            const float v =
                c.flag == 1 ? linearDepth(std::min(c.waterDepth, e)) : linearDepth(e) - linearDepth(c.waterDepth);
            const float mask = sigma * (z >= c.waterDepth ? 1.0f : 0.0f);
            expectNear(out.targets[0].at(i, 0), {-sigma * v, -sigma * v, -sigma * v, -sigma * v}, 1e-4f, what);
            expectNear(out.targets[1].at(i, 0), {mask, mask, mask, mask}, 1e-6f, what + " mask");
        }
    }
}

// The full-screen water steps, one case a column: the mask's correction of the blocked
// length, the inside-water marking with its depth, the water's colour and transmittance,
// and the surface handed over to the G-buffer.
TEST_F(WaterProgramsGlTest, FullScreenStepsOfTheWaterPass) {
    struct Case {
        float flag, waterDepth, sceneDepth, block, mask;
    };
    const std::vector<Case> cases = {
        {0, 0.5f, 0.9f, 0, 1},          // no water
        {0.5f, 0.5f, 0.9f, -0.2f, 1},   // surface from above, scene behind it
        {0.5f, 0.5f, 0.3f, 0, 1},       // scene in front of the surface
        {0.5f, 0.5f, 1, 0, 0},          // sky behind the surface
        {1, 0.7f, 1, -0.1f, 1},         // inside water, sky behind the surface
        {1, 0.5f, 0.9f, 0.3f, 1},       // inside, surface in front of the scene (block clamped to 0)
        {1, 0.9f, 0.6f, -0.2f, 0.25f},  // inside, the scene in the water; mask below 0.5
        {1, 0.9f, 0.6f, -5, 1},         // the whole ray blocked
    };
    const int w = static_cast<int>(cases.size());
    std::vector<Vec4> flagTexels;
    std::vector<float> waterDepths, sceneDepths, blocks, masks, alphas;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        flagTexels.push_back({c.flag, 0.1f * static_cast<float>(i), 0.3f, 0.9f});
        waterDepths.push_back(c.waterDepth);
        sceneDepths.push_back(c.sceneDepth);
        blocks.push_back(c.block);
        masks.push_back(c.mask);
        alphas.push_back(0.05f * static_cast<float>(i));
    }
    Texels colorTexels = reds(alphas);
    for (Vec4& t : colorTexels.texels) t = {0, 0, 0, t[0]};
    auto flag = columns(flagTexels).upload(), waterDepth = reds(waterDepths).upload(),
         scene = reds(sceneDepths).upload(), block = reds(blocks).upload(), mask = reds(masks).upload(),
         color = colorTexels.upload(), dust = Texels(2, 2, {0.5f, 0, 0, 0}).upload();
    auto run = [&](const char* program, int targets, const std::function<void(Graphics&, PipelineState*)>& bind,
                   bool depth = false) {
        auto p = screenPipeline(program, [&](PipelineState& s) {
            s.depthMode = 0;
            s.depthWrite = depth;
        });
        return pass(
            w, 1, targets, kClear,
            [&](Graphics& g) {
                g.setPipeline(p.get());
                bind(g, p.get());
                drawScreen(g, p.get());
            },
            depth, 0.25);
    };
    const Vec4 unproject{kNumerator, kOffset, 0, 0};

    Readback maskBlock = run("water_mask_block.frag", 1, [&](Graphics& g, PipelineState* p) {
        set(g, p, "unproject", unproject);
        texture(g, p, "waterMask", mask.get());
        texture(g, p, "waterFlag", flag.get());
        texture(g, p, "waterDepth", waterDepth.get());
        texture(g, p, "depthTex", scene.get());
    });
    Readback inside = run(
        "water_mask.frag", 1,
        [&](Graphics& g, PipelineState* p) {
            set(g, p, "unproject", unproject);
            texture(g, p, "depthTex", scene.get());
            texture(g, p, "waterBlock", block.get());
            texture(g, p, "waterMask", mask.get());
        },
        true);
    const Vec4 waterColor{0.1f, 0.3f, 0.5f, -0.8f}, surfaceColor{0.6f, 0.7f, 0.8f, -2};
    Readback final = run("water_final.frag", 2, [&](Graphics& g, PipelineState* p) {
        set(g, p, "unproject", Vec4{kNumerator, kOffset, 0.7f, 0});  // dust strength 0.7 on a dust of 0.5
        set(g, p, "dustParams", Vec4{1, 1, 0, 0});
        set(g, p, "waterColor", waterColor);
        set(g, p, "surfaceColor", surfaceColor);
        texture(g, p, "waterFlag", flag.get());
        texture(g, p, "depthTex", scene.get());
        texture(g, p, "waterDepth", waterDepth.get());
        texture(g, p, "waterBlock", block.get());
        texture(g, p, "dust", dust.get(), false, true);
    });
    Readback exit = run(
        "water_exit.frag", 1,
        [&](Graphics& g, PipelineState* p) {
            texture(g, p, "waterFlag", flag.get());
            texture(g, p, "waterDepth", waterDepth.get());
            texture(g, p, "colorTex", color.get());
        },
        true);

    for (int i = 0; i < w; ++i) {
        const Case& c = cases[static_cast<size_t>(i)];
        const std::string what = "case " + std::to_string(i);
        const float lw = linearDepth(c.waterDepth), ls = linearDepth(c.sceneDepth);
        // Mask correction.
        if (c.mask < 0.5f) {
            EXPECT_TRUE(cleared(maskBlock.targets[0].at(i, 0))) << what;
        } else {
            const float v = c.flag == 1 ? std::min(lw - ls, 0.0f) : -lw;
            expectNear(maskBlock.targets[0].at(i, 0), {v, v, v, v}, 1e-4f, what + " mask block");
        }
        // Inside-water marking: the far value's linear depth stays finite.
        const float lsFar = kNumerator / (1.99998f * c.sceneDepth + kOffset - 1);
        if (lsFar + c.block < 0.01f) {
            expectNear(inside.targets[0].at(i, 0), {0, 0, 0, 0}, 1e-6f, what + " blocked");
            EXPECT_NEAR(inside.depthAt(i, 0), 0.9999999f, 2e-7f) << what;
        } else if (c.mask < 0.5f) {
            EXPECT_TRUE(cleared(inside.targets[0].at(i, 0))) << what;
            EXPECT_NEAR(inside.depthAt(i, 0), 0.25f, 1e-6f) << what;
        } else {
            expectNear(inside.targets[0].at(i, 0), {1, 1, 1, 1}, 1e-6f, what + " inside");
            EXPECT_NEAR(inside.depthAt(i, 0), 0.9999999f, 2e-7f) << what;
        }
        // Colour and transmittance.
        const float wb = std::min(c.block, 0.0f);
        const bool discarded = c.flag == 0 || (c.flag != 1 && c.sceneDepth < c.waterDepth);
        if (discarded) {
            EXPECT_TRUE(cleared(final.targets[0].at(i, 0)) && cleared(final.targets[1].at(i, 0))) << what;
        } else {
            Vec3 colour{};
            float t = 0;
            if (c.flag == 1) {
                // Dust of 0.5 scatters half the water's colour, whatever its strength.
                const Vec3 scatter{0.5f * waterColor[0], 0.5f * waterColor[1], 0.5f * waterColor[2]};
                const float e1 = std::exp(0.25f * (wb + lw) * waterColor[3]);
                for (int k = 0; k < 3; ++k) {
                    if (c.sceneDepth == 1) {
                        colour[k] = scatter[k] + e1 * (surfaceColor[k] - scatter[k]);
                    } else if (c.waterDepth < c.sceneDepth) {
                        const float e2 = std::exp((ls - lw) * surfaceColor[3]);
                        colour[k] = scatter[k] + e1 * (1 - e2) * (surfaceColor[k] - scatter[k]);
                    } else {
                        colour[k] = scatter[k];
                    }
                }
                if (c.sceneDepth == 1)
                    t = 0;
                else if (c.waterDepth < c.sceneDepth)
                    t = std::exp((wb + lw) * waterColor[3] + (ls - lw) * surfaceColor[3]);
                else
                    t = std::exp((wb + ls) * waterColor[3]);
            } else {
                colour = {surfaceColor[0], surfaceColor[1], surfaceColor[2]};
                t = c.sceneDepth == 1 ? 0.0f : std::exp((wb + ls - lw) * surfaceColor[3]);
            }
            expectNear(final.targets[0].at(i, 0), {colour[0], colour[1], colour[2], t}, 1e-3f, what + " colour");
            expectNear(final.targets[1].at(i, 0), {0, 0, 0, t}, 1e-3f, what + " emitted");
        }
        // Hand-over to the G-buffer.
        if (c.flag == 0) {
            EXPECT_TRUE(cleared(exit.targets[0].at(i, 0))) << what;
            EXPECT_NEAR(exit.depthAt(i, 0), 0.25f, 1e-6f) << what;
        } else {
            const Vec4& f = flagTexels[static_cast<size_t>(i)];
            expectNear(exit.targets[0].at(i, 0), {f[1], f[2], f[3], 1 - alphas[static_cast<size_t>(i)]}, 1e-6f,
                       what + " exit");
            EXPECT_NEAR(exit.depthAt(i, 0), c.waterDepth, 1e-6f) << what;
        }
    }
}

}  // namespace
}  // namespace worldprograms
