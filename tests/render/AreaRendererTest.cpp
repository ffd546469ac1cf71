/*
 * Checks the area renderer by what it asks of the graphics device and what it leaves in its static
 * state, not by drawn pixels. The first fixture builds a view over a small area with the G-buffer
 * already begun; its tests add items to the area or the view, run one pass, and read the drawing
 * log, the recorded calls or the shaders the pass set up. The second fixture needs no view: it
 * hands small images to the specular packing and reads their bytes back. Pools, shaders and
 * packing records are static and outlive a test, so the fixtures reset those that the expectations
 * depend on.
 */
#include "render/AreaRenderer.h"

#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/MyShadowRenderer.h"
#include "render/RenderFixture.h"
#include "render/TModel.h"
#include "render/TParticles.h"
#include "render/TSelect.h"
#include "render/TestArea.h"
#include "runtime/AnonObj.h"
#include "runtime/MapObj.h"
#include "runtime/ObjectMap.h"

#include <array>
#include <cstring>

namespace render::testing {
namespace {

using quonda::common::Bounds3D_Float;
using quonda::renderer::Camera;
using quonda::renderer::Mat4;
using quonda::voxels::world::Model;

// A test may call a pass straight away: the view, the camera and the begun graphics are ready, and
// the area starts without particles, models or masks of the test's own.
class AreaRendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        startAreaViewTest();
        // The counter is static and keeps running from test to test; starting it at zero lets a
        // test compare it with an absolute number.
        MyChunkRenderer::models = 0;
        area = rt::make<TestArea>(2, 2, 2);
        set = rt::make<MainShader>();
        deferred = rt::make<DeferredRenderer>();
        deferred->resize(16, 8);
        view = rt::make<AreaRenderer>(rt::Dynamic(area), set, deferred);
        auto t = rt::make<Mat4>();
        // A plain scale by 0.01 with w = 1 stands in for the camera's projection, so depths can be
        // read off the boxes: z = 70 lands near 0.7, while z = 500 lands near 5, outside the clip
        // volume.
        t->matrix->items = {0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
        view->renderer->trans = t;
        camera = rt::make<Camera>();
        // The transparent and mask passes are given this graphics, so the G-buffer has to be begun
        // before a test body runs.
        g = deferred->begin(true, rt::Dynamic());
    }
    // The selection test expects its shader to be missing until a selection needs it, so the
    // static one must not survive into another test. The view goes before the base fixture tears
    // down what it was built on.
    void TearDown() override {
        AreaRenderer::selectStencil = nullptr;
        AreaRenderer::copy = nullptr;
        view = nullptr;
        RenderTest::TearDown();
    }
    // Adds one particle system to the area and returns it, so a test can still change its box. The
    // log is passed on as a pointer and must outlive every draw.
    rt::Ref<TestParticles> particles(int id, int32_t type, double z, std::vector<int>* log) {
        auto p = rt::make<TestParticles>();
        p->id = id;
        p->type = type;
        p->log = log;
        // The last three numbers are sizes, not a far corner: a unit cube whose distance is set by
        // z alone.
        p->box = rt::make<Bounds3D_Float>(1, 1, z, 1, 1, 1);
        area->particles->items.emplace_back(p);
        return p;
    }
    // Counts how often the water target was begun since the call log was last emptied. Its callers
    // measure frames without a water surface, where such a begin stands for a clear.
    int waterClears() {
        const std::string begin = "beginTarget " + std::to_string(deferred->water->texture());
        return int(callsFrom(0, {begin.c_str()}).size());
    }

