// The light grid's programs: sky amount per cell, light samples placed in their cells,
// one propagation step and the final clamp, against the same steps worked out per cell.
#include <algorithm>
#include <cmath>

#include "ProgramPixels.h"

namespace testsupport {
namespace {

// A grid of X x X x Z cells whose first corner is at O, over an area of 6 x 6 x 4 cells.
struct GridShape {
    // Cells along x and also along y: the loops below run i and j both to X, so a grid is square
    // in plan and Z counts only its height slices.
    int X;
    int Z;
    float Ox = 1, Oy = 1, Oz = 0;
    // Slices lie side by side in a flat image X rows high, so cell (i, j, k) is texel (k * X + i,
    // j). For X = 4, cell (1, 2, 2) is texel (9, 2).
    int width() const { return X * Z; }
};
constexpr int kAreaWidth = 6, kAreaDepth = 6, kAreaHeight = 4;

// A texel value in 0..1 that differs from cell to cell and channel to channel.
float scatter(int x, int y, int c) {
    // The remainder runs from 0 to 96, so dividing by 96 reaches both 0 and 1. Cell (1, 0) in
    // channel 0 gives 37 / 96, about 0.385.
    return static_cast<float>((x * 37 + y * 101 + c * 53) % 97) / 96.0f;
}

class LightGridGlTest : public ProgramPixelTest {};

TEST_F(LightGridGlTest, BlurStepStaysInsideItsSliceAndBehindSolidCells) {
    struct Case {
        GridShape grid;
        // Takes area columns, which are grid cells moved by the grid's offset, whereas light below
        // takes image texels with the slice already folded into x.
        std::function<float(int, int)> mask;  // by area column; the same at every height
        std::function<Texel(int, int)> light;
    };
    const Case cases[] = {
        // Three slices of varied light over a mask of open, half-open and solid cells.
        {{4, 3},
         [](int x, int y) {
             // A step in x or y moves the index by 3 modulo 4, so side neighbours always differ in
             // openness and a lookup one column off changes the weights.
             return std::array{1.0f, 0.5f, 0.0f, 0.25f}[static_cast<size_t>((x * 7 + y * 3) % 4)];
         },
         [](int x, int y) {
             return Texel{2 * scatter(x, y, 0), scatter(x, y, 1), scatter(x, y, 2), scatter(x, y, 3)};
         }},
        // One slice whose only open cell (1, 1) has no open neighbour: it keeps 1.2 / 1.5.
        {{4, 1},
         [](int x, int y) { return x == 2 && y == 2 ? 1.0f : 0.0f; },
         [](int, int) {
             return Texel{1, 1, 1, 1};
         }},
    };
    for (const Case& c : cases) {
        const GridShape& s = c.grid;
        auto colors = floatImage(s.width(), s.X, c.light);
        auto p = programs("screenquad.vert", "blur.frag", layout({{"vPos", VertexData::Float32_2X}}));
        auto out = render(s.width(), s.X, 1, [&](Graphics& g) {
            g.setPipeline(p.get());
            volume(p.get(), "mask", kAreaWidth, kAreaDepth, kAreaHeight,
                   [&](int x, int y, int) { return c.mask(x, y); });
            texture(g, p.get(), "color_buffer", colors.get());
            set(g, p.get(), "lightDim", {float(s.X), float(s.Z), 1.0f / float(s.X), 1.0f / float(s.Z)});
            set(g, p.get(), "lightOffset", {s.Ox, s.Oy, s.Oz});
            set(g, p.get(), "invArea", {1.0f / kAreaWidth, 1.0f / kAreaDepth, 1.0f / kAreaHeight, 0});
            drawScreenQuad(g, p.get());
        })[0];

        // Moves a grid cell to its area column. With offset 1 and X = 4 the columns run from 1 to
        // 4, so the clamp does not act for these two grids.
        auto maskAt = [&](int i, int j) {
            const int x = std::clamp(i + static_cast<int>(s.Ox), 0, kAreaWidth - 1);
            const int y = std::clamp(j + static_cast<int>(s.Oy), 0, kAreaDepth - 1);
            return c.mask(x, y);
        };
        // Does no range check: i = X would read column 0 of the next slice. The conditions passed
        // to add keep such reads out.
        auto lightAt = [&](int i, int j, int k) { return c.light(k * s.X + i, j); };
        for (int k = 0; k < s.Z; ++k)
            for (int j = 0; j < s.X; ++j)
                for (int i = 0; i < s.X; ++i) {
                    Texel sum = lightAt(i, j, k);
                    // The cell's own light enters the sum once but counts 1.5 in the divisor. An
                    // open cell with six open neighbours of the same value v ends at 7v * 1.2 /
                    // 7.5 = 1.12v.
                    float weight = 1.5f;
                    auto add = [&](bool inside, int di, int dj, int dk) {
                        // Must come before the lookups, which would otherwise take light from
                        // another slice or from beyond the image.
                        if (!inside) return;
                        // The height step dk is left out because the mask is the same at every
                        // height; a mask that varied with height would need it here.
                        const float m = maskAt(i + di, j + dj);
                        const Texel n = lightAt(i + di, j + dj, k + dk);
                        // Light and weight are both scaled by the neighbour's openness, so a solid
                        // neighbour adds no light and does not dilute the average either.
                        for (size_t ch = 0; ch < 4; ++ch) sum[ch] += m * n[ch];
                        weight += m;
                    };
                    add(i > 0, -1, 0, 0);
                    add(j > 0, 0, -1, 0);
                    add(i < s.X - 1, 1, 0, 0);
                    add(j < s.X - 1, 0, 1, 0);
                    // The cells below and above are X texels to the left and right in the image,
                    // so the first and last slices have one neighbour fewer.
                    add(k > 0, 0, 0, -1);
                    add(k < s.Z - 1, 0, 0, 1);
                    Texel want;
                    // The cell's own openness scales the result: a solid cell ends at 0 whatever
                    // surrounds it, a half-open one at half.
                    for (size_t ch = 0; ch < 4; ++ch) want[ch] = sum[ch] * 1.2f * maskAt(i, j) / weight;
                    expectTexel(out.at(k * s.X + i, j), want, 1e-4f,
                                "cell " + std::to_string(i) + "," + std::to_string(j) + "," + std::to_string(k));
                }
        // A fixed number that does not lean on the formula above: sum 1, weight 1.5 and openness 1
        // give 1.2 / 1.5 = 0.8.
        if (s.Z == 1) expectTexel(out.at(1, 1), {0.8f, 0.8f, 0.8f, 0.8f}, 1e-4f, "isolated cell");
    }
}

TEST_F(LightGridGlTest, SkyAmountFollowsOpenColumnsAndWaterAbove) {
    const GridShape s{4, 3};
    // Heights are stored as 255ths, one per cell, and the same factor goes in as the third part of
    // invArea so that cell heights and stored heights share a scale.
    const float perUnit = 1.0f / 255.0f;
    // Applied to height differences in 255ths, so one cell of water leaves exp(-50 / 255), about
    // 0.82 of the light.
    const float extinction = -50.0f;
    // Stored heights (in cells) of the open sky and of the water surface per area column.
    auto openFrom = [](int x, int y) { return (x + 2 * y) % 4; };
    auto waterAt = [](int x, int y) { return (3 * x + y) % 5; };
    auto heights = floatImage(kAreaWidth, kAreaDepth, [&](int x, int y) {
        return Texel{static_cast<float>(openFrom(x, y)) * perUnit, 0, 0, 1};
    });
    auto water = floatImage(kAreaWidth, kAreaDepth, [&](int x, int y) {
        return Texel{static_cast<float>(waterAt(x, y)) * perUnit, 0, 0, 1};
    });
    auto p = programs("screenquad.vert", "skylight.frag", layout({{"vPos", VertexData::Float32_2X}}));
    auto out = render(s.width(), s.X, 1, [&](Graphics& g) {
        g.setPipeline(p.get());
        texture(g, p.get(), "heightmap", heights.get());
        texture(g, p.get(), "water_heightmap", water.get());
        set(g, p.get(), "lightDim", {float(s.X), float(s.Z)});
        set(g, p.get(), "lightOffset", {s.Ox, s.Oy, s.Oz, extinction});
        set(g, p.get(), "invArea", {1.0f / kAreaWidth, 1.0f / kAreaDepth, perUnit, 2});
        drawScreenQuad(g, p.get());
    })[0];
    int equalHeights = 0;
    for (int k = 0; k < s.Z; ++k)
        for (int j = 0; j < s.X; ++j)
            for (int i = 0; i < s.X; ++i) {
                // The grid's x and y offsets of 1 written out; these must follow if the shape
                // above gets other offsets.
                const int x = i + 1, y = j + 1;
                const float hz = static_cast<float>(k) * perUnit;
                // Both sides are a whole number times perUnit, so equal heights compare equal and
                // count as open. Column (1, 1) opens at 3, above the last slice, and stays dark
                // throughout.
                const float open = hz >= static_cast<float>(openFrom(x, y)) * perUnit ? 1.0f : 0.0f;
                equalHeights += openFrom(x, y) == k;
                // Water two cells above gives exp(-100 / 255), about 0.68. At or above the surface
                // the exponent is zero or positive, and the minimum holds the factor at 1.
                const float e =
                    std::min(std::exp((static_cast<float>(waterAt(x, y)) * perUnit - hz) * extinction), 1.0f);
                // Only alpha carries the sky amount; the factor 2 is the last part of invArea.
                expectTexel(out.at(k * s.X + i, j), {0, 0, 0, open * e * 2}, 1e-3f,
                            "cell " + std::to_string(i) + "," + std::to_string(j) + "," + std::to_string(k));
            }
    EXPECT_GT(equalHeights, 0);  // cells exactly at the open height are among them
}

TEST_F(LightGridGlTest, FinishClampsBeforeAddingTheSky) {
    // Red runs from -1.5 to 2.5 and alpha from 0 to 2, so the values cross both ends of the clamp.
    // The expected values below repeat this formula and must change with it.
    auto colors = floatImage(8, 4, [](int x, int y) {
        return Texel{4 * scatter(x, y, 0) - 1.5f, 3 * scatter(x, y, 1), scatter(x, y, 2) - 0.5f, 2 * scatter(x, y, 3)};
    });
    // The fourth value takes no part in the expected result, so a program that mixed it in would
    // miss the tolerance.
    const Texel sky{0.25f, 0.5f, 1.0f, 7.0f};
    auto p = programs("screenquad.vert", "finish_light.frag", layout({{"vPos", VertexData::Float32_2X}}));
    auto out = render(8, 4, 1, [&](Graphics& g) {
        g.setPipeline(p.get());
        texture(g, p.get(), "color_buffer", colors.get());
        set(g, p.get(), "skyColor", {sky[0], sky[1], sky[2], sky[3]});
        drawScreenQuad(g, p.get());
    })[0];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            Texel c = {4 * scatter(x, y, 0) - 1.5f, 3 * scatter(x, y, 1), scatter(x, y, 2) - 0.5f,
                       2 * scatter(x, y, 3)};
            // Alpha is clamped too, before it scales the sky. Red 1.5 with alpha 2 becomes 1.5 +
            // 0.25 * 1.5 = 1.875, which a clamp after the addition would cut to 1.5.
            for (float& v : c) v = std::clamp(v, 0.0f, 1.5f);
            expectTexel(out.at(x, y), {c[0] + sky[0] * c[3], c[1] + sky[1] * c[3], c[2] + sky[2] * c[3], c[3]}, 1e-4f,
                        pixelName(x, y));
        }
}

// The finish of a grid kept in parts: the steady part plus each flicker's part times its
// factor, then the finish's clamp and sky. A factor of 0 leaves its part out, whatever it holds.
TEST_F(LightGridGlTest, FinishOfPartsIsTheFinishOfTheirSum) {
    // Builds the texel function for part n, used both to fill the images and to work out the
    // result. Only part 0 has alpha, so the sky amount comes from the steady part alone.
    const auto part = [](int n) {
        return [n](int x, int y) {
            return Texel{3 * scatter(x + n, y, 0) - 0.5f, 2 * scatter(x, y + n, 1), scatter(x + n, y + n, 2),
                         n == 0 ? 2 * scatter(x, y, 3) : 0.0f};
        };
    };
    auto steady = floatImage(8, 4, part(0)), first = floatImage(8, 4, part(1)), second = floatImage(8, 4, part(2)),
         unused = floatImage(8, 4, [](int, int) { return Texel{100, 100, 100, 100}; });
    const Texel sky{0.25f, 0.5f, 1.0f, 0};
    // The negative factor takes light away, so the clamp has to follow the whole sum; clamping
    // each scaled part first would lose the subtraction.
    const float factors[3] = {0.7f, -0.2f, 0};
    auto p = programs("screenquad.vert", "finish_light_parts.frag", layout({{"vPos", VertexData::Float32_2X}}));
    auto out = render(8, 4, 1, [&](Graphics& g) {
        g.setPipeline(p.get());
        texture(g, p.get(), "color_buffer", steady.get());
        texture(g, p.get(), "part1", first.get());
        texture(g, p.get(), "part2", second.get());
        texture(g, p.get(), "part3", unused.get());
        set(g, p.get(), "factors", {factors[0], factors[1], factors[2], 0});
        set(g, p.get(), "skyColor", {sky[0], sky[1], sky[2], sky[3]});
        drawScreenQuad(g, p.get());
    })[0];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            Texel c = part(0)(x, y);
            // The third part is missing here because its factor is 0; its texels of 100 would push
            // the sum far past the clamp if they leaked in.
            for (size_t i = 0; i < 4; ++i)
                c[i] += factors[0] * part(1)(x, y)[i] + factors[1] * part(2)(x, y)[i];
            for (float& v : c) v = std::clamp(v, 0.0f, 1.5f);
            expectTexel(out.at(x, y), {c[0] + sky[0] * c[3], c[1] + sky[1] * c[3], c[2] + sky[2] * c[3], c[3]}, 1e-4f,
                        pixelName(x, y));
        }
}

