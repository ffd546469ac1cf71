// The model programs on the offscreen driver: the cut height and its glow, skinning from
// the bone texture, transparent and selected models seen through water, and the shadow
// casters' depth offsets, against references computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ProgramHarness.h"

namespace worldprograms {
namespace {

using Mat3 = std::array<std::array<float, 3>, 3>;
const Mat3 kIdentity3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

const Vec4 kColor{0.8f, 0.6f, 0.4f, 1};
const Vec4 kNormal{0.7f, 0.4f, 0.8f, 0.3f};
const Vec4 kEmission{0.1f, 0.2f, 0.3f, 0.4f};

// A model quad in the x-z plane facing -y, from (x0, z0) to (x1, z1), each vertex as
// vNormal, vPos, vTexCoord.
std::vector<float> modelQuad(float x0, float z0, float x1, float z1) {
    std::vector<float> v;
    for (auto [x, z] : {std::pair{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}})
        v.insert(v.end(), {0, -1, 0, x, 0, z, (x - x0) / (x1 - x0), (z - z0) / (z1 - z0)});
    return v;
}

// Looking along +y: world x and z become clip x and y, world y the clip depth.
const std::array<Vec4, 4> kSideView = {Vec4{1, 0, 0, 0}, Vec4{0, 0, 1, 0}, Vec4{0, 0.5f, 0, 0}, Vec4{0, 0, 0, 1}};

// World height of the centre of row y of an 8-row target under kSideView.
float rowHeight(int y) {
    return (static_cast<float>(y) + 0.5f) / 4 - 1;
}

class ModelProgramsGlTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        color_ = Texels(2, 2, kColor).upload();
        normal_ = Texels(2, 2, kNormal).upload();
        emission_ = Texels(2, 2, kEmission).upload();
    }
    void bindModel(Graphics& g, PipelineState* p, const std::array<Vec4, 4>& objectTransform) {
        set(g, p, "transform", kSideView);
        set(g, p, "objectTransform", objectTransform);
        set(g, p, "crop", Vec4{0, 0, 1, 1});
        texture(g, p, "colorTexture", color_.get());
    }
    rt::Ref<Image> color_, normal_, emission_;
};

// The cut height h keeps what lies at or below h (h > 0) or at or above -h (h < 0); h = 0
// keeps everything but lights it all with the full glow; the glow fades within 0.05 of
// the cut on the kept side.
TEST_F(ModelProgramsGlTest, CutHeightAndGlow) {
    const Vec4 tint{0.5f, 1, 2, 1};
    const Mat3 rotate = {{{0, -2, 0}, {2, 0, 0}, {0, 0, 2}}};  // about z, scaled: normalised
    // The object moves the quad 5 along x; the view moves it back.
    auto objectTransform = identityRows();
    objectTransform[0][3] = 5;
    auto view = kSideView;
    view[0][3] = -5;
    for (float h : {0.0f, 0.4f, -0.6f, 9999.0f}) {
        auto p = pipeline("object.vert", "object.frag", layout({{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}));
        Readback out = pass(8, 8, 3, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            bindModel(g, p.get(), objectTransform);
            set(g, p.get(), "transform", view);
            set(g, p.get(), "normalTransform", rotate);
            set(g, p.get(), "tint", tint);
            set(g, p.get(), "emissionTint", Vec4{1, 0.5f, 0.25f, h});
            texture(g, p.get(), "normalTexture", normal_.get());
            texture(g, p.get(), "emissionTexture", emission_.get());
            drawQuads(g, p.get(), modelQuad(-1, -1, 1, 1));
        });
        const Vec3 n = normalized({2, 0, 0});  // (0, -1, 0) turned
        const Vec3 w = storedNormal(frameOf(n), kNormal);
        for (int y = 0; y < 8; ++y) {
            const float z = rowHeight(y);
            const float s = h > 0 ? 1.0f : (h < 0 ? -1.0f : 0.0f);
            const std::string at = "h " + std::to_string(h) + " height " + std::to_string(z);
            const bool kept = !(s * z > h);
            const float t = std::clamp((s * z - (h - 0.05f)) / 0.05f, 0.0f, 1.0f);
            const float glow = t * t * (3 - 2 * t);
            for (int x = 0; x < 8; ++x) {
                if (!kept) {
                    for (const Texels& target : out.targets) EXPECT_TRUE(cleared(target.at(x, y))) << at;
                    continue;
                }
                expectNear(out.targets[0].at(x, y), {w[0], w[1], w[2], kNormal[3]}, 1e-4f, at + " normal");
                expectNear(out.targets[1].at(x, y), {kColor[0] * tint[0], kColor[1] * tint[1], kColor[2] * tint[2], 1},
                           1e-4f, at + " colour");
                expectNear(out.targets[2].at(x, y),
                           {kEmission[0] + 5 * glow, kEmission[1] * 0.5f + 2 * glow, kEmission[2] * 0.25f + glow,
                            kEmission[3] + glow},
                           1e-4f, at + " emission");
            }
        }
    }
}