    rt::Ref<TestArea> area;
    rt::Ref<MainShader> set;
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<AreaRenderer> view;
    rt::Ref<Camera> camera;
};

// Whether a view gets a shadow renderer is settled when it is constructed, from the area's
// atmosphere at that moment. That is why a second view is made after the atmosphere is set.
TEST_F(AreaRendererTest, MadeWithTheSharedPiecesAndShadowsOnlyUnderAnAtmosphere) {
    EXPECT_EQ(view->indirect.get(), set->indirect.get());
    EXPECT_EQ(view->deferred.get(), deferred.get());
    EXPECT_EQ(view->renderer->shaders.get(), set.get());
    EXPECT_FALSE(view->shadows);
    area->atmosphere = rt::Dynamic(rt::make<TestGround>());
    auto sky = rt::make<AreaRenderer>(rt::Dynamic(area), set, deferred);
    ASSERT_TRUE(sky->shadows);
    EXPECT_EQ(sky->shadows->area.asObject(), area.get());
}

TEST_F(AreaRendererTest, QueueRunsBackToFrontStablyWithIndicatorsLast) {
    std::vector<int> log;
    particles(0, 0, 70, &log);  // normal kind: drawn at once
    particles(1, 2, 10, &log);
    particles(2, 2, 30, &log);
    particles(3, 3, 50, &log);  // indicator: key 0.5 - 2
    particles(4, 1, 10, &log);  // ties with 1, gathered after it
    auto flat = particles(5, 2, 20, &log);
    flat->box->max_x = flat->box->min_x;        // empty on one axis: neither drawn nor queued
    auto outside = particles(6, 2, 500, &log);  // beyond the far plane
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    // System 0 is drawn while the others are still being gathered. The rest follow by falling key:
    // 2 at about 0.3, then 1 and 4 level at about 0.1 in the order they were gathered, then the
    // indicator 3 at about -1.5. Systems 5 and 6 never appear.
    EXPECT_EQ(log, (std::vector<int>{0, 2, 1, 4, 3}));
    EXPECT_EQ(view->transparent->length(), 0);
    // Rewinding the index lets the next frame take the same entries again. The entries stay in the
    // static pool, so they must let go of their particles or the pool would keep those alive.
    EXPECT_EQ(TParticles::pool_idx, 0);
    for (const auto& e : TParticles::pool->items) EXPECT_TRUE(e.as<TParticles>()->particles.isNull());

    // At a tie at -1 the gathering order decides.
    auto a = TParticles::get(rt::Dynamic(rt::make<TestParticles>()), -1);
    auto b = TParticles::get(rt::Dynamic(outside), 1);
    // A positive result places the first argument later: the entry made with -1 goes behind the
    // one made with 1. Swapping the arguments flips the sign and an entry equals itself, as a
    // consistent ordering requires.
    EXPECT_EQ(AreaRenderer::transparentSort(rt::Dynamic(a), rt::Dynamic(b)), 1);
    EXPECT_EQ(AreaRenderer::transparentSort(rt::Dynamic(b), rt::Dynamic(a)), -1);
    EXPECT_EQ(AreaRenderer::transparentSort(rt::Dynamic(a), rt::Dynamic(a)), 0);
    // These two entries were taken by hand, outside a render pass, so no end of frame gives them
    // back.
    TParticles::clearPool();
}

TEST_F(AreaRendererTest, PoolsReuseEntriesAndReleaseWhatTheyDrewAtTheEndOfTheFrame) {
    auto look = rt::make<quonda::voxels::world::TexturedObject>(
        kept(quonda::voxels::world::ModelSamples::prop()),
        rt::makeArray({rt::Dynamic(platform::Image::create(2, 2)), rt::Dynamic(platform::Image::create(2, 2)),
                       rt::Dynamic(platform::Image::create(2, 2))}),
        true);
    // One model goes into both lists below, so it takes an entry from each pool and is drawn
    // twice, which is the count of 2 expected after the pass.
    auto glass = rt::make<Model>(look, 3, 3, 3);
    area->transparent->items.emplace_back(glass);
    area->selected->items.emplace_back(glass);  // queued once per kind
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    EXPECT_EQ(MyChunkRenderer::models, 2);
    ASSERT_EQ(TModel::pool->length(), 1);
    ASSERT_EQ(TSelect::pool->length(), 1);
    // The address is kept for the second frame: a pool length of 1 would also hold if the entry
    // had been replaced by a new one.
    auto* entry = TModel::pool->items[0].as<TModel>();
    EXPECT_FALSE(entry->model);
    EXPECT_FALSE(TSelect::pool->items[0].as<TSelect>()->model);
    ASSERT_TRUE(TModel::transparentObject);
    // A transparent surface must leave the depth buffer alone, or it would hide queue entries
    // drawn after it.
    EXPECT_FALSE(TModel::transparentObject->depthWrite);
    EXPECT_EQ(TModel::transparentObject->colorWrite, 7);
    EXPECT_EQ(TModel::transparentObject->depthMode, 5);

    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    EXPECT_EQ(TModel::pool->length(), 1);
    EXPECT_EQ(TModel::pool->items[0].as<TModel>(), entry);
}

TEST_F(AreaRendererTest, WaterTargetIsClearedOncePerStretchOfFramesWithoutWater) {
    // The fixture has already begun targets; emptying the log leaves just the calls of the passes
    // under test.
    gpu().calls.clear();
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    // The first frame without water clears the target and sets the flag; the second finds the flag
    // set and skips the clear, so two frames give one begin.
    EXPECT_EQ(waterClears(), 1);
    EXPECT_TRUE(deferred->water_cleared);
    // The pass ends begun on the G-buffer again.
    EXPECT_EQ(callsFrom(0, {"beginTarget"}).back(), "beginTarget " + std::to_string(deferred->normal->texture()) + " " +
                                                        std::to_string(deferred->color->texture()) + " " +
                                                        std::to_string(deferred->texture->texture()));

    view->waterModels->items.emplace_back(rt::make<TestGroundMesh>());  // a frame with water
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    EXPECT_FALSE(deferred->water_cleared);
    // The frame with water dropped the flag, so the next one without water has to clear again. The
    // log is emptied in between to keep the water frame's own calls out of the count.
    gpu().calls.clear();
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    EXPECT_EQ(waterClears(), 1);
}

TEST_F(AreaRendererTest, SelectionIsStampedOnlyForABoxWithSizeOnEveryAxis) {
    auto sel = rt::make<TestSelection>();
    // The box measures 2 x 0 x 3, so a zero on a single axis is enough to rule the stamp out.
    sel->bounds = rt::make<Bounds3D_Float>(1, 1, 1, 2, 0, 3);
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(sel), 0);
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0);
    // The shader is made on first use, so its absence shows that neither the flat box nor the
    // missing selection got as far as stamping.
    EXPECT_FALSE(AreaRenderer::selectStencil);

    sel->bounds = rt::make<Bounds3D_Float>(1, 1, 1, 2, 1, 3);
    gpu().calls.clear();
    view->renderTransparent(camera.get(), g.get(), rt::Dynamic(sel), 0);
    ASSERT_TRUE(AreaRenderer::selectStencil);
    const auto& s = *AreaRenderer::selectStencil;
    // The stamp marks pixels in the stencil buffer and leaves colour and depth as they were; the
    // value it marks with is 1.
    EXPECT_EQ(s.colorWrite, 0);
    EXPECT_FALSE(s.depthWrite);
    EXPECT_EQ(s.depthMode, 4);
    EXPECT_EQ(s.stencil->stencilFrontMode, 3);
    EXPECT_EQ(s.stencil->stencilReferenceValue, 1);
    EXPECT_EQ(s.stencil->stencilFrontBothPass, 2);
    // Nothing else in the area is drawn in this pass, so the one draw is the selection box.
    EXPECT_EQ(gpu().count("draw"), 1);
}