TEST_F(LightGridGlTest, LightSamplesLandInTheirHeightSlice) {
    const GridShape s{4, 3};
    // Colour comes before position, the order in which square below writes its six floats per
    // corner.
    auto structure = layout({{"vColor", VertexData::Float32_3X}, {"vPos", VertexData::Float32_3X}});
    auto p = programs("lights.vert", "solidcolor.frag", structure, 1, 1);  // added up
    // A square from grid x, y = 1 to 3 at height 1.5 (slice 1), drawn twice; then, with the
    // rows turned (w = -1), one from y = 0 to 1 in slice 0.
    auto square = [&](float x0, float y0, float x1, float y1, float z, Texel c) {
        std::vector<float> f;
        // Corners go row by row, not around the edge, as drawQuads is fed elsewhere. The grid
        // offset is added, so callers give grid coordinates and the vertices hold area
        // coordinates.
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
            f.insert(f.end(), {c[0], c[1], c[2], x + s.Ox, y + s.Oy, z + s.Oz});
        return f;
    };
    for (float turn : {1.0f, -1.0f}) {
        auto out = render(s.width(), s.X, 1, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "lightOffset", {s.Ox, s.Oy, s.Oz, turn});
            set(g, p.get(), "lightDim", {1.0f / float(s.X), 1.0f / float(s.Z)});
            if (turn > 0) {
                drawQuads(g, structure, square(1, 1, 3, 3, 1.5f, {0.25f, 0.5f, 2.0f, 0}));
                // Height 1.99 still belongs to slice 1, so its red adds to the first square's:
                // 0.25 + 0.25 = 0.5. Rounding the height to the nearest slice would put it in
                // slice 2.
                drawQuads(g, structure, square(1, 1, 3, 3, 1.99f, {0.25f, 0, 0, 0}));
            } else {
                drawQuads(g, structure, square(0, 0, 1, 1, 0.5f, {1, 2, 3, 0}));
            }
        })[0];
        for (int y = 0; y < s.X; ++y)
            for (int x = 0; x < s.width(); ++x) {
                Texel want{0, 0, 0, 0};
                // Slice 1 starts at texel 4, so grid x from 1 to 3 covers columns 5 and 6. All
                // other texels must stay 0, which catches light spilling into a neighbouring
                // slice.
                if (turn > 0 && (x == 5 || x == 6) && (y == 1 || y == 2)) want = {0.5f, 0.5f, 2.0f, 0};
                // With the rows turned, grid row 0 lands in the last row, X - 1 = 3, while the
                // column stays put.
                if (turn < 0 && x == 0 && y == 3) want = {1, 2, 3, 0};
                expectTexel(out.at(x, y), want, 1e-4f, pixelName(x, y));
            }
    }
}

}  // namespace
}  // namespace testsupport
