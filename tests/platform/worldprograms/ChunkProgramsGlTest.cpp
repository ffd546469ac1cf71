// The chunk, model, shadow and selection programs on the offscreen driver, against
// references computed here from what each program is meant to compute.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProgramHarness.h"

namespace worldprograms {
namespace {

Vec3 faceNormal(float code) {
    switch (static_cast<int>(code)) {  // toward zero
    case 0: return {0, 0, -1};
    case 1: return {0, 0, 1};
    case 2: return {-1, 0, 0};
    case 3: return {1, 0, 0};
    case 4: return {0, -1, 0};
    default: return {0, 1, 0};
    }
}

class ChunkProgramsGlTest : public ProgramTest {};

// Chunk faces: the face code picks the normal (truncated toward zero, unknown codes +y)
// and the texture axes, mirrored so u runs along the tangent; the overlay layer blends over
// the base; the grid shows by how the face meets gridDir.
TEST_F(ChunkProgramsGlTest, ChunkFacesWriteNormalColourAndGrid) {
    const Vec4 colors[3] = {{0.2f, 0.4f, 0.6f, 1}, {0.9f, 0.9f, 0.9f, 0.25f}, {0.3f, 0.1f, 0.0f, 0.5f}};
    const Vec4 normals[3] = {{0.6f, 0.3f, 0.9f, 0.7f}, {0.5f, 0.5f, 1, 0.2f}, {0.2f, 0.8f, 0.6f, 0.1f}};
    std::vector<Texels> colorLayers, normalLayers;
    for (int i = 0; i < 3; ++i) {
        colorLayers.emplace_back(2, 2, colors[i]);
        normalLayers.emplace_back(2, 2, normals[i]);
    }
    Texels grid(2, 2);
    grid.at(0, 0) = {1, 0, 0, 1};
    grid.at(1, 0) = {0, 1, 0, 1};
    grid.at(0, 1) = {0, 0, 1, 1};
    grid.at(1, 1) = {1, 1, 1, 0.5f};

    struct Case {
        float code;
        float layer;
        float overlay;  // 0 none, else layer + 1
        Vec4 gridDir;
        Vec4 gridColor;
    };
    const Vec4 gridOn{1, 0.5f, 0.25f, 1};
    const Case cases[] = {
        {0, 0, 0, {0, 0, 1, 0}, gridOn},        // facing away from gridDir: the grid subtracts
        {1, 0, 0, {0, 0, 1, 0}, gridOn},        // up
        {2.9f, 0, 1, {1, 0, 0, 1}, gridOn},     // code 2, axes of 2.9; overlay 1 draws layer 0; |N|
        {7, 0, 3, {0, 1, 0, 0}, gridOn},        // unknown code faces +y; overlay layer 2
        {3, 0, 0, {1, 0, 0, 0}, {1, 1, 1, 0}},  // grid off
        {4, 1, 3, {0, 1, 0, 0}, gridOn},        // base layer's alpha 0.25: discarded under any overlay
        {5, 0, 0, {0, 1, 0, 0}, gridOn},
    };
    const Vec3 chunk{16, 32, 48};
    const float texScale = 0.5f;
    for (const Case& c : cases) {
        const std::string what = "code " + std::to_string(c.code) + " overlay " + std::to_string(c.overlay);
        // The face's two axes span the target: a and b from 0 to 2, the third axis at 1.
        const bool side = c.code >= 1.5f && c.code <= 3.5f;
        const int ia = side ? 1 : 0;
        const int ib = side ? 2 : (c.code < 1.5f ? 1 : 2);
        std::array<Vec4, 4> transform{};
        transform[0][ia] = 1;
        transform[0][3] = -chunk[ia] - 1;
        transform[1][ib] = 1;
        transform[1][3] = -chunk[ib] - 1;
        transform[3][3] = 1;
        std::vector<float> vertices;
        for (auto [a, b] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}, {2.0f, 2.0f}}) {
            Vec4 pos{1, 1, 1, c.code};
            pos[ia] = a;
            pos[ib] = b;
            vertices.insert(vertices.end(), {pos[0], pos[1], pos[2], pos[3], c.layer, c.overlay});
        }
        auto p = pipeline("main.vert", "main.frag", layout({{"vPos", 4}, {"vTex", 2}}));
        auto colorArray = uploadArray(colorLayers);
        auto normalArray = uploadArray(normalLayers);
        auto gridImage = grid.upload();
        Readback out = pass(8, 8, 3, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "transform", transform);
            set(g, p.get(), "chunkPos", Vec4{chunk[0], chunk[1], chunk[2], 0});
            set(g, p.get(), "tex_scale", Vec4{texScale, texScale, 0, 0});
            set(g, p.get(), "gridColor", c.gridColor);
            set(g, p.get(), "gridDir", c.gridDir);
            texture(g, p.get(), "colorTexture", colorArray.get());
            texture(g, p.get(), "normalTexture", normalArray.get());
            texture(g, p.get(), "gridTexture", gridImage.get(), false, true);
            drawQuads(g, p.get(), vertices);
        });

        const Vec3 n = faceNormal(c.code);
        const auto frame = frameOf(n);
        Vec4 color = colors[static_cast<int>(c.layer)];
        Vec4 normal = normals[static_cast<int>(c.layer)];
        if (c.overlay > 0) {
            const Vec4 o = colors[static_cast<int>(c.overlay) - 1];
            const Vec4 on = normals[static_cast<int>(c.overlay) - 1];
            for (int k = 0; k < 3; ++k) color[k] = color[k] * (1 - o[3]) + o[k];
            for (int k = 0; k < 4; ++k) normal[k] = normal[k] + o[3] * (on[k] - normal[k]);
        }
        const Vec3 w = storedNormal(frame, normal);
        const Vec3 d = c.gridDir[3] == 1 ? Vec3{std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])} : n;
        const float weight = dot3(d, {c.gridDir[0], c.gridDir[1], c.gridDir[2]});
        const float m = c.code + (side ? 1.0f : 0.0f);
        const float s = 2 * (m - 2 * std::floor(m / 2)) - 1;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const std::string at = what + " at " + std::to_string(x) + "," + std::to_string(y);
                if (colors[static_cast<int>(c.layer)][3] < 0.5f) {
                    for (const Texels& t : out.targets) EXPECT_TRUE(cleared(t.at(x, y))) << at;
                    continue;
                }
                expectNear(out.targets[0].at(x, y), {w[0], w[1], w[2], normal[3]}, 1e-4f, at + " normal");
                expectNear(out.targets[1].at(x, y), {color[0], color[1], color[2], 1}, 1e-4f, at + " colour");
                const float a = (static_cast<float>(x) + 0.5f) / 4, b = (static_cast<float>(y) + 0.5f) / 4;
                const float u = s * a * texScale, v = -b * texScale;
                Vec4 want{};
                if (c.gridColor[3] > 0) {
                    const Vec4 cell = grid.nearest(2 * u, 2 * v, true);
                    for (int k = 0; k < 4; ++k) want[k] = weight * (cell[k] * c.gridColor[k]);
                }
                expectNear(out.targets[2].at(x, y), want, 1e-4f, at + " grid");
            }
        }
    }
}

}  // namespace
}  // namespace worldprograms