TEST_F(AreaRendererTest, EachMaskSavesDrawsInsideAndRestoresTheSceneDepth) {
    auto look = [] {
        auto images = rt::makeArray();
        for (int i = 0; i < 3; ++i) images->items.emplace_back(platform::Image::create(2, 2));
        return rt::make<quonda::voxels::world::TexturedObject>(kept(quonda::voxels::world::ModelSamples::prop()),
                                                               images, true);
    };
    for (int i = 0; i < 2; ++i) {
        auto m = rt::make<TestMask>();
        m->mask = rt::Dynamic(rt::make<Model>(look(), 3, 3, 3));
        // The second mask has no model inside, which shows that the depth is saved and restored
        // for an empty mask too.
        if (i == 0) m->models->items.emplace_back(rt::make<Model>(look(), 3.2, 3.2, 3.2));
        area->masks->items.emplace_back(m);
    }
    gpu().calls.clear();
    auto back = view->renderMasks(g.get(), camera.get());
    const std::string water = "beginTarget " + std::to_string(deferred->water->texture());
    const std::string gbuffer = "beginTarget " + std::to_string(deferred->normal->texture()) + " " +
                                std::to_string(deferred->color->texture()) + " " +
                                std::to_string(deferred->texture->texture());
    // Each mask goes to the water target first, which lends its depth buffer as the place to save
    // to, and then returns to the G-buffer. The masks are handled one after the other, since both
    // use the same target.
    EXPECT_EQ(callsFrom(0, {"beginTarget"}), (std::vector<std::string>{water, gbuffer, water, gbuffer}));
    // Two shells drawn three times each, and the one inner model.
    EXPECT_EQ(gpu().count("draw"), 7);
    // Three is each shell counted once plus the inner model, although the shells account for six
    // of the seven draws.
    EXPECT_EQ(MyChunkRenderer::models, 3);
    for (const auto* slot : {&AreaRenderer::copyDepth, &AreaRenderer::blockMask, &AreaRenderer::uncopyDepth}) {
        auto* s = slot->as<quonda::renderer::shader::Shader>();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->colorWrite, 0);  // masks write no colour
        EXPECT_TRUE(s->depthWrite);
    }
    // The mask marks with 2, a different value from the selection's 1, and the restoring shader
    // works with 0.
    EXPECT_EQ(AreaRenderer::blockMask.as<quonda::renderer::shader::Shader>()->stencil->stencilReferenceValue, 2);
    EXPECT_EQ(AreaRenderer::uncopyDepth.as<quonda::renderer::shader::Shader>()->stencil->stencilReferenceValue, 0);
    // The saving draw goes to the water target, which has depth but no stencil buffer.
    EXPECT_FALSE(AreaRenderer::copyDepth.as<quonda::renderer::shader::Shader>()->stencil);
    EXPECT_TRUE(back);
}

