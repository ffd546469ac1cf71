// The sky's programs: colour by elevation, the star field, the sun sprite and the moon
// with its phase, against the same formulas per pixel.
#include <algorithm>
#include <cmath>

#include "ProgramPixels.h"

namespace testsupport {
namespace {

using Vec3 = std::array<float, 3>;

// A scatter map whose channels run linearly over its 512 texels: read with linear filtering,
// the colour at u is a straight line between the first and last texel centres.
Texel scatterTexel(int k) {
    // Dividing by the last index makes texel 0 exactly 0 and texel 511 exactly 1. Red rises while
    // green falls, so a mirrored coordinate or swapped channels would change the result.
    const float f = static_cast<float>(k) / 511.0f;
    return {f, 1.0f - f, 0.5f, 1.0f};
}
Texel scatterAt(float u) {
    // Texel k has its centre at u = (k + 0.5) / 512, hence the half texel taken off. At u = 0.5
    // this gives 255.5 and a red of 0.5. At u = 0 and u = 1 it gives -0.5 and 511.5, which clamp
    // to the end texels just as clamped addressing does.
    const float k = std::clamp(u * 512.0f - 0.5f, 0.0f, 511.0f);
    const float f = k / 511.0f;
    return {f, 1.0f - f, 0.5f, 1.0f};
}

// Pixel centre of a target of n x n, in -1..1.
float centre(int i, int n) {
    // For n = 8 the centres run from -0.875 to 0.875 in steps of 0.25, so no pixel samples the
    // corner values themselves.
    return (2.0f * static_cast<float>(i) + 1.0f) / static_cast<float>(n) - 1.0f;
}

class SkyGlTest : public ProgramPixelTest {
protected:
    void SetUp() override {
        ProgramPixelTest::SetUp();
        // Made on the running system, so its texture exists before any unit is bound.
        scatter = floatImage(512, 1, [](int x, int) { return scatterTexel(x); });
    }
    // Shared by the atmosphere and moon tests. Bind it with linear filtering, since scatterAt
    // computes the interpolated value, not the nearest texel.
    rt::Ref<platform::Image> scatter;

    // The corner quad (-1, -1), (1, -1), (-1, 1), (1, 1) of two-float positions.
    void drawCornerQuad(Graphics& g) {
        // The vertex order must stay the same as the corner order in cornerColumns, which supplies
        // one direction for each of these vertices.
        drawQuads(g, layout({{"vPos", VertexData::Float32_2X}}), {-1, -1, 1, -1, -1, 1, 1, 1});
    }
    // Columns of the corners' view directions, as the sky drawing hands them over.
    static std::vector<float> cornerColumns(const std::function<Vec3(float, float)>& dir) {
        std::vector<float> m;
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}}) {
            const Vec3 d = dir(x, y);
            // The trailing 0 pads each direction to a full column, giving the 16 floats of a mat4.
            // Column 0 belongs to corner (-1, -1), column 3 to (1, 1).
            m.insert(m.end(), {d[0], d[1], d[2], 0});
        }
        return m;
    }
};

