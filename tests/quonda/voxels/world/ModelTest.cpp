/*
 * Checks Model and TexturedObject on the recording backend, from bounds and uniforms to clip
 * choice and texture slots. Most tests wrap a sample mesh and blank images in a TexturedObject and
 * give that to a Model; the drawing tests then call render and read what reached the fake device.
 * Constants are looked up through Shader::bound, so they belong to the shader bound last. For
 * skinned models the traverse list is drained before the bone matrices are requested.
 */
#include "quonda/voxels/world/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelGpuFixture.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/VertexShader.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/TexturedObject.h"

namespace quonda::voxels::world::test {
namespace {

using quonda::renderer::Color;
using quonda::renderer::shader::Shader;

class ModelTest : public ModelGpuTest {
protected:
    void SetUp() override {
        ModelGpuTest::SetUp();
        // The list is static, so a new one keeps handlers of earlier tests out of this one.
        animation::AnimationHandler::TRAVERSE = rt::makeArray();
    }
    // The main pass test counts three setTexture calls for the three default images.
    static rt::Ref<TexturedObject> look(rt::Ref<ObjectRenderable> mesh, int images = 3) {
        auto list = rt::makeArray();
        for (int i = 0; i < images; ++i) list->items.emplace_back(platform::Image::create(4, 4));
        return rt::make<TexturedObject>(mesh, list, true);
    }
    // An empty result means the bound pipeline never received that name, which is how the shadow
    // test shows that a uniform was left out. A shader must be bound.
    std::vector<float> constant(const std::string& name) {
        const auto& c = gpu().pipelines[Shader::bound->pipeline->handle()].constants;
        auto it = c.find(name);
        return it == c.end() ? std::vector<float>{} : it->second;
    }
    // Counts from the last time the record was cleared, so several renders add up.
    int textureBinds() { return gpu().count("setTexture"); }
};

TEST_F(ModelTest, BoundsAreTheHullOfTheTransformedMeshBox) {
    auto mesh = ModelSamples::prop();
    // The sides 1, 2 and 3 differ so that mixed-up axes would show. Moved by (10, 0, 5), the far
    // corner (1, 2, 3) lands on (11, 2, 8).
    mesh->bounds->set(0, 0, 0, 1, 2, 3);
    Model m(look(mesh), 10, 0, 5);
    auto b = m.getBounds();
    EXPECT_EQ((std::vector<double>{b->min_x, b->min_y, b->min_z, b->max_x, b->max_y, b->max_z}),
              (std::vector<double>{10, 0, 5, 11, 2, 8}));
    // A quarter turn about z (column order): x' = -y, y' = x.
    m.transform->matrix->items = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m.updateTransform();
    b = m.getBounds();
    // The new matrix has no translation, so the box turns about the origin: y from 0 to 2 becomes
    // x from -2 to 0, and x from 0 to 1 becomes y from 0 to 1.
    EXPECT_NEAR(b->min_x, -2, 1e-12);
    EXPECT_NEAR(b->max_x, 0, 1e-12);
    EXPECT_NEAR(b->min_y, 0, 1e-12);
    EXPECT_NEAR(b->max_y, 1, 1e-12);
    Model empty;
    b = empty.getBounds();
    // Without a renderable the box is inside out, its minimum above its maximum, so it holds no
    // point.
    EXPECT_EQ(b->min_x, 100000);
    EXPECT_EQ(b->max_z, -100000);
    EXPECT_EQ(empty.texCrop->w, 1);
}

TEST_F(ModelTest, UniformsFollowThePassKind) {
    auto shader = objectShader();
    shader->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
    Model m(look(ModelSamples::prop()), 1, 2, 3);
    m.emissionTint->set(1, 0.5, 0, 0.25);
    m.max_z = 7;
    m.render(shader.get(), g.get(), nullptr, false);
    // The colour is multiplied by its alpha, 1 * 0.25 and 0.5 * 0.25, and the fourth place carries
    // max_z instead of the alpha.
    EXPECT_EQ(constant("emissionTint"), (std::vector<float>{0.25f, 0.125f, 0, 7}));
    EXPECT_EQ(constant("tint"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(constant("crop"), (std::vector<float>{0, 0, 1, 1}));
    // In column order element 12 is the x translation, here the model's x of 1.
    EXPECT_EQ(constant("objectTransform")[12], 1.0f);
    EXPECT_EQ(constant("normalTransform").size(), 9u);
    EXPECT_EQ(textureBinds(), 3);
    m.emissionAlpha = false;
    m.render(shader.get(), g.get(), nullptr, false);
    // With emissionAlpha off the colour goes out unscaled; max_z keeps the fourth place.
    EXPECT_EQ(constant("emissionTint"), (std::vector<float>{1, 0.5f, 0, 7}));

    // Shadow pass, colour only: maxZ instead of tint, one texture, no emission or normals.
    auto shadow = objectShader();
    // Binding a new shader makes constant() read its pipeline, so values from the main pass cannot
    // pass for values of the shadow pass.
    shadow->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
    gpu().calls.clear();
    m.render(shadow.get(), g.get(), nullptr, true, true);
    EXPECT_EQ(constant("maxZ"), std::vector<float>{7});
    EXPECT_TRUE(constant("tint").empty());
    EXPECT_TRUE(constant("emissionTint").empty());
    EXPECT_TRUE(constant("normalTransform").empty());
    EXPECT_EQ(textureBinds(), 1);
    EXPECT_EQ(gpu().draws.back().count, 36);
    m.renderable->renderable->renderable->dispose();
}

TEST_F(ModelTest, SkinnedModelsBindTheirBoneTexture) {
    auto shader = objectShader();
    shader->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
    Model m(look(ModelSamples::character()));
    ASSERT_TRUE(m.isAnimated());
    animation::AnimationHandler::drainTraverse();
    auto image = m.getMatrices();
    ASSERT_TRUE(image);
    m.render(shader.get(), g.get(), image.get(), false);
    EXPECT_EQ(constant("matrix_array_texture_scale"), (std::vector<float>{1.0f / 32, 1.0f}));
    // The three images of the look and the bone texture.
    EXPECT_EQ(textureBinds(), 4);
    m.renderable->renderable->renderable->dispose();
    Model still(look(ModelSamples::prop()));
    // A mesh without bones is no error: there are no matrices, and choosing a clip just returns
    // false.
    EXPECT_FALSE(still.isAnimated());
    EXPECT_FALSE(still.getMatrices());
    EXPECT_FALSE(still.setAnimation("idle"));
}

TEST_F(ModelTest, ChoosingClipsByName) {
    auto character = look(ModelSamples::character());
    Model m(character);
    EXPECT_EQ(m.getAnimationName().str(), "idle");
    EXPECT_FALSE(m.setAnimation("dance"));
    auto* state = m.animation->animations->items[0].as<animation::AnimationData>();
    // Frame 5 serves as a marker: it survives if the clip runs on and falls to 0 if it restarts.
    state->setFrame(5);
    // The running clip again: same frame, new settings; restart starts it over.
    EXPECT_TRUE(m.setAnimation("idle", true, rt::Dynamic(), 2.0));
    EXPECT_DOUBLE_EQ(state->currentFrame, 5.0);
    EXPECT_DOUBLE_EQ(state->animationSpeed, 2.0);
    EXPECT_FALSE(m.isAnimating());  // looping
    EXPECT_TRUE(m.setAnimation("idle", false, rt::Dynamic(), 1.0, 0.0, true));
    EXPECT_DOUBLE_EQ(state->currentFrame, 0.0);
    // At speed -1 the clip plays backwards, so frame 0 is its end and isAnimating turns false
    // there.
    EXPECT_TRUE(m.setAnimation("walk", false, rt::Dynamic(), -1.0));
    EXPECT_TRUE(m.isAnimating());
    state->setFrame(0);
    EXPECT_FALSE(m.isAnimating());
    m.animation->setAnimationCount(2);
    // Once the handler has two slots, the name is null rather than that of one of them.
    EXPECT_TRUE(m.getAnimationName().isNull());

    // The same renderable changes nothing; another drops the state; null keeps the crop.
    auto handler = m.animation;
    // Cleared by hand, so that the checks below show which setRenderable call marks the bounds
    // again.
    m.bounds_dirty = false;
    m.setRenderable(character);
    EXPECT_EQ(m.animation.get(), handler.get());
    EXPECT_FALSE(m.bounds_dirty);
    auto cropped = look(ModelSamples::prop());
    cropped->texCrop->set(0.5, 0.5, 0.25, 0.25);
    m.setRenderable(cropped);
    EXPECT_FALSE(m.animation);
    EXPECT_TRUE(m.bounds_dirty);
    EXPECT_DOUBLE_EQ(m.texCrop->z, 0.25);
    m.setRenderable(nullptr);
    EXPECT_DOUBLE_EQ(m.texCrop->z, 0.25);
    EXPECT_FALSE(m.isAnimating());
}

TEST_F(ModelTest, RootsAndMipmaps) {
    Model a, b, c;
    c.parent = &b;
    b.parent = &a;
    EXPECT_EQ(c.getRoot(), &a);
    a.parent = &c;  // a ring a script made still answers
    // The result is not checked; the point is that the walk up the parents ends at all.
    c.getRoot();
    a.parent = nullptr;

    auto wide = platform::Image::create(8, 4);
    auto thin = platform::Image::create(1, 8);
    a.setupTex(wide);
    a.setupTex(thin);
    // The longer side halves three times, 8 to 4 to 2 to 1. The 1 by 8 image has the same longer
    // side but gets no levels, so a side of 1 rules them out.
    EXPECT_EQ(wide->mipmapLevels(), 3);
    EXPECT_EQ(thin->mipmapLevels(), 0);
    a.mipmapTextures = false;
    auto plain = platform::Image::create(8, 8);
    a.setupTex(plain);
    EXPECT_EQ(plain->mipmapLevels(), 0);
}

TEST_F(ModelTest, TexturedObjectSlotsAndClones) {
    auto t = look(ModelSamples::prop(), 1);
    EXPECT_FALSE(t->get("normalTexture"));
    auto image = platform::Image::create(2, 2);
    EXPECT_EQ(t->set("normalTexture", image).get(), image.get());
    // The look began with one image, so filling the normal slot grows the list to two.
    EXPECT_EQ(t->textures->length(), 2);
    // An unknown slot name is refused with null, and the list keeps its length.
    EXPECT_FALSE(t->set("other", image));
    EXPECT_FALSE(t->get("other"));
    EXPECT_EQ(t->textures->length(), 2);
    // A clone shares the mesh but has its own texture list and crop, so the changes to it below
    // must not reach the source.
    auto c = t->clone();
    EXPECT_EQ(c->renderable.get(), t->renderable.get());
    c->set("emissionTexture", image);
    c->texCrop->x = 0.5;
    EXPECT_EQ(t->textures->length(), 2);
    EXPECT_EQ(t->texCrop->x, 0);
}

}  // namespace
}  // namespace quonda::voxels::world::test
