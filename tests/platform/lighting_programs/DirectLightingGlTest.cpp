// The direct lights over a small G-buffer: sun and moon with and without shadow maps, point
// and spot lights over their volumes, against the surface response worked out per pixel.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "ProgramPixels.h"
#include "platform/graphics4/FragmentShader.h"

namespace directlighting {
namespace {

using testsupport::pixelName;
using testsupport::Texel;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(float k, V3 a) {
    return {k * a.x, k * a.y, k * a.z};
}
V3 operator*(V3 a, V3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float length(V3 a) {
    return std::sqrt(dot(a, a));
}
V3 normalize(V3 a) {
    return (1.0f / length(a)) * a;
}

// An 8 x 8 G-buffer. The screen-to-world matrix maps normalised device (x, y, z) to
// (4x + 8, 4y + 8, 4z + 4): pixel i lies at world x = i + 4.5 and depth d at height 8d.
constexpr int N = 8;
const std::vector<float> kScreenToWorld = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 8, 8, 4, 1};

float depthAt(int i, int j) {
    if (i == 7 && j == 7) return 1.0f;    // nothing drawn
    if (i == 7 && j == 3) return 0.25f;   // height 2
    if (i == 3 && j == 3) return 0.375f;  // height 3, right under the point light
    return static_cast<float>(16 + (3 * i + 5 * j) % 16) / 64.0f;
}
V3 normalAt(int i, int j) {
    static const V3 normals[] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, -0.6f, 0.8f}, {0.48f, 0.64f, 0.6f}, {-0.8f, 0, 0.6f}};
    return normals[(i + 2 * j) % 5];
}
float specularAt(int i, int j) {
    return static_cast<float>((i + j) % 4) / 3.0f;
}
Texel albedoAt(int i, int j) {
    static const float alphas[] = {1.0f, 0.0f, 0.5f, 1.0f, 0.25f};
    return {static_cast<float>((i * 5 + j) % 7) / 6.0f, static_cast<float>((i + j * 3) % 5) / 4.0f, 0.5f,
            alphas[(i * 3 + j) % 5]};
}
// Dry below 0.6, wet from 0.6 exactly.
float flagAt(int i, int j) {
    if (i == 3 && j == 3) return 0.0f;
    static const float flags[] = {0.59f, 0.6f, 1.0f, 0.0f};
    return flags[(i + j * 2) % 4];
}

// The world point of pixel (i, j) at depth value d.
V3 worldAt(int i, int j, float d) {
    return {static_cast<float>(i) + 4.5f, static_cast<float>(j) + 4.5f, 8.0f * d};
}

float pow32(float x) {
    float r = x;
    for (int k = 0; k < 5; ++k) r *= r;
    return r;
}

// Whether a pixel is lit as seen through water: by its flag, or as the program drawing one
// path of the pixels (PATH 1 dry, PATH 2 wet) takes every pixel.
bool wetAt(int i, int j, int path = 0) {
    return path == 0 ? flagAt(i, j) >= 0.6f : path == 2;
}

// What a light E arriving from direction l does to the pixel's surface; nothing when the
// pixel is discarded.
std::optional<Texel> respond(int i, int j, V3 p, V3 E, V3 l, V3 camera, bool sun, V3 sky = {}, int path = 0) {
    const V3 N = normalize(2.0f * (0.5f * normalAt(i, j) + V3{0.5f, 0.5f, 0.5f}) - V3{1, 1, 1});
    const Texel c0 = albedoAt(i, j);
    const float a = c0[3], s = specularAt(i, j);
    const bool wet = wetAt(i, j, path);
    const float NdotL = dot(N, l);
    float F, g, k;
    if (sun && !wet) {
        F = a * (NdotL - 0.5f) + 0.5f;
        if (F <= 0) return std::nullopt;
        g = NdotL;
        k = 1 + std::sqrt(a) * (s - 1);
    } else if (!wet) {
        if (NdotL <= 0) return std::nullopt;
        F = a * NdotL;
        g = NdotL;
        k = 1 + std::sqrt(a) * (s - 1);
    } else {
        g = a * (NdotL - 1) + 1;
        if (g <= 0) return std::nullopt;
        F = g;
        if (sun) F += 2 * (1 - a) * (1 - a) * (1 - N.z) * std::exp(-length(camera - p) / 4);
        k = a * s;
    }
    V3 c{c0[0], c0[1], c0[2]};
    if (sun) c = c + k * k * sky;
    const V3 S = k <= 0.5f ? 2 * k * c : c + (2 * k - 1) * (V3{1, 1, 1} - c);
    const V3 V = normalize(camera - p);
    const V3 R = -1.0f * l + 2 * NdotL * N;
    V3 rgb = F * (E * c);
    if (k > 0.005f) rgb = rgb + (std::clamp(5 * g, 0.0f, 1.0f) * pow32(std::max(dot(V, R), 0.0f))) * (E * S);
    return Texel{rgb.x, rgb.y, rgb.z, 1};
}