// Skinning reads four texels per bone from a texture of 8 bones a row; a bone of weight 0
// adds nothing however large its matrix, and the weights scale the position and its w
// alike, so weights summing to 0.5 draw the same place and all 0 draw nothing.
TEST_F(ModelProgramsGlTest, SkinnedModelsTakeTheirBonesFromTheTexture) {
    Texels bones(32, 2, {100, 100, 100, 7});
    // Bone 9 (row 1, texels 4 to 7): a quarter turn about z, then 1 along y.
    const Vec4 columns[4] = {{0, 1, 0, 7}, {-1, 0, 0, 7}, {0, 0, 1, 7}, {0, 1, 0, 7}};
    for (int k = 0; k < 4; ++k) bones.at(4 + k, 1) = columns[k];
    auto boneImage = bones.upload();
    // Looking along -x: world y and z become clip x and y.
    const std::array<Vec4, 4> view = {Vec4{0, 1, 0, 0}, Vec4{0, 0, 1, 0}, Vec4{0.5f, 0, 0, 0}, Vec4{0, 0, 0, 1}};
    struct Case {
        Vec4 weights;
        bool drawn;
    };
    for (const Case& c : {Case{{1, 0, 0, 0}, true}, Case{{0.25f, 0, 0, 0.25f}, true}, Case{{0, 0, 0, 0}, false}}) {
        auto p = pipeline("animated_object.vert", "object.frag",
                          layout({{"boneIdx", 4}, {"boneWeight", 4}, {"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}));
        std::vector<float> vertices;
        const std::vector<float> quad = modelQuad(-1, -1, 0, 1);  // the left half, turned onto the right
        for (int i = 0; i < 4; ++i) {
            const float second = c.weights[3] > 0 ? 9.0f : 12.0f;  // 12: weight 0, huge matrix
            vertices.insert(vertices.end(), {9, 0, 3, second});
            vertices.insert(vertices.end(), c.weights.begin(), c.weights.end());
            vertices.insert(vertices.end(), quad.begin() + 8 * i, quad.begin() + 8 * i + 8);
        }
        Readback out = pass(8, 8, 3, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            bindModel(g, p.get(), identityRows());
            set(g, p.get(), "transform", view);
            set(g, p.get(), "normalTransform", kIdentity3);
            set(g, p.get(), "tint", Vec4{1, 1, 1, 1});
            set(g, p.get(), "emissionTint", Vec4{0, 0, 0, 9999});
            set(g, p.get(), "matrix_array_texture_scale", Vec4{1.0f / 32, 0.5f, 0, 0});
            texture(g, p.get(), "matrices", boneImage.get());
            texture(g, p.get(), "normalTexture", normal_.get());
            texture(g, p.get(), "emissionTexture", emission_.get());
            drawQuads(g, p.get(), vertices);
        });
        const Vec3 w = storedNormal(frameOf({1, 0, 0}), kNormal);  // (0, -1, 0) turned
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const std::string at =
                    "weights " + std::to_string(c.weights[0]) + " at " + std::to_string(x) + "," + std::to_string(y);
                if (!c.drawn || x < 4) {
                    EXPECT_TRUE(cleared(out.targets[0].at(x, y))) << at;
                    continue;
                }
                expectNear(out.targets[0].at(x, y), {w[0], w[1], w[2], kNormal[3]}, 1e-4f, at);
            }
    }
}

// Transparent and selected models take the water's colour only where the water flag is
// exactly 1, over the length of the ray in water.
TEST_F(ModelProgramsGlTest, TransparentAndSelectedModelsThroughWater) {
    // Left half flagged 1, right half 0.999.
    Texels flag(8, 8, {0.999f, 0, 0, 0});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) flag.at(x, y) = {1, 0, 0, 0};
    auto flagImage = flag.upload();
    auto blockImage = Texels(8, 8, {-0.5f, 0, 0, 0}).upload();
    const Vec4 unproject{1, 0.5f, 1.0f / 8, 1.0f / 8};
    const Vec4 waterColor{0.1f, 0.3f, 0.5f, -0.8f};
    const Vec4 tint{0.5f, 1, 2, 0.5f};
    // The quad at world y 0.4: window depth 0.6.
    auto objectTransform = identityRows();
    objectTransform[1][3] = 0.4f;
    const float d = unproject[0] / (2 * 0.6f + unproject[1] - 1);
    const float tau = std::exp(std::min(d, std::max(d - 0.5f, 0.0f)) * waterColor[3]);

    auto transparent =
        pipeline("object.vert", "transparent_object.frag", layout({{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}));
    auto selected = pipeline("selected_object.vert", "selected_object.frag", layout({{"vPos", 3}, {"vTexCoord", 2}}));
    auto water = [&](Graphics& g, PipelineState* p) {
        set(g, p, "unproject", unproject);
        set(g, p, "waterColor", waterColor);
        set(g, p, "tint", tint);
        texture(g, p, "waterFlag", flagImage.get());
        texture(g, p, "waterBlock", blockImage.get());
    };
    Readback out = pass(8, 8, 3, kClear, [&](Graphics& g) {
        g.setPipeline(transparent.get());
        bindModel(g, transparent.get(), objectTransform);
        water(g, transparent.get());
        set(g, transparent.get(), "normalTransform", kIdentity3);
        set(g, transparent.get(), "emissionTint", Vec4{1, 0.5f, 0.25f, 9999});
        texture(g, transparent.get(), "normalTexture", normal_.get());
        texture(g, transparent.get(), "emissionTexture", emission_.get());
        drawQuads(g, transparent.get(), modelQuad(-1, -1, 1, 0));  // bottom half
    });
    Readback sel = pass(8, 8, 3, kClear, [&](Graphics& g) {
        g.setPipeline(selected.get());
        bindModel(g, selected.get(), objectTransform);
        water(g, selected.get());
        std::vector<float> v;
        const std::vector<float> quad = modelQuad(-1, -1, 1, 1);
        for (int i = 0; i < 4; ++i) v.insert(v.end(), quad.begin() + 8 * i + 3, quad.begin() + 8 * i + 8);
        drawQuads(g, selected.get(), v);
    });
    for (int x = 0; x < 8; ++x) {
        const bool inWater = x < 4;
        const std::string at = "column " + std::to_string(x);
        const float t = inWater ? tau : 1.0f;
        // Transparent: colour and emission faded toward the water's, alpha by tau.
        Vec4 col{}, m{};
        for (int k = 0; k < 3; ++k) {
            const float c = kColor[k] * tint[k];
            const float e = kEmission[k] * std::array<float, 3>{1, 0.5f, 0.25f}[k];
            col[k] = inWater ? waterColor[k] + tau * (c - waterColor[k]) : c;
            m[k] = inWater ? e * waterColor[k] + tau * (e - e * waterColor[k]) : e;
        }
        col[3] = m[3] = kColor[3] * tint[3] * t;
        expectNear(out.targets[1].at(x, 1), col, 1e-3f, at + " transparent colour");
        expectNear(out.targets[2].at(x, 1), m, 1e-3f, at + " transparent emission");
        EXPECT_NEAR(out.targets[0].at(x, 1)[3], col[3], 1e-3f) << at;
        EXPECT_TRUE(cleared(out.targets[1].at(x, 6))) << at;  // above the quad
        // Selected: the colour tinted by the water, then by tint and its alpha.
        Vec4 o{};
        for (int k = 0; k < 3; ++k) {
            const float c =
                inWater ? kColor[k] * waterColor[k] + tau * (kColor[k] - kColor[k] * waterColor[k]) : kColor[k];
            o[k] = c * tint[k] * tint[3];
        }
        o[3] = kColor[3] * tint[3];
        expectNear(sel.targets[0].at(x, 5), {0, 0, 0, 0}, 1e-6f, at + " selected normal");
        expectNear(sel.targets[1].at(x, 5), {0, 0, 0, o[3]}, 1e-6f, at + " selected colour");
        expectNear(sel.targets[2].at(x, 5), o, 1e-3f, at + " selected emission");
    }
}

// Shadow casters push their depth back by (0.001 z + 0.004 w) / 2, the selection programs
// forward by 0.001 w / 2; cut-out texels and the model's cut height cast no shadow.
TEST_F(ModelProgramsGlTest, ShadowAndSelectionDepthOffsets) {
    const float z = 0.2f, w = 2.0f;  // clip depth and w of every vertex
    // Clip (x, y) from world (x, z), depth z and w from fixed columns.
    const std::array<Vec4, 4> view = {Vec4{w, 0, 0, 0}, Vec4{0, 0, w, 0}, Vec4{0, 0, 0, z}, Vec4{0, 0, 0, w}};
    // The window depth of clip depth z′ = (a·z + b·w) / 2 in the programs' convention.
    auto plain = [&](float a, float b) { return (a * z + b * w) / (2 * w); };
    // Chunk faces: texel column 0 of the layer is cut out.
    Texels layer(2, 2, {1, 1, 1, 1});
    layer.at(0, 0) = layer.at(0, 1) = {1, 1, 1, 0.25f};
    auto layers = uploadArray({layer});
    auto chunkShadow = pipeline("shadow.vert", "shadow.frag", layout({{"vPos", 4}, {"vTex", 2}}), [](PipelineState& s) {
        s.depthMode = 0;
        s.depthWrite = true;
    });
    // Face code 5: u = x × tex_scale, so x from 0 to 1 spans both texel columns.
    Readback chunk = pass(
        8, 8, 1, kClear,
        [&](Graphics& g) {
            g.setPipeline(chunkShadow.get());
            set(g, chunkShadow.get(), "transform", view);
            set(g, chunkShadow.get(), "chunkPos", Vec4{0, 0, 0, 0});
            set(g, chunkShadow.get(), "tex_scale", Vec4{1, 1, 0, 0});
            texture(g, chunkShadow.get(), "colorTexture", layers.get());
            drawQuads(g, chunkShadow.get(), {0, 0, -1, 5, 0, 0, 1, 0, -1, 5, 0, 0, 0, 0, 1, 5, 0, 0, 1, 0, 1, 5, 0, 0});
        },
        true);
    for (int x = 0; x < 8; ++x)
        EXPECT_NEAR(chunk.depthAt(x, 4), x < 6 ? 1.0f : plain(1.001f, 1.004f), 1e-6f) << "chunk column " << x;

    // Models: the cut height keeps what lies at or below world z = 0.
    auto modelShadow = pipeline("object_shadow.vert", "shadow_object.frag",
                                layout({{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}), [](PipelineState& s) {
                                    s.depthMode = 0;
                                    s.depthWrite = true;
                                });
    auto selected = pipeline("selected_object.vert", "selected_object.frag", layout({{"vPos", 3}, {"vTexCoord", 2}}),
                             [](PipelineState& s) {
                                 s.depthMode = 0;
                                 s.depthWrite = true;
                             });
    auto flagImage = Texels(1, 1).upload();
    Readback model = pass(
        8, 8, 1, kClear,
        [&](Graphics& g) {
            g.setPipeline(modelShadow.get());
            bindModel(g, modelShadow.get(), identityRows());
            set(g, modelShadow.get(), "transform", view);
            set(g, modelShadow.get(), "maxZ", 0.25f);
            drawQuads(g, modelShadow.get(), modelQuad(-0.5f, -0.5f, 0, 0.5f));
            g.setPipeline(selected.get());
            bindModel(g, selected.get(), identityRows());
            set(g, selected.get(), "transform", view);
            texture(g, selected.get(), "waterFlag", flagImage.get());
            std::vector<float> v;
            const std::vector<float> quad = modelQuad(0, -0.5f, 0.5f, 0.5f);
            for (int i = 0; i < 4; ++i) v.insert(v.end(), quad.begin() + 8 * i + 3, quad.begin() + 8 * i + 8);
            drawQuads(g, selected.get(), v);
        },
        true);
    for (int y = 0; y < 8; ++y) {
        const float height = rowHeight(y);
        const bool covered = std::fabs(height) < 0.5f;
        const std::string at = "row " + std::to_string(y);
        EXPECT_NEAR(model.depthAt(1, y), 1.0f, 1e-6f) << at;  // outside both
        EXPECT_NEAR(model.depthAt(3, y), covered && height <= 0.25f ? plain(1.001f, 1.004f) : 1.0f, 1e-6f) << at;
        EXPECT_NEAR(model.depthAt(4, y), covered ? plain(1, 1.001f) : 1.0f, 1e-6f) << at;
    }
}

// Ground pieces: the code's absolute value picks the normal; flat pieces take the tangent
// x for a code that is not negative (-0 included) and y for a negative one.
TEST_F(ModelProgramsGlTest, GroundTangentsFollowTheSignOfTheCode) {
    const Vec4 texCoord{0.25f, 0.75f, 0.5f, 0.5f};
    struct Case {
        float code;
        Vec3 normal, tangent;
    };
    const Case cases[] = {{1, {0, 0, 1}, {1, 0, 0}},      {-1, {0, 0, 1}, {0, 1, 0}},    {-0.0f, {0, 0, -1}, {1, 0, 0}},
                          {-0.5f, {0, 0, -1}, {0, 1, 0}}, {3.7f, {1, 0, 0}, {0, -1, 0}}, {-2, {-1, 0, 0}, {0, 1, 0}}};
    // Looking down: world x and y become clip x and y.
    const std::array<Vec4, 4> view = {Vec4{1, 0, 0, -16}, Vec4{0, 1, 0, -32}, Vec4{0, 0, 0, 0}, Vec4{0, 0, 0, 1}};
    for (const Case& c : cases) {
        auto p = pipeline("ground.vert", "object.frag", layout({{"vPos", 4}, {"vTexCoord", 4}}));
        std::vector<float> v;
        for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}})
            v.insert(v.end(), {x, y, 0, c.code, texCoord[0], texCoord[1], texCoord[2], texCoord[3]});
        Readback out = pass(4, 4, 3, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            set(g, p.get(), "transform", view);
            set(g, p.get(), "chunkPos", Vec4{16, 32, 0, 0});
            set(g, p.get(), "tint", Vec4{1, 1, 1, 1});
            set(g, p.get(), "emissionTint", Vec4{1, 1, 1, 9999});
            texture(g, p.get(), "colorTexture", color_.get());
            texture(g, p.get(), "normalTexture", normal_.get());
            texture(g, p.get(), "emissionTexture", emission_.get());
            drawQuads(g, p.get(), v);
        });
        const std::array<Vec3, 3> frame = {c.tangent, cross(c.normal, c.tangent), c.normal};
        const Vec3 w = storedNormal(frame, kNormal);
        expectNear(out.targets[0].at(2, 1), {w[0], w[1], w[2], kNormal[3]}, 1e-4f, "code " + std::to_string(c.code));
    }
}

