// The crack overlay's boxes over what is being broken in a cell, and the box every kind of
// overlay shares.

#include <gtest/gtest.h>

#include "quonda/common/Bounds3D.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/RenderableOverlay.h"
#include "render/overlay/OverlayFixture.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/GroundInfo.h"

namespace render::testing {
namespace {

// Ground word bits.
constexpr int32_t kCable = 0x2, kBelt = 0x4, kDrain = 0x100, kLadderRight = 0x200, kSplitter = 0x8;
constexpr int32_t X = 4, Y = 5, Z = 6;

class CrackOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        a = rt::make<world::Area>(areaInfo("a", 1, 1, 1, "", "break_emit=\"FF8000\""), nullptr);
        ground = define<world::GroundInfo>(R"(<ground id="g"/>)");
        ground->ladderThickness = 0.125;
        ground->cableWidth = 0.25;
        ground->cableHeight = 0.125;
        ground->beltDepth = 0.1;
        ground->beltOffset = 0.2;
        a->info->groundInfo = ground;
    }
    void TearDown() override {
        a->destroy();
        a = nullptr;
        ground = nullptr;
        OverlayTest::TearDown();
    }
    // Three crack frames over cells (0, 0), (1, 0) and (0, 1) of a 2 × 2 sheet.
    static rt::Dynamic animation() {
        auto frames = rt::makeArray();
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}})
            frames->items.push_back(rt::Dynamic(anon({{"x", rt::Dynamic(x)}, {"y", rt::Dynamic(y)}})));
        auto tint = rt::make<quonda::display::ColorTransform>();
        tint->set_red(0.5);
        return rt::Dynamic(anon({{"frames", rt::Dynamic(frames)},
                                 {"cdf", rt::Dynamic(rt::makeArray({2, 4, 6}))},
                                 {"color", rt::Dynamic(tint)}}));
    }
    rt::Ref<BreakBrick> crack(int32_t flags = 0) {
        auto b = rt::make<BreakBrick>(X, Y, Z, rt::Dynamic(a), tile(sheet(2, 2), 0, 0), animation(), 10);
        b->flags = flags;
        return b;
    }
    // Scale and centre of each box drawn by a crack over the cell.
    std::vector<std::vector<double>> boxes(int32_t material, int32_t word, int32_t flags = 0) {
        a->setIndex(X, Y, Z, material);
        a->setGround(X, Y, Z, word);
        gpu().calls.clear();
        crack(flags)->render(g.get(), shader.get(), camera.get());
        std::vector<std::vector<double>> out;
        for (const Draw& d : draws()) {
            std::vector<double> sc = scaleAndCentre(d);
            for (double& v : sc) v = std::round(v * 1e5) / 1e5;
            out.push_back(sc);
        }
        return out;
    }

    rt::Ref<world::Area> a;
    rt::Ref<world::GroundInfo> ground;
};

using Boxes = std::vector<std::vector<double>>;

// The first of ladder, cable, belt or drain in the cell's word is drawn; a solid cell draws
// its block unless the break works on its ground bits.
TEST_F(CrackOverlayTest, LaddersBeforeCablesBeforeBelts) {
    const Boxes block = {{1.01, 1.01, 1.01, X + 0.5, Y + 0.5, Z + 0.5}};
    const Boxes belt = {{1.01, 1.01, 0.11, X + 0.5, Y + 0.5, Z + 0.15}};
    const Boxes cross = {{1.01, 0.26, 0.135, X + 0.5, Y + 0.5, Z + 0.0625},
                         {0.26, 1.01, 0.135, X + 0.5, Y + 0.5, Z + 0.0625}};
    // Two posts and two rungs standing outside the +x side.
    const Boxes ladder = {{0.135, 0.135, 1.01, X + 1.0625, Y + 0.125, Z + 0.5},
                          {0.135, 0.135, 1.01, X + 1.0625, Y + 0.875, Z + 0.5},
                          {0.135, 0.635, 0.135, X + 1.0625, Y + 0.5, Z + 0.3125},
                          {0.135, 0.635, 0.135, X + 1.0625, Y + 0.5, Z + 0.8125}};
    struct Case {
        const char* what;
        bool solid;
        int32_t word, flags;
        Boxes want;
    };
    const Case cases[] = {
        {"solid, breaking the block", true, kLadderRight, 0, block},
        {"solid, breaking its ladder", true, kLadderRight, kLadderRight, ladder},
        {"belt", false, kBelt, 0, belt},
        {"drain", false, kDrain, 0, belt},
        {"belt and cable", false, kBelt | kCable, 0, cross},
        {"ladder and cable", false, kLadderRight | kCable, 0, ladder},
        {"a splitter alone", false, kSplitter, 0, {}},
        {"empty", false, 0, 0, block},
    };
    for (const Case& c : cases) EXPECT_EQ(boxes(c.solid ? cube : 0, c.word, c.flags), c.want) << c.what;
}