// Mask cells: open, except a half-open layer at height 4 over x 6..8 and one solid cell.
float maskCell(int x, int y, int z) {
    if (x == 9 && y == 9 && z == 3) return 0.0f;
    if (z == 4 && x >= 6 && x <= 8) return 0.5f;
    return 1.0f;
}

class DirectLightingGlTest : public testsupport::ProgramPixelTest {
protected:
    void SetUp() override {
        ProgramPixelTest::SetUp();
        depth = floatImage(N, N, [](int i, int j) { return Texel{depthAt(i, j), 0, 0, 1}; });
        color = floatImage(N, N, albedoAt);
        normal = floatImage(N, N, [](int i, int j) {
            const V3 n = normalAt(i, j);
            return Texel{0.5f * n.x + 0.5f, 0.5f * n.y + 0.5f, 0.5f * n.z + 0.5f, specularAt(i, j)};
        });
        flag = floatImage(N, N, [](int i, int j) { return Texel{flagAt(i, j), 0, 0, 1}; });
    }
    void bindGBuffer(Graphics& g, PipelineState* p) {
        texture(g, p, "depthTex", depth.get());
        texture(g, p, "colorTex", color.get());
        texture(g, p, "normalTex", normal.get());
        texture(g, p, "waterFlag", flag.get());
        set(g, p, "screenToWorld", kScreenToWorld);
    }
    // A light volume covering the target at clip w 1, so varying 0 is the pixel's position.
    void drawVolume(Graphics& g, PipelineState* p) {
        set(g, p, "transform", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        set(g, p, "scale", {1, 1});
        drawQuads(g, layout({{"vPos", VertexData::Float32_3X}}), {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0});
    }
    // What the point and spot programs share: the G-buffer, the mask and light and camera.
    void bindVolumeLight(Graphics& g, PipelineState* p, V3 light, float lightDepth, V3 camera, float extinction) {
        bindGBuffer(g, p);
        volume(p, "mask", 16, 16, 16, maskCell);
        set(g, p, "lightPos", {light.x, light.y, light.z, lightDepth});
        set(g, p, "camera", {camera.x, camera.y, camera.z, extinction});
        set(g, p, "radius", {1.0f / 16, 1.0f / 16, 1.0f / 16});
    }
    void compare(const testsupport::TargetTexels& out, int i, int j, const std::optional<Texel>& want, float tolerance,
                 const std::string& what) {
        // A discarded pixel keeps the cleared 0.
        testsupport::ProgramPixelTest::expectTexel(out.at(i, j), want ? *want : Texel{0, 0, 0, 0}, tolerance,
                                                   what + " " + pixelName(i, j));
    }

    rt::Ref<platform::Image> depth, color, normal, flag;
};

// The light left after the eight samples between the light and the surface.
float occlusion(V3 light, V3 L) {
    float through = 1;
    for (int k = 1; k <= 8; ++k) {
        const V3 q = light + (0.11f * static_cast<float>(k)) * L;
        auto cell = [](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, 15); };
        through *= maskCell(cell(q.x), cell(q.y), cell(q.z));
    }
    return through;
}

// The point a point or spot light lights at pixel (i, j): the surface, or under water a
// clear pixel at the light's own depth value when that is nearer.
V3 volumeLitPoint(int i, int j, float lightDepth) {
    const float d = depthAt(i, j), a = albedoAt(i, j)[3];
    return worldAt(i, j, flagAt(i, j) >= 0.6f ? std::min(d, a * (1 - lightDepth) + lightDepth) : d);
}

// Light E of a point or spot light at pos after the mask and, under water, the water.
V3 volumeLightAt(int i, int j, V3 E, V3 pos, V3 light, V3 camera, float extinction) {
    E = occlusion(light, pos - light) * E;
    return flagAt(i, j) >= 0.6f ? std::exp(extinction * length(camera - pos)) * E : E;
}