// Icons: a model lit by one point light over its base of ambient, emission and glow; the
// specular colour changes form at 0.5; a light behind the surface leaves only the base,
// and the stored normal shrinks as the base grows.
TEST_F(ModelProgramsGlTest, IconLighting) {
    const Vec4 tint{1, 0.5f, 1, 1};
    const Vec3 ambient{0.2f, 0.3f, 0.4f}, lightColor{30, 20, 10};
    struct Case {
        float specular;
        Vec3 light;
        float cut;
    };
    const Case cases[] = {{0.3f, {0.3f, -2, 0.5f}, 9999},
                          {0.8f, {0.3f, -2, 0.5f}, 9999},
                          {0.003f, {0.3f, -2, 0.5f}, 9999},
                          {0.3f, {0, 2, 0}, 9999},
                          {0.3f, {0.3f, -2, 0.5f}, 0}};
    for (const Case& c : cases) {
        const Vec4 normalTexel{0.5f, 0.5f, 1, c.specular};  // straight out of the surface
        auto normalImage = Texels(2, 2, normalTexel).upload();
        auto p = pipeline("object.vert", "icon.frag", layout({{"vNormal", 3}, {"vPos", 3}, {"vTexCoord", 2}}));
        Readback out = pass(8, 8, 2, kClear, [&](Graphics& g) {
            g.setPipeline(p.get());
            bindModel(g, p.get(), identityRows());
            set(g, p.get(), "normalTransform", kIdentity3);
            set(g, p.get(), "tint", tint);
            set(g, p.get(), "emissionTint", Vec4{1, 0.5f, 0.25f, c.cut});
            set(g, p.get(), "ambient", Vec4{ambient[0], ambient[1], ambient[2], 0});
            set(g, p.get(), "lightPos", Vec4{c.light[0], c.light[1], c.light[2], 0});
            set(g, p.get(), "lightColor", Vec4{lightColor[0], lightColor[1], lightColor[2], 0});
            texture(g, p.get(), "normalTexture", normalImage.get());
            texture(g, p.get(), "emissionTexture", emission_.get());
            drawQuads(g, p.get(), modelQuad(-1, -1, 1, 1));
        });
        const Vec3 w{0, -1, 0};  // the face normal; the map adds nothing
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const std::string at =
                    "specular " + std::to_string(c.specular) + " at " + std::to_string(x) + "," + std::to_string(y);
                const Vec3 pos{(static_cast<float>(x) + 0.5f) / 4 - 1, 0, rowHeight(y)};
                const float glow = c.cut == 0 ? 1.0f : 0.0f;
                const Vec3 glowColour{5, 2, 1};
                const Vec3 emissionTint{1, 0.5f, 0.25f};
                Vec3 col{}, base{};
                for (int k = 0; k < 3; ++k) {
                    col[k] = kColor[k] * tint[k];
                    base[k] = col[k] * ambient[k] + kEmission[k] * emissionTint[k] + glow * glowColour[k];
                }
                const float beta = std::min(dot3(base, base), 1.0f);
                const Vec3 d{pos[0] - c.light[0], pos[1] - c.light[1], pos[2] - c.light[2]};
                const float len = std::sqrt(dot3(d, d));
                const Vec3 l{-d[0] / len, -d[1] / len, -d[2] / len};
                const float a = dot3(w, l);
                Vec3 r{};
                for (int k = 0; k < 3; ++k) r[k] = base[k] + a * (lightColor[k] / (dot3(d, d) + 16) * col[k]);
                if (c.specular > 0.005f) {
                    const float p32 = std::pow(std::max(2 * a * a - 1, 0.0f), 32.0f);
                    for (int k = 0; k < 3; ++k) {
                        const float s =
                            c.specular <= 0.5f ? 2 * c.specular * col[k] : col[k] + (2 * c.specular - 1) * (1 - col[k]);
                        r[k] += p32 * (lightColor[k] / (dot3(d, d) + 16) * s);
                    }
                }
                const Vec3 lit = a > 0 ? r : base;
                expectNear(out.targets[1].at(x, y), {lit[0], lit[1], lit[2], kColor[3] * tint[3]}, 1e-3f,
                           at + " colour");
                expectNear(out.targets[0].at(x, y),
                           {w[0] / 2 * (1 - beta) + 0.5f, w[1] / 2 * (1 - beta) + 0.5f, w[2] / 2 * (1 - beta) + 0.5f,
                            kColor[3] * tint[3]},
                           1e-4f, at + " normal");
            }
    }
}

}  // namespace
}  // namespace worldprograms