TEST_F(AreaRendererTest, ScreenCropsAndTheScreenToWorldMatrix) {
    struct Case {
        double x, y, w, h;
        std::vector<float> crop;
    };
    // The first two numbers are the rectangle's share of the screen, the last two its centre in
    // clip space, where y points up. For the third case: 80/160 and 45/90 give 0.5 and 0.5; the
    // centre is at pixel (120, 67.5), so x = 2 * 120/160 - 1 = 0.5 and y = 1 - 2 * 67.5/90 = -0.5.
    const Case cases[] = {
        {0, 0, 160, 90, {1, 1, 0, 0}},
        {0, 0, 80, 90, {0.5, 1, -0.5, 0}},
        {80, 45, 80, 45, {0.5, 0.5, 0.5, -0.5}},
    };
    for (const Case& c : cases) {
        auto rect = rt::make<rt::AnonObj>(
            std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"x", rt::Dynamic(c.x)},
                                                                            {"y", rt::Dynamic(c.y)},
                                                                            {"width", rt::Dynamic(c.w)},
                                                                            {"height", rt::Dynamic(c.h)}});
        float out[4];
        AreaRenderer::screenCrop(rt::Dynamic(rect), 160, 90, out);
        // Exact comparison works because each expected value is a multiple of a half, which a
        // float holds without rounding.
        EXPECT_EQ(std::vector<float>(out, out + 4), c.crop);
    }
    auto ident = rt::make<Mat4>();
    AreaRenderer::bindCopy(rt::Dynamic(deferred->color), deferred->texture.get(), ident.get(),
                           quonda::renderer::BlendMode::NONE().get(), true, rt::Dynamic());
    EXPECT_EQ(constant("screenCrop"), (std::vector<float>{1, 1, 0, 0}));
    // Scale 0.5 and offset 0.5 take clip coordinates to texture coordinates: -1 becomes 0 and 1
    // becomes 1.
    EXPECT_EQ(constant("crop"), (std::vector<float>{0.5, 0.5, 0.5, 0.5}));
    Mat4* toWorld = AreaRenderer::getScreenToWorld(camera.get());
    // The camera's own inverse matrix comes back, not a copy, so writing to it would change the
    // camera.
    EXPECT_EQ(toWorld, camera->inverse.get());
}

}  // namespace
}  // namespace render::testing

namespace render::testing {
namespace {

// The packing remembers the normal maps it has handled in two static records, and a recorded map
// is not packed again.
class SpecularPackingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The tests compare the length of the record with absolute numbers, so each one starts
        // from empty records.
        AreaRenderer::packed = rt::make<rt::ArrayObj>();
        AreaRenderer::packed_specular = rt::Dynamic(rt::make<rt::ObjectMap>());
    }
    // Repeats the four bytes over the whole image. With a zero width or height there are no bytes,
    // and the loop does nothing.
    static rt::Ref<platform::Image> filled(int32_t w, int32_t h, std::array<uint8_t, 4> texel) {
        auto i = platform::Image::create(w, h);
        auto t = i->lock();
        for (size_t k = 0; k < t.size(); ++k) t[k] = texel[k % 4];
        i->unlock();
        return i;
    }
};

