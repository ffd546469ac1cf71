// The area view's lists that scripts can write by name and that the transparent stage fills
// and draws: a list cleared by a particle's or a mod model's draw is made again (or kept
// for the rest of the pass), never written through null or freed while in use.

#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderFixture.h"
#include "render/TParticles.h"
#include "render/TestArea.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace render::testing {
namespace {

class AreaViewNullFieldsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        startAreaViewTest();
        area = rt::make<TestArea>(2, 2, 2);
        set = rt::make<MainShader>();
        deferred = rt::make<DeferredRenderer>();
        deferred->resize(16, 8);
        view = rt::make<AreaRenderer>(rt::Dynamic(area), set, deferred);
        auto t = rt::make<quonda::renderer::Mat4>();
        t->matrix->items = {0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
        view->renderer->trans = t;
        camera = rt::make<quonda::renderer::Camera>();
        g = deferred->begin(true, rt::Dynamic());
    }
    void TearDown() override {
        TParticles::clearPool();
        AreaRenderer::selectStencil = nullptr;
        AreaRenderer::copy = nullptr;
        view = nullptr;
        RenderTest::TearDown();
    }
    // A function that clears one of the view's lists by name, as a script would.
    rt::Dynamic clearing(const char* list) {
        return rt::makeFunction([this, list](rt::Args) {
            rt::writeMember(rt::Dynamic(view), list, rt::Dynamic(), true);
            return rt::Dynamic();
        });
    }

    rt::Ref<TestArea> area;
    rt::Ref<MainShader> set;
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<AreaRenderer> view;
    rt::Ref<quonda::renderer::Camera> camera;
};

TEST_F(AreaViewNullFieldsTest, ListsClearedByDrawsAreMadeAgainOrKeptForThePass) {
    // Particles drawn at once whose draw clears the queue, then particles that are queued.
    auto drawn = rt::make<rt::AnonObj>();
    drawn->set("type", rt::Dynamic(0));
    drawn->set("getBounds", rt::makeFunction([](rt::Args) {
                   return rt::Dynamic(rt::make<quonda::common::Bounds3D_Float>(1, 1, 30, 1, 1, 1));
               }));
    drawn->set("renderArea", clearing("transparent"));
    area->particles->items.emplace_back(drawn);
    auto queued = rt::make<TestParticles>();
    queued->type = 2;
    queued->box = rt::make<quonda::common::Bounds3D_Float>(1, 1, 20, 1, 1, 1);
    area->particles->items.emplace_back(queued);
    // A mod's water model drawn by name that clears the water list while it is walked.
    auto water = rt::make<rt::AnonObj>();
    water->set("render", clearing("waterModels"));
    view->waterModels->items.emplace_back(water);
    auto plain = rt::make<rt::AnonObj>();
    int plainDrawn = 0;
    plain->set("render", rt::makeFunction([&plainDrawn](rt::Args) {
                   ++plainDrawn;
                   return rt::Dynamic();
               }));
    view->waterModels->items.emplace_back(plain);

    EXPECT_EQ(testsupport::scriptErrorOf([&] { view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0); }),
              "(no error)");
    ASSERT_NE(view->transparent.get(), nullptr);
    EXPECT_EQ(view->transparent->length(), 0);
    EXPECT_EQ(plainDrawn, 1);  // the pass finishes the list it began
}

// A mod's water model drawn by name that takes the view's G-buffer away: the water pass
// finishes on the buffers it began with.
TEST_F(AreaViewNullFieldsTest, AWaterModelMayTakeTheBuffersAway) {
    auto water = rt::make<rt::AnonObj>();
    water->set("render", clearing("deferred"));
    view->waterModels->items.emplace_back(water);
    deferred = nullptr;  // the view holds the only reference
    EXPECT_EQ(testsupport::scriptErrorOf([&] { view->renderWater(g.get(), camera.get()); }), "(no error)");
    EXPECT_FALSE(view->deferred);
    EXPECT_EQ(view->waterModels->length(), 0);
}

// Particles asked for their bounds that give the area another particle list: the gathering
// finishes the list it began.
TEST_F(AreaViewNullFieldsTest, AParticleMayReplaceTheAreasParticleList) {
    int asked = 0;
    const auto particle = [&] {
        auto p = rt::make<rt::AnonObj>();
        p->set("type", rt::Dynamic(0));
        p->set("getBounds", rt::makeFunction([this, &asked](rt::Args) {
                   ++asked;
                   rt::writeMember(rt::Dynamic(area), "particles", rt::Dynamic(rt::makeArray()), true);
                   // Flat on x: asked, never drawn.
                   return rt::Dynamic(rt::make<quonda::common::Bounds3D_Float>(1, 1, 30, 0, 1, 1));
               }));
        return rt::Dynamic(p);
    };
    area->particles->items = {particle(), particle()};
    EXPECT_EQ(testsupport::scriptErrorOf([&] { view->renderTransparent(camera.get(), g.get(), rt::Dynamic(), 0); }),
              "(no error)");
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace render::testing