// A cable joined to one neighbour reaches from that side past the cell's middle only.
TEST_F(CrackOverlayTest, ACableArmReachesItsNeighbour) {
    a->setGround(X + 1, Y, Z, kCable);
    const double arm = 0.5 + 0.25 / 2;
    EXPECT_EQ(boxes(0, kCable), (Boxes{{arm + 0.01, 0.26, 0.135, X + 1 - arm / 2, Y + 0.5, Z + 0.0625}}));
}

// Ramps are drawn with their shape, nudged off the block; a ramp code outside the world's
// ramp list is the plain cube.
TEST_F(CrackOverlayTest, RampsDrawTheirShape) {
    const int32_t odd = Materials::get_materials()->addMaterial(withFlags(Material::FLAG_BLOCK, 3).get());
    const auto countOf = [this](int32_t material) {
        boxes(material, 0);
        return gpu().draws.back().count;
    };
    EXPECT_EQ(countOf(ramp), 30);  // five faces
    EXPECT_NEAR(draws()[0][12], X + 0.5 + 0.00202, 1e-5);
    EXPECT_EQ(countOf(odd), 36);
    EXPECT_EQ(boxes(odd, 0), (Boxes{{1.01, 1.01, 1.01, X + 0.5, Y + 0.5, Z + 0.5}}));
}

// The constants of a crack: the area's break colour with the crack's reach, the colour
// matrix built once from the animation, the frame's cell of the sheet.
TEST_F(CrackOverlayTest, ConstantsOfTheFrameShown) {
    auto b = crack();
    ASSERT_TRUE(b->setFrame(13));  // frame 1: cell (1, 0)
    b->render(g.get(), shader.get(), camera.get());
    EXPECT_EQ(constant("emit"), (std::vector<float>{1, float(128 / 255.0), 0, 0.125f}));
    EXPECT_EQ(constant("crop"), (std::vector<float>{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(constant("colorTransform")[0], 0.5f);
}

// What mods and scripts can leave missing: no animation frames, a cell without rectangle,
// no ground set for a ground part, no area. Nothing is drawn; a missing picture is reported
// once per crack.
TEST_F(CrackOverlayTest, MissingPartsDrawNothing) {
    auto frameless = rt::make<BreakBrick>(X, Y, Z, rt::Dynamic(a), tile(sheet(2, 2), 0, 0),
                                          rt::Dynamic(anon({{"cdf", rt::Dynamic(rt::makeArray({2}))}})), 10);
    auto offSheet = rt::make<BreakBrick>(X, Y, Z, rt::Dynamic(a), tile(sheet(2, 2), 1, 1), animation(), 10);
    ASSERT_TRUE(offSheet->setFrame(13));  // cell (2, 1): not on the sheet
    for (const auto& b : {frameless, offSheet}) {
        traces.clear();
        b->render(g.get(), shader.get(), camera.get());
        b->render(g.get(), shader.get(), camera.get());
        EXPECT_EQ(warnings(), 1);
    }
    a->setGround(X, Y, Z, kBelt);
    a->info->groundInfo = nullptr;
    crack()->render(g.get(), shader.get(), camera.get());
    rt::make<BreakBrick>(X, Y, Z, rt::Dynamic(), tile(sheet(2, 2), 0, 0), animation(), 10)
        ->render(g.get(), shader.get(), camera.get());
    EXPECT_TRUE(draws().empty());
}

// Every kind of overlay refills one shared box: it holds the last one asked.
TEST_F(CrackOverlayTest, EveryOverlayReturnsTheSharedBox) {
    auto mesh = rt::make<quonda::voxels::world::ObjectRenderable>(
        BreakBrick::getCube(), rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 1, 1, 1));
    auto model = rt::make<RenderableOverlay>(rt::make<quonda::voxels::world::TexturedObject>(mesh), 20, 0, 0);
    rt::Ref<world::BaseObject> o = object();
    o->body->setPosition(30, 0, 0);
    auto decal = rt::make<QuadOverlay>(rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 1, 1, 0), rt::Dynamic(),
                                       rt::Dynamic(o), false);
    quonda::common::Bounds3D_Float* first = crack()->getBounds();
    EXPECT_EQ(model->getBounds(), first);
    EXPECT_EQ(first->min_x, 20);
    EXPECT_EQ(decal->getBounds(), first);
    EXPECT_EQ(first->min_x, 30);

    // A script may clear the shared box: the next one asked makes it again.
    auto vars = quonda::eventscript::EventHandler::createVariables();
    vars->set("BreakBrick", classValue("BreakBrick"));
    quonda::eventscript::EventHandler::evalOrThrow(rt::String("BreakBrick.bounds = null"), vars, nullptr);
    ASSERT_EQ(BreakBrick::bounds, nullptr);
    EXPECT_EQ(decal->getBounds()->min_x, 30);
    EXPECT_EQ(model->getBounds()->min_x, 20);
    EXPECT_EQ(crack()->getBounds()->min_x, X);
    EXPECT_EQ(crack()->getBounds(), BreakBrick::bounds.get());
}

}  // namespace
}  // namespace render::testing