TEST_F(DirectLightingGlTest, PointLightReachesExactlyItsRangeThroughTheMask) {
    const V3 light{7.5f, 7.5f, 5.0f};
    const float lightDepth = 0.3f;  // where a clear pixel under water is lit
    const V3 camera{6, 2, 12};
    const float extinction = -0.2f;
    const V3 colour{3, 2, 1};
    auto p = programs("light.vert", "point_light.frag", layout({{"vPos", VertexData::Float32_3X}}));
    // Squared range 4: the surface 2 below the light at pixel (3, 3) is lit; then all of them.
    for (float range : {4.0f, 100.0f}) {
        auto out = render(N, N, 1, [&](Graphics& g) {
            g.setPipeline(p.get());
            bindVolumeLight(g, p.get(), light, lightDepth, camera, extinction);
            set(g, p.get(), "lightColor", {colour.x, colour.y, colour.z, range});
            drawVolume(g, p.get());
        })[0];
        int lit = 0;
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                std::optional<Texel> want;
                const V3 pos = volumeLitPoint(i, j, lightDepth);
                const V3 L = pos - light;
                if (depthAt(i, j) < 1 && dot(L, L) <= range) {
                    const V3 E =
                        volumeLightAt(i, j, (1.0f / (dot(L, L) + 16)) * colour, pos, light, camera, extinction);
                    want = respond(i, j, pos, E, (-1.0f / length(L)) * L, camera, false);
                }
                lit += want.has_value();
                compare(out, i, j, want, 1e-3f, "range " + std::to_string(range));
            }
        EXPECT_GT(lit, 0);
        if (range == 4.0f) {
            EXPECT_GT(out.at(3, 3)[3], 0.5f) << "the surface exactly at the range is lit";
        }
    }
}

TEST_F(DirectLightingGlTest, SpotLightCoversItsFrustumEdgesWithTheImageTurned) {
    const V3 light{7.5f, 7.5f, 6.0f};
    const V3 camera{6, 2, 12};
    const V3 colour{3, 2, 1};
    const float depthWeight = 8.0f, extinction = -0.2f;
    // A ramp image: red along u, green along v, read with linear filtering.
    auto spot = floatImage(64, 64, [](int x, int y) { return Texel{x / 63.0f, y / 63.0f, 0.5f, 1}; });
    // Frustum: x and y across (a quarter per cell from the light), z from 0 at the light's
    // height to 1 four cells below it. Pixel (7, 3) lies on the far corner edge x = z = 1.
    const std::vector<float> toFrustum = {0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -0.25f, 0, -1.875f, -1.875f, 1.5f, 1};
    auto p = programs("light.vert", "spot_light.frag", layout({{"vPos", VertexData::Float32_3X}}));
    auto out = render(N, N, 1, [&](Graphics& g) {
        g.setPipeline(p.get());
        bindVolumeLight(g, p.get(), light, 0.3f, camera, extinction);
        texture(g, p.get(), "spot_texture", spot.get(), true);
        set(g, p.get(), "posToFrustum", toFrustum);
        set(g, p.get(), "lightColor", {colour.x, colour.y, colour.z, depthWeight});
        set(g, p.get(), "crop", {0, 0, 1, 1});
        drawVolume(g, p.get());
    })[0];
    int lit = 0;
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            std::optional<Texel> want;
            const V3 pos = volumeLitPoint(i, j, 0.3f);
            const V3 f{0.25f * pos.x - 1.875f, 0.25f * pos.y - 1.875f, -0.25f * pos.z + 1.5f};
            const float across = 0.99f * f.z + 0.01f;
            const V3 fr{f.x / across, f.y / across, 2 * f.z - 1};
            if (depthAt(i, j) < 1 && std::fabs(fr.x) <= 1 && std::fabs(fr.y) <= 1 && std::fabs(fr.z) <= 1) {
                V3 E = (1.0f / (f.z * f.z * depthWeight + 16)) * colour;
                const float u = 0.5f - 0.5f * fr.y, v = 0.5f - 0.5f * fr.x;
                E = E * V3{std::clamp((u * 64 - 0.5f) / 63, 0.0f, 1.0f), std::clamp((v * 64 - 0.5f) / 63, 0.0f, 1.0f),
                           0.5f};
                E = volumeLightAt(i, j, E, pos, light, camera, extinction);
                want = respond(i, j, pos, E, normalize(light - pos), camera, false);
            }
            lit += want.has_value();
            compare(out, i, j, want, 1e-3f, "spot");
        }
    EXPECT_GT(lit, 0);
    EXPECT_GT(out.at(7, 3)[3], 0.5f) << "frustum x and z exactly 1 are lit";
}

