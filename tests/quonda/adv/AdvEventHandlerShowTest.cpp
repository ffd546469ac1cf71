/*
 * Runs short event scripts holding a show element and checks the sprite, animation player or
 * tooltip each one produces. SetUp fills the tile, tilesheet and animation registries; a test then
 * calls run(), fetches the result by its id through shown() and steps the frames by hand. Those
 * registries and the image cache are static, so they are emptied around each test, and the tile
 * must be registered before a script names it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AdvNodeFixture.h"
#include "platform/Image.h"
#include "quonda/common/Assets.h"
#include "quonda/common/ImageData.h"
#include "quonda/display/Transform.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/tile/render/Register.h"
#include "quonda/tile/render/StaticPlayAnimation.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "quonda/ui/Tooltip.h"

namespace advtest {
namespace {

using quonda::tile::AutoTileBitmap;
using quonda::tile::Tile;
using quonda::tile::TileAnimation;
using quonda::tile::render::StaticPlayAnimation;

// Show nodes over a registry of one 32-pixel tile "t" and a four-frame animation "four";
// the sheet's image arrives at once, so no file is read.
class ShowNodeTest : public AdvNodeTest {
protected:
    void SetUp() override {
        AdvNodeTest::SetUp();
        quonda::tile::render::registerClasses();
        forgetTiles();
        const rt::String sheet("data/core/s.png");
        // The image data is created first, then the sheet is described, and only then does the
        // picture arrive, on the same path. At 128 by 32 pixels it has room for four 32-pixel
        // cells, one for each frame of "four".
        quonda::common::Assets::makeImageData(sheet, false);
        Tile::loadTilesheet(sheet, view("<tilesheet width='32' height='32'/>"));
        quonda::common::Assets::makeImageData(sheet, false)->imageLoaded(rt::Dynamic(platform::Image::create(128, 32)));
        Tile::setTile(rt::String("t"), rt::String("data/core/"),
                      platform::Xml::parse(rt::String("<tile sheet='s.png'/>"))->firstElement());
        TileAnimation::setAnimation(rt::String("four"), view("<animation count='4'/>"));
        // Proves that the tile found its sheet: the folder "data/core/" and "s.png" must meet the
        // path used above. The offset test depends on this width.
        ASSERT_EQ(Tile::find(rt::String("t"))->getWidth(), 32);
    }
    void TearDown() override {
        forgetTiles();
        quonda::common::Assets::imageCache = rt::Dynamic();
        AdvNodeTest::TearDown();
    }
    static void forgetTiles() {
        Tile::reset();
        TileAnimation::reset();
        AutoTileBitmap::reset();
    }
    // Wraps the first element together with its folder, the form that loadTilesheet and
    // setAnimation take; setTile is given the bare element and the folder separately.
    static rt::Ref<quonda::eventscript::IXml> view(const std::string& text) {
        return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                                      rt::String("data/core/"));
    }
    // Gives null when the variable holds another class, so callers assert before using it. The
    // pointer is raw and does not keep the object alive.
    template <class T>
    T* shown(const char* name) {
        return vars->get(rt::String(name)).as<T>();
    }
};

TEST_F(ShowNodeTest, ATileIsPlacedScaledAndPivotedByItsOffsets) {
    run("<e><show tile='t' x='100' y='50' scale='2' scaleX='-1' offsetX='0.5' offsetY='-1' id='s'/></e>");
    auto* sprite = shown<quonda::lerp::LerpSprite>("s");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(app->screen->shown.size(), 1u);
    EXPECT_EQ(app->screen->shown[0].display.asObject(), sprite);
    EXPECT_EQ(sprite->get_x(), 100);
    EXPECT_EQ(sprite->get_y(), 50);
    // The two factors multiply: scale 2 times scaleX -1 gives -2, while the vertical axis has only
    // the scale of 2.
    EXPECT_EQ(sprite->transform->scaleX, -2);
    EXPECT_EQ(sprite->transform->scaleY, 2);
    // Offsets count in tile widths and heights: half of 32 pixels to the left, 32 down.
    EXPECT_EQ(sprite->transform->center_x, -16);
    // The centre is the negated offset times the tile size, -(-1) * 32 = 32; the scale of 2 does
    // not enter.
    EXPECT_EQ(sprite->transform->center_y, 32);
    EXPECT_NE(sprite->displayable, nullptr);
}

TEST_F(ShowNodeTest, AnAnimatedTilePlaysAtItsFrameRate) {
    // With no fps the rate is ten frames a second. "30 a second" is read up to its leading number,
    // so it gives 30 / 60 = 0.5.
    struct Case {
        const char* fps;
        double perFrameEvent;  // animation frames per frame event at 60 events a second
    };
    // A text without a leading number is not a number: the player then shows its last
    // frame without a clock.
    for (const Case& c : {Case{"", 10.0 / 60}, Case{"fps='24'", 24.0 / 60}, Case{"fps='30 a second'", 0.5},
                          Case{"fps='fast'", std::nan("")}}) {
        SCOPED_TRACE(c.fps);
        run(std::string("<e><show tile='t' animation='four' id='s' ") + c.fps + "/></e>");
        auto* player = shown<StaticPlayAnimation>("s");
        ASSERT_NE(player, nullptr);
        const double rate = player->renderer()->deltaFrame;
        // NaN is unequal even to itself, so an equality check could not pass for this case.
        if (std::isnan(c.perFrameEvent))
            EXPECT_TRUE(std::isnan(rate)) << rate;
        else
            EXPECT_DOUBLE_EQ(rate, c.perFrameEvent);
    }
}

TEST_F(ShowNodeTest, AnAnimationThatRemovesOnCompleteLeavesItsParentAtTheEnd) {
    for (const char* remove : {"true", "false"}) {
        SCOPED_TRACE(remove);
        auto box = rt::make<quonda::display::DisplayObjectContainer>();
        app->root->addChild(box.get());
        vars->set("box", rt::Dynamic(box));
        // One animation frame per frame event: the four frames end at the fourth event.
        run(std::string("<e><show tile='t' animation='four' fps='60' into='box' id='s' removeOnComplete='") + remove +
            "'/></e>");
        // Held by a Ref so that its parent can still be read after the box has let it go.
        rt::Ref<StaticPlayAnimation> player(shown<StaticPlayAnimation>("s"));
        ASSERT_NE(player, nullptr);
        // Three events leave one of the four frames to go, so the player is still in the box in
        // both cases.
        frames("enterFrame", 3);
        EXPECT_EQ(player->parent.get(), box.get());
        // Five events in total, one past the end of the animation.
        frames("enterFrame", 2);
        EXPECT_EQ(player->parent == nullptr, std::string(remove) == "true");
        box->remove();
    }
}

TEST_F(ShowNodeTest, ADelayedTileHoldsTwentyFramesThenFadesIn) {
    run("<e><show tile='t' id='s' frames='10' delay='5'/></e>");
    auto* sprite = shown<quonda::lerp::LerpSprite>("s");
    ASSERT_NE(sprite, nullptr);
    // The delay of 5 does not mean five frames: the sprite is still fully transparent after
    // twenty.
    advance(*sprite, 20);
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0);
    // The fade itself takes the ten frames of the attribute, so five of them give 5 / 10 = 0.5.
    advance(*sprite, 5);
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 0.5);
    advance(*sprite, 5);
    EXPECT_DOUBLE_EQ(sprite->get_alpha(), 1);
}

TEST_F(ShowNodeTest, ATooltipTakesFractionsOfItsContainerUnlessAbsolute) {
    struct Case {
        const char* absolute;
        double x, y;
    };
    // Half of the 1280 by 720 container is 640 and 360. "yes" does not count as true, so it leaves
    // the fractions in force.
    for (const Case& c : {Case{"", 640, 360}, Case{"absolute='true'", 0.5, 0.5}, Case{"absolute='yes'", 640, 360}}) {
        SCOPED_TRACE(c.absolute);
        // The screen keeps its record from one run to the next, and the count below expects this
        // run's tooltip alone.
        app->screen->shown.clear();
        run(std::string("<e><show tooltip='tip' text='hello' x='0.5' y='0.5' id='tip' ") + c.absolute + "/></e>");
        auto* tip = shown<quonda::ui::Tooltip>("tip");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->get_x(), c.x);
        EXPECT_EQ(tip->get_y(), c.y);
        // The tooltip adds itself; the node does not place it a second time.
        ASSERT_EQ(app->screen->shown.size(), 1u);
        EXPECT_EQ(app->screen->shown[0].display.asObject(), tip);
    }
}

TEST_F(ShowNodeTest, AnUnknownTileShowsNothingAndSaysSo) {
    run("<e><show tile='nosuch' id='s' frames='5'/><script>note('after')</script></e>");
    EXPECT_FALSE(vars->exists(rt::String("s")));
    EXPECT_TRUE(app->screen->shown.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(traces.empty());
    EXPECT_NE(traces.front().find("No Tile found: nosuch"), std::string::npos) << traces.front();
}

}  // namespace
}  // namespace advtest
