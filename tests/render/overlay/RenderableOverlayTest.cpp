// Scripted model overlays: construction rules, boxes and the constants they send.

#include <gtest/gtest.h>

#include <cmath>

#include "quonda/common/Bounds3D.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/RenderableOverlay.h"
#include "render/overlay/OverlayFixture.h"
#include "runtime/ScriptException.h"

namespace render::testing {
namespace {

using quonda::common::Bounds3D_Float;
using quonda::voxels::world::ObjectRenderable;
using quonda::voxels::world::TexturedObject;

class RenderableOverlayTest : public OverlayTest {
protected:
    // The unit cube mesh over the box (0, 0, 0)-(1, 1, 1); animated with one clip.
    static rt::Ref<TexturedObject> model(bool animated = false, bool textured = true) {
        auto mesh = rt::make<ObjectRenderable>(BreakBrick::getCube(), rt::make<Bounds3D_Float>(0, 0, 0, 1, 1, 1),
                                               animated ? rt::makeArray({rt::Dynamic(1)}) : nullptr);
        auto textures = textured ? rt::makeArray({rt::Dynamic(platform::Image::create(8, 8))}) : rt::makeArray();
        auto t = rt::make<TexturedObject>(mesh, textures);
        t->texCrop = rt::make<quonda::renderer::Point>(0.25, 0.5, 0.5, 0.25);
        return t;
    }
    // Sampler fields U, V, min, mag and mip filter of the last texture set.
    static std::vector<int> lastSampler() {
        std::vector<int> out;
        for (const std::string& c : gpu().calls)
            if (c.rfind("setSampler ", 0) == 0) {
                std::istringstream in(c.substr(11));
                int unit = 0, u = 0, v = 0, w = 0, minF = 0, magF = 0, mip = 0;
                in >> unit >> u >> v >> w >> minF >> magF >> mip;
                out = {u, v, minF, magF, mip};
            }
        return out;
    }
};

// Placed by its translation the overlay's box is the mesh box moved; a turn of 45 degrees
// about z widens it to the eight turned corners.
TEST_F(RenderableOverlayTest, TheBoxIsTheMeshBoxCarriedByTheTransform) {
    auto o = rt::make<RenderableOverlay>(model(), 2, 3, 4);
    const Bounds3D_Float* b = o->getBounds();
    EXPECT_EQ(std::vector<double>({b->min_x, b->min_y, b->min_z, b->max_x, b->max_y, b->max_z}),
              std::vector<double>({2, 3, 4, 3, 4, 5}));
    const double c = std::sqrt(0.5);
    o->transform->_set(0, c), o->transform->_set(1, c), o->transform->_set(4, -c), o->transform->_set(5, c);
    b = o->getBounds();
    EXPECT_NEAR(b->min_x, 2 - c, 1e-12);
    EXPECT_NEAR(b->max_x, 2 + c, 1e-12);
    EXPECT_NEAR(b->min_y, 3, 1e-12);
    EXPECT_NEAR(b->max_y, 3 + 2 * c, 1e-12);

    o->render(g.get(), shader.get(), camera.get());
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0][4], -c, 1e-6);
    EXPECT_EQ(d[0][13], 3);
}

// "emit" takes all four components of the colour copied at construction (alpha is the
// depth range); "crop" the object's crop copied at construction.
TEST_F(RenderableOverlayTest, EmitAndCropAreCopiesSentWhole) {
    auto plain = rt::make<RenderableOverlay>(model());
    plain->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(constant("emit"), (std::vector<float>{0, 0, 0, 1}));

    auto given = rt::make<quonda::renderer::Color>(0.25, 0.5, 0.75, 0.125);
    auto t = model();
    auto glowing = rt::make<RenderableOverlay>(t, 0, 0, 0, given);
    given->set(1, 1, 1, 1);
    t->texCrop->set(0, 0, 1, 1);
    glowing->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(constant("emit"), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.125f}));
    EXPECT_EQ(constant("crop"), (std::vector<float>{0.25f, 0.5f, 0.5f, 0.25f}));
}

// clampTextures picks clamped or repeating addressing, filtering is linear either way; an
// object without textures draws with none bound.
TEST_F(RenderableOverlayTest, TheColourTextureFollowsClampTextures) {
    auto o = rt::make<RenderableOverlay>(model());
    o->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(lastSampler(), (std::vector<int>{0, 0, 1, 1, 0}));
    o->clampTextures = true;
    o->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(lastSampler(), (std::vector<int>{2, 2, 1, 1, 0}));

    gpu().calls.clear();
    rt::make<RenderableOverlay>(model(false, false))->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(gpu().count("setTexture 0 0"), 1);
    EXPECT_EQ(draws().size(), 1u);
}

// A mesh with a clip needs a pose the overlay program cannot give: refused, from native
// code and from a script's `new`. A script that empties the model draws nothing.
TEST_F(RenderableOverlayTest, AnimatedMeshesAreRefusedAndEmptiedOnesSkipped) {
    try {
        rt::make<RenderableOverlay>(model(true));
        ADD_FAILURE() << "an animated mesh was taken";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Cannot have animated overlays!");
    }
    auto vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("RenderableOverlay", classValue("render.RenderableOverlay"));
    vars->set("still", rt::Dynamic(model()));
    vars->set("moving", rt::Dynamic(model(true)));
    const rt::Dynamic made = quonda::eventscript::EventHandler::evalOrThrow(
        rt::String("var o = new RenderableOverlay(still, 1, 2); [o.transform.matrix[13], o.emit.a]"), vars, nullptr);
    EXPECT_EQ(rt::toText(made).str(), "[2,1]");
    EXPECT_THROW(
        quonda::eventscript::EventHandler::evalOrThrow(rt::String("new RenderableOverlay(moving)"), vars, nullptr),
        rt::ScriptException);

    const rt::Dynamic emptied = quonda::eventscript::EventHandler::evalOrThrow(
        rt::String("var o = new RenderableOverlay(still); o.renderable = 5; o"), vars, nullptr);
    auto* o = emptied.as<RenderableOverlay>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->renderable, nullptr);
    o->render(g.get(), shader.get(), camera.get());
    EXPECT_TRUE(o->getBounds()->isEmpty());
    EXPECT_TRUE(draws().empty());

    // A matrix a script shortened reads 0 past its end.
    const rt::Dynamic shortened = quonda::eventscript::EventHandler::evalOrThrow(
        rt::String("var o = new RenderableOverlay(still); o.transform.matrix = [2, 0, 0, 0, 0, 3]; o"), vars, nullptr);
    ASSERT_NE(shortened.as<RenderableOverlay>(), nullptr);
    ASSERT_LT(shortened.as<RenderableOverlay>()->transform->elements().length(), 16);
    shortened.as<RenderableOverlay>()->render(g.get(), shader.get(), camera.get());
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0], (Draw{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const quonda::common::Bounds3D_Float* b = shortened.as<RenderableOverlay>()->getBounds();
    EXPECT_EQ(std::vector<double>({b->min_x, b->max_x, b->max_y, b->max_z}), std::vector<double>({0, 2, 3, 0}));
}

}  // namespace
}  // namespace render::testing