TEST_F(DirectLightingGlTest, SunWithoutShadowMapsTestsTheHeightMapInsideTheAreaOnly) {
    const V3 lightDir = normalize({0.3f, -0.2f, 0.9f});
    const V3 colour{1.5f, 1.25f, 1.0f}, sky{0.2f, 0.3f, 0.6f}, camera{6, 2, 12};
    // A 10 x 16 area: columns from x = 10 on lie outside it, where the map would shade.
    auto heights = floatImage(10, 16, [](int x, int y) {
        const float h = x >= 9 ? 200.0f : static_cast<float>((x + y) % 3 * 2);
        return Texel{h / 255.0f, 0, 0, 1};
    });
    auto p = programs("screenquad.vert", "directional_light_noshadow.frag", layout({{"vPos", VertexData::Float32_2X}}));
    auto out = render(N, N, 1, [&](Graphics& g) {
        g.setPipeline(p.get());
        bindGBuffer(g, p.get());
        texture(g, p.get(), "heightmap", heights.get());
        set(g, p.get(), "lightDir", {lightDir.x, lightDir.y, lightDir.z});
        set(g, p.get(), "lightColor", {colour.x, colour.y, colour.z});
        set(g, p.get(), "camera", {camera.x, camera.y, camera.z});
        set(g, p.get(), "skyColor", {sky.x, sky.y, sky.z});
        set(g, p.get(), "invArea", {1.0f / 10, 1.0f / 16, 1.0f / 255});
        drawScreenQuad(g, p.get());
    })[0];
    int shaded = 0, outside = 0;
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            std::optional<Texel> want;
            const float d = depthAt(i, j);
            if (d < 1) {
                const V3 pos = worldAt(i, j, d);
                const V3 q = (pos + 0.5f * normalAt(i, j)) * V3{1.0f / 10, 1.0f / 16, 1.0f / 255};
                V3 E = colour;
                if (q.x > 0 && q.x < 1 && q.y > 0 && q.y < 1) {
                    const int hx = static_cast<int>(q.x * 10), hy = static_cast<int>(q.y * 16);
                    const float h = hx >= 9 ? 200.0f : static_cast<float>((hx + hy) % 3 * 2);
                    if (q.z < h / 255.0f) E = {0, 0, 0};
                    shaded += q.z < h / 255.0f;
                } else {
                    ++outside;
                }
                want = respond(i, j, pos, E, lightDir, camera, true, sky);
            }
            compare(out, i, j, want, 1e-3f, "sun");
        }
    EXPECT_GT(shaded, 0);
    EXPECT_GT(outside, 0);
}