TEST_F(SkyGlTest, SkyColourFollowsTheSineOfTheElevation) {
    constexpr int N = 8;
    const Vec3 tint{2.0f, 0.5f, 1.0f};
    // Directions vary linearly over the screen, so the interpolated direction is exact.
    const std::function<Vec3(float, float)> cases[] = {
        [](float, float) {
            // The length is 3 on purpose of the check: only a normalised direction gives 3 / 3 =
            // 1, and so the last texel.
            return Vec3{0, 0, 3};
        },  // straight up: u = 1
        [](float x, float y) {
            // With z = 0 the lookup clamps to the first texel, {0, 1, 0.5, 1}. The y part stays at
            // 1 or more, so the length is never zero.
            return Vec3{1 + x, 2 + y, 0};
        },  // the horizon: u = 0
        [](float x, float y) {
            // Varies in both screen directions with z above 0 throughout. At the middle of the
            // screen it is (0, 0.3, 0.6), which gives u = 0.6 / 0.671, about 0.89.
            return Vec3{0.5f * x, 0.3f + 0.4f * y, 0.6f + 0.3f * y - 0.2f * x};
        },
    };
    for (const auto& dir : cases) {
        auto p = programs("atmosphere.vert", "atmosphere.frag", layout({{"vPos", VertexData::Float32_2X}}));
        auto out = render(N, N, 3, [&](Graphics& g) {
            g.setPipeline(p.get());
            texture(g, p.get(), "scatterMap", scatter.get(), true);
            set(g, p.get(), "texCoord", cornerColumns(dir));
            set(g, p.get(), "scatterCol", {tint[0], tint[1], tint[2]});
            drawCornerQuad(g);
        });
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const Vec3 d = dir(centre(x, N), centre(y, N));
                // z is the up axis here, so z over the length is the sine of the elevation and is
                // used directly as u.
                const Texel c = scatterAt(d[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
                expectTexel(out[0].at(x, y), {0, 0, 0, 0}, 0, "normal " + pixelName(x, y));
                // An alpha of 1 differs from the cleared 0, so this also shows that the program
                // writes the second target.
                expectTexel(out[1].at(x, y), {0, 0, 0, 1}, 0, "color " + pixelName(x, y));
                expectTexel(out[2].at(x, y), {c[0] * tint[0], c[1] * tint[1], c[2] * tint[2], c[3]}, 1e-4f,
                            "texture " + pixelName(x, y));
            }
    }
    // The ends of the map, exactly.
    auto out = render(1, 1, 3, [&](Graphics& g) {
        auto p = programs("atmosphere.vert", "atmosphere.frag", layout({{"vPos", VertexData::Float32_2X}}));
        g.setPipeline(p.get());
        texture(g, p.get(), "scatterMap", scatter.get(), true);
        set(g, p.get(), "texCoord", cornerColumns([](float, float) { return Vec3{0, 0, 1}; }));
        set(g, p.get(), "scatterCol", {1, 1, 1});
        drawCornerQuad(g);
    });
    // u = 1 lies past the last texel centre, so no blending between neighbours takes place and the
    // tolerance can be tighter than above.
    expectTexel(out[2].at(0, 0), scatterTexel(511), 1e-6f, "straight up");
}

TEST_F(SkyGlTest, StarFieldMapsDirectionsToLongitudeAndPolarAngle) {
    // Width and height differ, so exchanging the two texture axes would not pass unnoticed.
    constexpr int N = 16, W = 64, H = 32;
    // Linear ramps: red along u, green along v.
    auto stars = floatImage(W, H, [](int x, int y) {
        return Texel{static_cast<float>(x) / (W - 1), static_cast<float>(y) / (H - 1), 0.5f, 0.25f};
    });
    // The direction at screen (x, y) is (2x, y, -0.6x - 0.2): every quadrant of atan2.
    std::vector<float> box;
    // The positions double as directions. The transform set below halves x and drops z, so corner
    // (-1, -1) is stored as (-2, -1, 0.4) and lands back on (-1, -1) with depth 0.
    for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}})
        box.insert(box.end(), {2 * x, y, -0.6f * x - 0.2f});
    auto structure = layout({{"vPos", VertexData::Float32_3X}});
    // Factor codes 1, 1 add the source to what is there. The targets start at 0, so the sum is the
    // program's own output.
    auto p = programs("celestial.vert", "stars.frag", structure, 1, 1);
    const float brightness = 2.0f;
    auto out = render(N, N, 3, [&](Graphics& g) {
        g.setPipeline(p.get());
        texture(g, p.get(), "stars", stars.get(), true);
        set(g, p.get(), "transform", {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
        set(g, p.get(), "starCol", {brightness});
        drawQuads(g, structure, box);
    });
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float sx = centre(x, N), sy = centre(y, N);
            Vec3 d{2 * sx, sy, -0.6f * sx - 0.2f};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // Normalising first keeps d[1] within the -1..1 that acos accepts.
            for (float& c : d) c /= len;
            // atan2 spans -pi..pi, which the scale and offset bring to 0..1: a direction along +z
            // gives 0.5, along +x 0.75.
            const float u = std::atan2(d[0], d[2]) * 0.15915494f + 0.5f;
            // The angle is measured from +y: straight along it v is 0, the image's first row, and
            // at right angles to it v is 0.5.
            const float v = std::acos(d[1]) * 0.31830987f;
            const float r = std::clamp(u * W - 0.5f, 0.0f, W - 1.0f) / (W - 1);
            const float g = std::clamp(v * H - 0.5f, 0.0f, H - 1.0f) / (H - 1);
            // Brightness scales alpha too, so 0.25 becomes 0.5; the sun and moon below keep their
            // image's alpha.
            expectTexel(out[2].at(x, y), {r * brightness, g * brightness, 0.5f * brightness, 0.25f * brightness}, 1e-3f,
                        "texture " + pixelName(x, y));
            expectTexel(out[0].at(x, y), {0, 0, 0, 0}, 0, "normal " + pixelName(x, y));
            expectTexel(out[1].at(x, y), {0, 0, 0, 0}, 0, "color " + pixelName(x, y));
        }
}