TEST_F(SpecularPackingTest, LuminanceTimesScaleLandsInTheFourthChannelOnce) {
    // From a luminance of 124.2, scale 1 gives 124, scale 0.5 gives 62.1 and so 62, and scale 4
    // gives 496.8, which is held at 255 instead of wrapping round.
    struct Case {
        double scale;
        uint8_t alpha;
    };
    // Luminance of (200, 100, 50): 0.299*200 + 0.587*100 + 0.114*50 = 124.2.
    for (const Case& c : {Case{1, 124}, Case{0, 0}, Case{0.5, 62}, Case{4, 255}}) {
        // Each case needs a new normal map, because one that is already recorded would keep its
        // earlier packing.
        auto normal = filled(2, 2, {128, 128, 255, 7});
        auto specular = filled(4, 4, {200, 100, 50, 255});
        AreaRenderer::packSpecular(normal, specular, c.scale);
        auto t = normal->lock();
        EXPECT_EQ(t[3], c.alpha) << c.scale;
        // Byte 15 is the fourth channel of the last of the four texels, so the packing reached the
        // whole image.
        EXPECT_EQ(t[15], c.alpha) << c.scale;
        EXPECT_EQ(t[0], 128);
        // Another specular map later changes nothing.
        AreaRenderer::packSpecular(normal, filled(1, 1, {0, 0, 0, 0}), 1);
        EXPECT_EQ(normal->lock()[3], c.alpha);
    }
    // Eight calls leave four records, one for each normal map.
    EXPECT_EQ(AreaRenderer::packed->length(), 4);
}

// The specular map is filtered linearly at each texel of the normal map, clamped at its
// edges: a 2 x 2 map of a black and a white column under a 4 x 4 normal map.
TEST_F(SpecularPackingTest, TheSpecularMapIsFilteredLinearly) {
    auto normal = filled(4, 4, {128, 128, 255, 7});
    auto specular = filled(2, 2, {0, 0, 0, 255});
    // A row holds two texels of four bytes, so row * 8 + 4 is the start of the right-hand texel,
    // which turns white while the left one stays black.
    for (size_t row = 0; row < 2; ++row)
        for (size_t c = 0; c < 3; ++c) specular->lock()[row * 8 + 4 + c] = 255;
    specular->unlock();
    AreaRenderer::packSpecular(normal, specular, 1);
    // The centres of the four normal texels fall at 2 * (x + 0.5) / 4 - 0.5 in the specular map:
    // -0.25, 0.25, 0.75 and 1.25. Clamped to 0 and 1 and multiplied by 255 they give 0, 63.75,
    // 191.25 and 255, rounded to the bytes expected in every row.
    const auto t = normal->lock();
    for (size_t row = 0; row < 4; ++row)
        EXPECT_EQ((std::array<uint8_t, 4>{t[row * 16 + 3], t[row * 16 + 7], t[row * 16 + 11], t[row * 16 + 15]}),
                  (std::array<uint8_t, 4>{0, 64, 191, 255}))
            << "row " << row;
}