TEST_F(DirectLightingGlTest, SunPicksTheShadowSplitByDepthAndAveragesShaftsUnderWater) {
    const V3 lightDir = normalize({0.3f, -0.2f, 0.9f});
    const V3 colour{1.5f, 1.25f, 1.0f}, sky{0.2f, 0.3f, 0.6f}, camera{6, 2, 12};
    // Each split's map holds one depth, compared with the reference depth 0.75 everywhere:
    // 0.9 passes (lit), 0.1 does not. The screen quad's "crop" (0.5, 0.5, 0.5, 0.5) is the
    // one the shadow lookup reads too (one uniform of the linked pair): light clip space to
    // map coordinates.
    const float splits[3] = {0.375f, 0.40625f, 0.4375f};
    const float dryMaps[4] = {0.9f, 0.1f, 0.9f, 0.1f};
    const float wetWave = 0.6f;
    auto wave = floatImage(4, 4, [&](int, int) { return Texel{0, 0, wetWave, 1}; });
    // Maps that send every point to light clip (0.5, 0.5, 0.5): map point (0.75, 0.75), depth 0.75.
    const std::vector<float> toLight = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};
    // The program as the registry holds it, and drawing one path of the pixels only: PATH
    // defined after the version line, as the frame compiles it.
    for (int path : {0, 1, 2}) {
        auto p = programs("screenquad.vert", "directional_light.frag", layout({{"vPos", VertexData::Float32_2X}}));
        if (path > 0) {
            std::string source = p->fragmentShader->source();
            source.insert(source.find('\n') + 1, "#define PATH " + std::to_string(path) + "\n");
            p->fragmentShader = rt::make<platform::graphics4::FragmentShader>(rt::String(source));
            p->compile();
            // Neither path reads the water flag; the dry one reads no waves either.
            leftOut = path == 1 ? std::set<std::string>{"waterFlag", "wave", "unproject", "waveParams1"}
                                : std::set<std::string>{"waterFlag"};
        }
        for (bool allLit : {false, true}) {
            std::vector<rt::Ref<platform::Image>> maps;
            for (int k = 0; k < 4; ++k)
                maps.push_back(platform::Image::createRenderTarget(4, 4, platform::TextureFormat::DEPTH16));
            // Filled in a pass of their own: ending a target's pass goes back to the window.
            drawFrame([&](Graphics&) {
                for (int k = 0; k < 4; ++k) {
                    auto mg = maps[static_cast<size_t>(k)]->get_g4();
                    mg->begin();
                    mg->clear(std::nullopt, allLit ? 0.9 : dryMaps[k]);
                    mg->end();
                }
            });
            auto out = render(N, N, 1, [&](Graphics& g) {
                g.setPipeline(p.get());
                bindGBuffer(g, p.get());
                texture(g, p.get(), "wave", wave.get());
                for (int k = 0; k < 4; ++k) {
                    const std::string name = "shadowMaps" + std::to_string(k);
                    auto unit = p->getTextureUnit(rt::String(name));
                    g.setTextureDepth(unit.get(), maps[static_cast<size_t>(k)].get());
                    g.setTextureCompareMode(unit.get(), true);
                    set(g, p.get(), ("shadowMats" + std::to_string(k)).c_str(), toLight);
                }
                set(g, p.get(), "splitPane", {splits[0], splits[1], splits[2], 0});
                set(g, p.get(), "unproject", {2, 0.5f, 3});
                set(g, p.get(), "waveParams1", {0.1f, 0.2f, 0.25f, 0.25f});
                set(g, p.get(), "lightDir", {lightDir.x, lightDir.y, lightDir.z});
                set(g, p.get(), "lightColor", {colour.x, colour.y, colour.z});
                set(g, p.get(), "camera", {camera.x, camera.y, camera.z});
                set(g, p.get(), "skyColor", {sky.x, sky.y, sky.z});
                drawScreenQuad(g, p.get());
            })[0];
            int exactSplit = 0;
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i) {
                    std::optional<Texel> want;
                    const float d = depthAt(i, j);
                    const bool wet = wetAt(i, j, path);
                    if (d < 1 && (allLit || !wet)) {
                        const V3 pos = worldAt(i, j, d);
                        // Dry: the split of the pixel's own depth; at a split's end the next one.
                        // Wet: every sample lit and the same wave, so the weights sum to 1.
                        const int split = d < splits[0] ? 0 : d < splits[1] ? 1 : d < splits[2] ? 2 : 3;
                        exactSplit += d == splits[0];
                        const float shade = wet ? wetWave : (allLit || dryMaps[split] > 0.5f ? 1.0f : 0.0f);
                        want = respond(i, j, pos, shade * colour, lightDir, camera, true, sky, path);
                    } else if (d < 1) {
                        continue;  // shafts through mixed splits follow the noise; not compared
                    }
                    compare(out, i, j, want, 1e-3f, (allLit ? "lit, path " : "split, path ") + std::to_string(path));
                }
            if (!allLit && path != 2) {
                EXPECT_GT(exactSplit, 0);
            }
        }
    }
    leftOut.clear();
}