TEST_F(SkyGlTest, SunSpriteAndMoonPhase) {
    // Used for both the target and the image, so a quad filling the screen puts one texel on each
    // pixel and point sampling returns it unmixed.
    constexpr int N = 8;
    auto texels = [](int x, int y) {
        // Alpha cycles through 0, 1/3, 2/3 and 1 along the diagonals, independent of the colour
        // ramps.
        return Texel{static_cast<float>(x) / 7, static_cast<float>(y) / 7, 0.5f, static_cast<float>((x + y) % 4) / 3};
    };
    auto image = floatImage(N, N, texels);
    auto structure = layout({{"vPos", VertexData::Float32_3X}});
    auto sun = programs("celestial.vert", "star.frag", structure);
    auto out = render(N, N, 3, [&](Graphics& g) {
        g.setPipeline(sun.get());
        texture(g, sun.get(), "star", image.get());
        set(g, sun.get(), "transform", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
        set(g, sun.get(), "starCol", {2, 3, 4});
        drawQuads(g, structure, {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0});
    });
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const Texel t = texels(x, y);
            expectTexel(out[2].at(x, y), {t[0] * 2, t[1] * 3, t[2] * 4, t[3]}, 1e-5f, "sun " + pixelName(x, y));
        }

    // The moon lit from +x: dark where sunDir . N <= 0, full from 0.2 on.
    const Vec3 sunDir{1, 0, 0}, moonCol{1.5f, 1.25f, 1.0f}, tint{0.5f, 2.0f, 1.0f};
    // y is fixed at 1, so the length cannot be zero. z falls below 0 in the two lowest pixel rows,
    // where the scatter lookup must clamp to its first texel.
    auto view = [](float x, float y) { return Vec3{0.3f * x, 1.0f, 0.2f + 0.5f * y}; };
    auto moon = programs("moon.vert", "moon.frag", layout({{"vPos", VertexData::Float32_2X}}));
    out = render(N, N, 3, [&](Graphics& g) {
        g.setPipeline(moon.get());
        texture(g, moon.get(), "moon", image.get());
        texture(g, moon.get(), "scatterMap", scatter.get(), true);
        set(g, moon.get(), "transform", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
        set(g, moon.get(), "scatterCoord", cornerColumns(view));
        set(g, moon.get(), "moonCol", {moonCol[0], moonCol[1], moonCol[2]});
        set(g, moon.get(), "sunDir", {sunDir[0], sunDir[1], sunDir[2]});
        set(g, moon.get(), "scatterCol", {tint[0], tint[1], tint[2]});
        drawCornerQuad(g);
    });
    int dark = 0, full = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float px = centre(x, N), py = centre(y, N);
            // The quad is treated as the front of a unit sphere. Outside the disc, as at the
            // corner pixels, the min holds the root at 0 instead of letting it go negative.
            const float nz = std::sqrt(1 - std::min(px * px + py * py, 1.0f));
            // With the sun along +x only px counts. Columns 0 to 3 are dark, column 4 at px =
            // 0.125 gets 0.625, and from column 5 at 0.375 the value clamps to 1.
            const float lit = std::clamp(5 * (sunDir[0] * px + sunDir[1] * py + sunDir[2] * nz), 0.0f, 1.0f);
            dark += lit == 0;
            full += lit == 1;
            const Vec3 d = view(px, py);
            const Texel s = scatterAt(d[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
            const Texel m = texels(x, y);
            Texel want{0, 0, 0, m[3]};
            // Phase dims the moon's own colour only. The sky colour is added regardless of phase
            // and weighted by the image's alpha, so a dark pixel with alpha 1 shows the plain
            // tinted sky.
            for (size_t c = 0; c < 3; ++c) want[c] = m[c] * lit * moonCol[c] + s[c] * tint[c] * m[3];
            expectTexel(out[2].at(x, y), want, 1e-4f, "moon " + pixelName(x, y));
            expectTexel(out[0].at(x, y), {0, 0, 0, 0}, 0, "moon normal " + pixelName(x, y));
            expectTexel(out[1].at(x, y), {0, 0, 0, 0}, 0, "moon color " + pixelName(x, y));
        }
    // Guards the comparison itself: with this sun direction 32 pixels are dark and 24 full, so
    // both ends of the clamp are exercised.
    EXPECT_GT(dark, 0);
    EXPECT_GT(full, 0);
}

}  // namespace
}  // namespace testsupport