// Every format a plain image comes in is packed: a grey specular map is its own luminance,
// a float one is weighted as bytes are, and a float normal map takes the packed byte as a
// fraction. A normal map without a fourth channel is left alone and not recorded.
TEST_F(SpecularPackingTest, EveryFormatWithAFourthChannelIsPackedAndOnlyThoseRecorded) {
    auto grey = platform::Image::create(1, 1, platform::TextureFormat::L8);
    // The luminance weights add up to 1, so a grey of 51 packs as 51 at scale 1.
    grey->lock()[0] = 51;
    grey->unlock();
    auto floats = platform::Image::create(1, 1, platform::TextureFormat::RGBA128);
    const float rgba[4] = {1.0f, 0.0f, 0.0f, 1.0f};  // luminance 0.299
    std::memcpy(floats->lock().data(), rgba, sizeof rgba);
    floats->unlock();
    auto normal = filled(1, 1, {128, 128, 255, 7});
    AreaRenderer::packSpecular(normal, grey, 1);
    EXPECT_EQ(normal->lock()[3], 51);
    auto second = filled(1, 1, {128, 128, 255, 7});
    AreaRenderer::packSpecular(second, floats, 1);
    EXPECT_EQ(second->lock()[3], 76);  // 0.299 * 255 = 76.2
    auto floatNormal = platform::Image::create(1, 1, platform::TextureFormat::RGBA128);
    AreaRenderer::packSpecular(floatNormal, grey, 1);
    float packed[4];
    std::memcpy(packed, floatNormal->lock().data(), sizeof packed);
    // The byte 51 is stored as 51/255 = 0.2, the range a float channel uses.
    EXPECT_FLOAT_EQ(packed[3], 51 / 255.0f);
    EXPECT_EQ(AreaRenderer::packed->length(), 3);

    auto luminance = platform::Image::create(1, 1, platform::TextureFormat::L8);
    luminance->lock()[0] = 9;
    AreaRenderer::packSpecular(luminance, grey, 1);
    EXPECT_EQ(luminance->lock()[0], 9);
    EXPECT_EQ(AreaRenderer::packed->length(), 3);
    // The refused map must be missing from both records, the list and the lookup by image.
    EXPECT_FALSE(AreaRenderer::packed_specular.as<rt::MapObj>()->mapExists(rt::Dynamic(luminance)));
}

// A render target keeps no texels: on a device that cannot read the packing back or copy
// it (the recording fake) nothing is packed, and nothing recorded, so a later call can.
TEST_F(SpecularPackingTest, ARenderTargetIsRecordedOnlyWhenTheGpuPackedIt) {
    auto normal = filled(2, 2, {128, 128, 255, 7});
    // The render target is tried in both roles: here as the specular map to read, then as the
    // normal map to write.
    AreaRenderer::packSpecular(normal, platform::Image::createRenderTarget(2, 2), 1);
    AreaRenderer::packSpecular(platform::Image::createRenderTarget(2, 2), filled(2, 2, {255, 255, 255, 255}), 1);
    EXPECT_EQ(AreaRenderer::packed->length(), 0);
    EXPECT_EQ(normal->lock()[3], 7);
}

TEST_F(SpecularPackingTest, AMapNotLoadedYetIsNeitherPackedNorRecorded) {
    auto normal = filled(2, 2, {128, 128, 255, 7});
    // An image of size 0 x 0 stands for one still loading; a null specular map is treated the same
    // way.
    AreaRenderer::packSpecular(normal, platform::Image::create(0, 0), 1);
    AreaRenderer::packSpecular(normal, nullptr, 1);
    EXPECT_EQ(AreaRenderer::packed->length(), 0);
    EXPECT_EQ(normal->lock()[3], 7);
    // Because the failed attempts left no record, the same normal map can still be packed once a
    // loaded specular map arrives; white gives 255.
    AreaRenderer::packSpecular(normal, filled(2, 2, {255, 255, 255, 255}), 1);
    EXPECT_EQ(normal->lock()[3], 255);
}

// An image a script made may be empty in one direction only: it has no texel to read, and
// the map is left as it was, not recorded.
TEST_F(SpecularPackingTest, AMapEmptyInOneDirectionIsNeitherPackedNorRecorded) {
    const struct {
        int32_t normalWidth, normalHeight, specularWidth, specularHeight;
    } cases[] = {{2, 2, 3, 0}, {2, 2, 0, 3}, {3, 0, 2, 2}, {0, 3, 2, 2}};
    // The first two cases have an empty specular map, the last two an empty normal map.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.specularWidth) + " x " + std::to_string(c.specularHeight));
        auto normal = filled(c.normalWidth, c.normalHeight, {128, 128, 255, 7});
        AreaRenderer::packSpecular(normal, filled(c.specularWidth, c.specularHeight, {255, 255, 255, 255}), 1);
        EXPECT_EQ(AreaRenderer::packed->length(), 0);
        // A normal map of 3 x 0 or 0 x 3 has no bytes, so there is no fourth channel to look at.
        if (!normal->lock().empty()) {
            EXPECT_EQ(normal->lock()[3], 7);
        }
    }
}

}  // namespace
}  // namespace render::testing