V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TEST_F(DirectLightingGlTest, DustScattersAlongTheLitPartOfTheRay) {
    // A camera at the origin looking along +z: normalised device (x, y, z) lies on the ray
    // (x, y, 1) at distance factor 1 / (0.5 - 0.4 z).
    const std::vector<float> perspective = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -0.4f, 0, 0, 1, 0.5f};
    auto worldOf = [](float x, float y, float z) { return (1.0f / (0.5f - 0.4f * z)) * V3{x, y, 1}; };
    // The volume's far side at clip z 0.625: four times along each ray.
    const float farZ = 0.625f;
    // Scene depths: nothing (1), in front of the sphere, inside it, behind it.
    auto sceneDepth = [](int i, int j) {
        if (i == 0 && j == 0) return 1.0f;
        static const float depths[] = {0.05f, 0.55f, 0.7f, 0.95f};
        return depths[(i + 3 * j) % 4];
    };
    auto scene = floatImage(N, N, [&](int i, int j) { return Texel{sceneDepth(i, j), 0, 0, 1}; });
    auto noise = [](int i, int j) { return 0.5f + static_cast<float>((i * 3 + j * 5) % 8) / 8.0f; };
    auto dust = floatImage(N, N, [&](int i, int j) { return Texel{noise(i, j), 0, 0, 1}; });
    auto water = floatImage(N, N, [](int i, int j) { return Texel{(i + j) % 3 == 0 ? 1.0f : 0.999f, 0, 0, 1}; });
    auto blockOf = [](int i, int j) { return std::array{-9.0f, -1.0f, 0.5f}[static_cast<size_t>((i + 2 * j) % 3)]; };
    auto block = floatImage(N, N, [&](int i, int j) { return Texel{blockOf(i, j), 0, 0, 1}; });
    const Texel tint{0.2f, 0.4f, 0.8f, -0.3f};
    const V3 colour{3, 2, 1};
    const float extinction = -0.3f, numerator = 2, offset = 0.5f;
    auto structure = layout({{"vPos", VertexData::Float32_3X}});
    auto p = programs("dust.vert", "point_light_dust.frag", structure);
    // A light three units out (the camera outside its sphere) and one and a half (inside).
    for (const V3 light : {V3{0.1f, -0.2f, 3.0f}, V3{0.1f, -0.2f, 1.5f}}) {
        auto out = render(N, N, 1, [&](Graphics& g) {
            g.setPipeline(p.get());
            texture(g, p.get(), "depthTex", scene.get());
            texture(g, p.get(), "dust", dust.get());
            texture(g, p.get(), "waterFlag", water.get());
            texture(g, p.get(), "waterBlock", block.get());
            set(g, p.get(), "transform", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
            set(g, p.get(), "scale", {1, 1});
            set(g, p.get(), "screenToWorld", perspective);
            set(g, p.get(), "unproject", {numerator, offset, 1.0f / N, 1.0f / N});
            set(g, p.get(), "lightPos", {light.x, light.y, light.z});
            set(g, p.get(), "cameraPos", {0, 0, 0});
            set(g, p.get(), "lightColor", {colour.x, colour.y, colour.z, extinction});
            set(g, p.get(), "dustParams", {1, 1, 0, 0});
            set(g, p.get(), "waterColor", {tint[0], tint[1], tint[2], tint[3]});
            drawQuads(g, structure, {-1, -1, farZ, 1, -1, farZ, -1, 1, farZ, 1, 1, farZ});
        })[0];
        const float fade = std::exp(-(2 + farZ * farZ + 1) / (128.0f * 128.0f));
        int hidden = 0, drawn = 0;
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                const float x = (2 * i + 1) / float(N) - 1, y = (2 * j + 1) / float(N) - 1;
                std::optional<Texel> want;
                const float ds = sceneDepth(i, j);
                const V3 D = worldOf(x, y, farZ);
                const V3 S = worldOf(x, y, 2 * ds - 1);
                const float tIn = 2 * (dot(light, D) / dot(D, D)) - 1;
                const float tS = std::fabs(D.x) < std::fabs(D.y) ? S.y / D.y : S.x / D.x;
                if (ds < 1 && tS >= tIn) {
                    const float t0 = std::max(tIn, 0.0f), t1 = std::min(tS, 1.0f);
                    const V3 A = t0 * D - light, V = (t1 - t0) * D;
                    const float k = std::sqrt(dot(cross(V, A), cross(V, A)) + 4 * dot(V, V));
                    const float I = 4 / k * (std::atan((dot(V, V) + dot(A, V)) / k) - std::atan(dot(A, V) / k));
                    V3 Q = I * colour;
                    const float alpha = 1 - std::exp(noise(i, j) * extinction * (t1 - t0) * length(D));
                    if ((i + j) % 3 == 0) {
                        const float L = numerator / (2 * (farZ * 0.5f + 0.5f) + offset - 1);
                        const float e = std::exp(std::clamp(L + blockOf(i, j), 0.0f, L) * tint[3]);
                        Q = Q *
                            V3{tint[0] + e * (1 - tint[0]), tint[1] + e * (1 - tint[1]), tint[2] + e * (1 - tint[2])};
                    }
                    want = Texel{alpha * fade * Q.x, alpha * fade * Q.y, alpha * fade * Q.z, alpha};
                }
                hidden += ds < 1 && !want;
                drawn += want.has_value();
                compare(out, i, j, want, 1e-3f, "light at " + std::to_string(light.z));
            }
        EXPECT_GT(drawn, 0);
        if (light.z == 3.0f) {
            EXPECT_GT(hidden, 0);
        }
    }
}

}  // namespace
}  // namespace directlighting
