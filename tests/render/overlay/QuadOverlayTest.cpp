// Ground decals: where the shared quad lands, the boxes they report and the constants they
// send, over the recording fake.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/ElementArray.h"
#include "render/overlay/OverlayFixture.h"
#include "world/objects/BaseObject.h"

namespace render::testing {
namespace {

using quonda::common::Bounds3D_Float;

class QuadOverlayTest : public OverlayTest {
protected:
    // An object at (10, 20, 5) turned a quarter about z: body x becomes world y.
    rt::Ref<world::BaseObject> turnedObject() {
        rt::Ref<world::BaseObject> o = object();
        o->body->setPosition(10, 20, 5);
        auto r = rt::make<physics::Mat3>();
        r->e00 = 0, r->e01 = -1, r->e10 = 1, r->e11 = 0;
        o->body->setRotation(r);
        return o;
    }
    // The rectangle x -0.5..0.5, y -0.25..0.25 at z 0.03, 0.5 deep.
    static rt::Ref<Bounds3D_Float> rectangle() { return rt::make<Bounds3D_Float>(-0.5, -0.25, 0.03, 1, 0.5, 0.5); }
    rt::Ref<QuadOverlay> decal(const rt::Ref<world::BaseObject>& parent, bool rotate) {
        return rt::make<QuadOverlay>(rectangle(), tile(sheet(2, 2), 1, 0), rt::Dynamic(parent), rotate);
    }
    static void expectBox(const Bounds3D_Float* b, std::vector<double> want) {
        const std::vector<double> got = {b->min_x, b->min_y, b->min_z, b->max_x, b->max_y, b->max_z};
        for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    }
    static void expectMatrix(const Draw& got, std::vector<double> want) {
        ASSERT_EQ(got.size(), 16u);
        for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
    }
};

// Without rotate the rectangle keeps to the world axes at body position plus its corner;
// with rotate it turns with the body, and its box spans the four turned corners of the
// plane min_z only.
TEST_F(QuadOverlayTest, TheRectangleFollowsTheBodyTurnedOnlyWhenItRotates) {
    rt::Ref<world::BaseObject> o = turnedObject();
    auto fixed = decal(o, false);
    expectBox(fixed->getBounds(), {9.5, 19.75, 5.03, 10.5, 20.25, 5.53});
    fixed->render(g.get(), shader.get(), camera.get());

    auto turning = decal(o, true);
    expectBox(turning->getBounds(), {9.75, 19.5, 5.03, 10.25, 20.5, 5.03});
    turning->render(g.get(), shader.get(), camera.get());

    const auto d = draws();
    ASSERT_EQ(d.size(), 2u);
    expectMatrix(d[0], {1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1, 0, 9.5, 19.75, 5.03, 1});
    // Body × rectangle: its x axis along world y, its y axis along world -x.
    expectMatrix(d[1], {0, 1, 0, 0, -0.5, 0, 0, 0, 0, 0, 1, 0, 10.25, 19.5, 5.03, 1});
}

// "emit" carries dist, not the emission colour's alpha; "crop" is the cell's rectangle in
// texture fractions; the sheet is sampled clamped and linear, without mipmaps.
TEST_F(QuadOverlayTest, AFreshDecalSendsItsDistAndTheCellOfItsTile) {
    auto q = decal(turnedObject(), false);
    q->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(constant("emit"), (std::vector<float>{0, 0, 0, 0.5f}));
    EXPECT_EQ(constant("crop"), (std::vector<float>{0.5f, 0, 0.5f, 0.5f}));
    int samplers = 0;
    for (const std::string& c : gpu().calls)
        if (c.rfind("setSampler ", 0) == 0) {
            ++samplers;
            std::istringstream in(c.substr(11));
            int unit = 0, u = 0, v = 0, w = 0, minF = 0, magF = 0, mip = 0;
            in >> unit >> u >> v >> w >> minF >> magF >> mip;
            EXPECT_EQ(std::vector<int>({u, v, minF, magF, mip}), std::vector<int>({2, 2, 1, 1, 0})) << c;
        }
    EXPECT_EQ(samplers, 1);
}

// A change of the colour transform rebuilds the colour matrix once, at the next draw; a
// frame without a change draws with the matrix as it stands.
TEST_F(QuadOverlayTest, TheColourMatrixIsRebuiltOncePerChange) {
    auto q = decal(turnedObject(), false);
    q->color->set_brightness(0.25);
    q->color->set_contrast(0.5);
    EXPECT_TRUE(q->colorDirty);
    q->render(g.get(), shader.get(), camera.get());
    EXPECT_FALSE(q->colorDirty);
    const auto built = q->color->buildMatrix();
    EXPECT_TRUE(built->equals(q->color_.get()));
    const std::vector<float> sent = constant("colorTransform");
    ASSERT_EQ(sent.size(), 16u);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(sent[size_t(4 * r + c)], built->_get(4 * c + r));

    q->color_->_set(0, 7);  // left alone by a frame without a change
    q->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(constant("colorTransform")[0], 7);
    q->color->set_brightness(0);
    q->render(g.get(), shader.get(), camera.get());
    EXPECT_NE(constant("colorTransform")[0], 7);
}

// Tiles and parents come from data and scripts: a decal that cannot find its cell draws
// nothing and says so once; one without a body or colour matrix draws nothing, and one
// without a body reports an empty box.
TEST_F(QuadOverlayTest, ADecalWithoutItsCellOrBodyDrawsNothing) {
    rt::Ref<world::BaseObject> o = turnedObject();
    auto noImage = rt::make<rt::AnonObj>();
    noImage->set("rects", rt::Dynamic(rt::makeArray()));
    const rt::Dynamic noLayout = sheet(2, 2);
    noLayout.as<rt::AnonObj>()->set("getOffset", rt::Dynamic(5));
    const rt::Dynamic tiles[] = {rt::Dynamic(), tile(rt::Dynamic(), 0, 0), tile(rt::Dynamic(noImage), 0, 0),
                                 tile(sheet(2, 2), 5, 5), tile(noLayout, 0, 0)};
    for (const rt::Dynamic& t : tiles) {
        traces.clear();
        auto q = rt::make<QuadOverlay>(rectangle(), t, rt::Dynamic(o), true);
        q->render(g.get(), shader.get(), camera.get());
        q->render(g.get(), shader.get(), camera.get());
        EXPECT_EQ(warnings(), 1);
    }
    traces.clear();
    auto uncoloured = decal(o, true);
    uncoloured->color_ = nullptr;  // as a script writing a wrong value leaves it
    uncoloured->render(g.get(), shader.get(), camera.get());
    auto orphan = rt::make<QuadOverlay>(rectangle(), tile(sheet(2, 2), 0, 0), rt::Dynamic(), true);
    orphan->render(g.get(), shader.get(), camera.get());
    EXPECT_TRUE(orphan->getBounds()->isEmpty());
    EXPECT_EQ(warnings(), 0);
    EXPECT_TRUE(draws().empty());
}

// A sheet's own code may replace the sheet's image while the cell is looked up: the decal
// draws with the image it found.
TEST_F(QuadOverlayTest, ASheetReplacingItsImageWhileAskedIsSafe) {
    const rt::Dynamic s = sheet(2, 2);
    auto* fields = s.as<rt::AnonObj>();
    const rt::Dynamic offset = fields->get("getOffset");
    fields->set("getOffset", rt::makeFunction(
                                 [fields, offset](rt::Args a) {
                                     fields->set("image", rt::Dynamic(platform::Image::create(32, 32)));
                                     return rt::call(offset, a);
                                 },
                                 2));
    auto q = rt::make<QuadOverlay>(rectangle(), tile(s, 1, 0), rt::Dynamic(turnedObject()), false);
    q->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(draws().size(), 1u);
    EXPECT_EQ(constant("crop"), (std::vector<float>{0.5f, 0, 0.5f, 0.5f}));
}

// The shared face is the unit square 0.0015 above its plane, facing up, its texture
// coordinates equal to x and y; makeFace puts a new one in its place.
TEST_F(QuadOverlayTest, TheFaceIsOneUpwardUnitQuad) {
    rt::Ref<quonda::renderer::QuadRenderable> face = QuadOverlay::getFace();
    EXPECT_EQ(face->getQuadCount(), 1);
    const std::vector<float> data = face->lock()->data;
    face->unlock();
    const std::vector<float> want = {1, 0, 0.0015f, 0, 0, 1, 1, 0, 0, 0, 0.0015f, 0, 0, 1, 0, 0,
                                     1, 1, 0.0015f, 0, 0, 1, 1, 1, 0, 1, 0.0015f, 0, 0, 1, 0, 1};
    EXPECT_EQ(data, want);
    QuadOverlay::makeFace();
    EXPECT_NE(QuadOverlay::getFace().get(), face.get());
}

}  // namespace
}  // namespace render::testing
