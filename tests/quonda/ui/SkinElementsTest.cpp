/*
 * Checks how button, progress bar and scroll bar skins turn into drawables, sizes, tints and label
 * settings, both for those parsed from XML and for the ones ModHandler returns for "default". A
 * typical test builds a factory from a one-line XML string, then reads its fields or casts what
 * its create methods return. Looks given by name go through shared state: tiles registered with
 * addTile and skins stored in ModHandler::window_ui. These must be in place before the element
 * naming them is parsed, because the factory's fields are already filled when its constructor
 * returns. The fixture resets both stores around each test, so a name registered in one test is
 * unknown in the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "quonda/common/FontManager.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/CompoundDrawableFactory.h"
#include "quonda/text/TextFormat.h"
#include "quonda/ui/DefaultButtonFactory.h"
#include "quonda/ui/DefaultProgressBarFactory.h"
#include "quonda/ui/KnobDrawableFactory.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "quonda/ui/TileDrawableFactory.h"
#include "quonda/ui/XMLButtonFactory.h"
#include "quonda/ui/XMLProgressBarFactory.h"
#include "quonda/ui/XMLScrollFactory.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"

namespace quonda::ui::test {
namespace {

class SkinElementsTest : public SkinFixture {
protected:
    static rt::Ref<XMLButtonFactory> button(const std::string& text) { return rt::make<XMLButtonFactory>(xml(text)); }
    static rt::Ref<XMLProgressBarFactory> progressBar(const std::string& text) {
        return rt::make<XMLProgressBarFactory>(xml(text));
    }
    static rt::Ref<XMLScrollFactory> scrollBar(const std::string& text) {
        return rt::make<XMLScrollFactory>(xml(text));
    }
    // A drawable that is not a rectangle records a failure and yields 0. Since 0 is also an
    // expected colour in some tests, the recorded failure is what tells the two apart. The cast to
    // unsigned lets colours with a high alpha, such as 0xFF336699, compare equal to their
    // literals.
    static uint32_t colourOf(const rt::Dynamic& drawable) {
        auto* r = drawable.as<display::RectangleDisplayable>();
        EXPECT_NE(r, nullptr);
        return r ? static_cast<uint32_t>(r->color) : 0;
    }
    // Only the three colour multipliers are read, so an alpha change would go unnoticed here. {1,
    // 1, 1} means untinted.
    static std::vector<double> tintOf(const display::DisplayObject& o) {
        return {o.colorTransform->red, o.colorTransform->green, o.colorTransform->blue};
    }
    // A window skin whose top corners are left and right wide and whose corners are 8 high.
    rt::Dynamic windowSkin(const char* id, double left, double right) {
        // The stretchable middle is 10 x 10 and starts at (left, 8), so the borders around it are
        // left, right, 8 and 8. With 5 and 7 the source is 22 x 26, and the size the tests expect
        // is the sum of the borders: 5 + 7 = 12 wide and 8 + 8 = 16 high.
        auto f = rt::make<StretchDrawableFactory>(image, rect(0, 0, left + right + 10, 26).get(),
                                                  rect(0, 0, 1, 1).get(), rect(left, 8, 10, 10).get());
        ModHandler::window_ui->set(rt::String(id), rt::Dynamic(f));
        return rt::Dynamic(f);
    }
    rt::Dynamic knobSkin(const char* id) {
        // The 16 x 48 source rectangle is what the scroll bar test later expects as bar width 16
        // and least knob height 48.
        auto k = rt::make<KnobDrawableFactory>(image, rect(0, 0, 16, 48).get(), 8, 20, 28, 40);
        ModHandler::window_ui->set(rt::String(id), rt::Dynamic(k));
        return rt::Dynamic(k);
    }
};

// The game sets its own text size before any button is made; the built-in look keeps the
// height of the size the engine starts with.
TEST_F(SkinElementsTest, TheBuiltInButtonSkinIgnoresALaterTextSize) {
    // SIZE is static and outlives this test. It is put back before the first ASSERT, because a
    // failing ASSERT leaves the function at once and would otherwise leave 24 behind for later
    // tests.
    const int32_t size = text::TextFormat::SIZE;
    text::TextFormat::SIZE = 24;
    ModHandler::unknown_button = rt::Dynamic();
    auto* b = ModHandler::getButtonUI(rt::String("default")).as<DefaultButtonFactory>();
    text::TextFormat::SIZE = size;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->defaultHeight(), 20);
}

TEST_F(SkinElementsTest, TheBuiltInButtonSkinIsTwoTranslucentColours) {
    // The skin is held in a named Dynamic because b is a bare pointer that does not keep the
    // object alive.
    const rt::Dynamic skin = ModHandler::getButtonUI(rt::String("default"));
    auto* b = skin.as<DefaultButtonFactory>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->defaultWidth(), 20);
    EXPECT_EQ(b->defaultHeight(), 20);
    // The top byte is alpha: 0xBF is 191 of 255, about three quarters opaque.
    EXPECT_EQ(colourOf(b->createBG(40, 20)), 0xBFFFFFFFu);
    EXPECT_EQ(colourOf(b->createHover(40, 20)), 0xBFCCCCFFu);
    // A state without a look gives null here, unlike a solid XML button, which gives a rectangle
    // of colour 0.
    EXPECT_TRUE(b->createPressed(40, 20).isNull());
    EXPECT_TRUE(b->createDisabled(40, 20).isNull());
    // These are the same values an XML button without label attributes reports.
    EXPECT_EQ(std::vector<int32_t>({b->getTextColor(), b->getTextSize(), b->getTextAlign()}),
              (std::vector<int32_t>{-1, -1, 1}));
    EXPECT_EQ(b->getBlendMode(), nullptr);
    // Null looks raise a script error in this factory, whereas an XML button without looks returns
    // null from createBG.
    EXPECT_EQ(errorOf([] { DefaultButtonFactory(rt::Dynamic(), rt::Dynamic(), 1).createBG(1, 1); }),
              "Null Object Reference");
}

TEST_F(SkinElementsTest, ASolidButtonHasALookForEveryState) {
    auto b = button("<buttonUI type='solid' default='FF336699'/>");
    EXPECT_EQ(colourOf(b->createBG(30, 20)), 0xFF336699u);
    // The states left out of the element still produce rectangles, with colour 0. colourOf would
    // record a failure if one of them were null.
    for (const rt::Dynamic& look : {b->createHover(30, 20), b->createPressed(30, 20), b->createDisabled(30, 20)})
        EXPECT_EQ(colourOf(look), 0u);
    // A solid colour has no size of its own, so the defaults for XML buttons apply: 20 x 16, not
    // the 20 x 20 of the built-in skin.
    EXPECT_EQ(b->defaultWidth(), 20);
    EXPECT_EQ(b->defaultHeight(), 16);
}

TEST_F(SkinElementsTest, PaddingTakesTheCommonInsetThenEachSide) {
    struct Case {
        const char* attrs;
        std::vector<double> pad;  // empty: no padding
    };
    // The point holds left, top, right, bottom in x, y, z, w. A side attribute replaces the common
    // value instead of adding to it: padding 2 with padLeft 5 gives 5 on the left, not 7. When all
    // four come out as 0 the result is null, not a point of zeros.
    const Case cases[] = {{"padding='2' padLeft='5'", {5, 2, 2, 2}},
                          {"padding='0'", {}},
                          {"", {}},
                          {"padTop='3' padBottom='1'", {0, 3, 0, 1}},
                          {"padRight='4'", {0, 0, 4, 0}}};
    for (const Case& c : cases) {
        const rt::Ref<renderer::Point> p = XMLButtonFactory::getPadding(xml(std::string("<e ") + c.attrs + "/>"));
        if (c.pad.empty()) {
            EXPECT_EQ(p, nullptr) << c.attrs;
        } else {
            ASSERT_NE(p, nullptr) << c.attrs;
            EXPECT_EQ(std::vector<double>({p->x, p->y, p->z, p->w}), c.pad) << c.attrs;
        }
    }
    // A padding that is no number is still a padding.
    const rt::Ref<renderer::Point> odd = XMLButtonFactory::getPadding(xml("<e padding='wide'/>"));
    // NaN is not equal to 0, so it does not count as absent padding. It is not equal to itself
    // either, hence isnan below in place of EXPECT_EQ.
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(std::isnan(odd->x));
}

TEST_F(SkinElementsTest, TileReferencesNameATileAndAnOffset) {
    auto t = addTile("T", 10, 10);
    auto ab = addTile("A:B", 10, 10);
    struct Case {
        const char* text;
        tile::Tile* tile;
        double x, y;
    };
    // The last colon separates name from offset, so "A:B:1,2" is the tile "A:B" at 1,2. An offset
    // lacking either number counts as 0,0 as a whole: "T:,5" drops its 5 instead of giving 0,5.
    const Case cases[] = {{"T", t.get(), 0, 0},
                          {"T:3,4", t.get(), 3, 4},
                          {"T:5", t.get(), 0, 0},
                          {"T:,5", t.get(), 0, 0},
                          {"A:B:1,2", ab.get(), 1, 2}};
    for (const Case& c : cases) {
        const rt::Dynamic made = XMLButtonFactory::getTile(rt::Dynamic(c.text));
        auto* f = made.as<TileDrawableFactory>();
        ASSERT_NE(f, nullptr) << c.text;
        EXPECT_EQ(f->tile.as<tile::Tile>(), c.tile) << c.text;
        EXPECT_EQ(std::vector<double>({f->offsetX, f->offsetY}), std::vector<double>({c.x, c.y})) << c.text;
    }
    EXPECT_TRUE(XMLButtonFactory::getTile(rt::Dynamic(":1,2")).isNull());
    EXPECT_TRUE(XMLButtonFactory::getTile(rt::Dynamic()).isNull());
    // With nothing before the colon, the whole text is looked up as a tile name and reported
    // missing. The list has exactly one entry, so the null reference and the five good ones report
    // nothing.
    EXPECT_EQ(missingTiles(), (std::vector<std::string>{":1,2"}));
}

TEST_F(SkinElementsTest, TileAndWindowLooksSizeTheButtonUnlessTheElementDoes) {
    addTile("big", 40, 30);
    auto b = button("<buttonUI type='tile' default='big' width='100'/>");
    // Each dimension is decided separately: the width attribute replaces the tile's 40, while the
    // height stays at the tile's 30.
    EXPECT_EQ(std::vector<double>({b->defaultWidth(), b->defaultHeight()}), (std::vector<double>{100, 30}));

    windowSkin("frame", 5, 7);
    // Without a type attribute the names refer to skins in window_ui, not to tiles.
    auto w = button("<buttonUI default='frame' hover='nothing'/>");
    EXPECT_EQ(std::vector<double>({w->defaultWidth(), w->defaultHeight()}), (std::vector<double>{12, 16}));
    // A name that is not registered gets whatever getWindowUI returns for unknown names, while an
    // attribute left out, such as pressed, stays null.
    EXPECT_TRUE(rt::dynamicEquals(w->hover, ModHandler::getWindowUI(rt::String("nothing"))));
    EXPECT_TRUE(w->pressed.isNull());
    // A missing tile is no look and no size.
    auto missing = button("<buttonUI type='tile' default='none'/>");
    EXPECT_TRUE(missing->bg.isNull());
    EXPECT_EQ(missing->defaultWidth(), 20);
}

TEST_F(SkinElementsTest, ChildLayersStackOverTheElementsOwnLook) {
    addTile("small", 10, 10);
    addTile("wide", 16, 12);
    // Only direct children named child add a layer. The nested child and the element named other
    // are ignored, which leaves three layers: solid, small, wide. Had the nested one counted, its
    // hover tile would have turned the button's hover into a compound.
    auto b = button(
        "<buttonUI type='solid' default='FF000000'><child type='tile' default='small'>"
        "<child type='tile' default='wide' hover='wide'/></child><other type='tile' default='wide'/>"
        "<child type='tile' default='wide'/></buttonUI>");
    auto* layers = b->bg.as<CompoundDrawableFactory>();
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->children->items.size(), 3u);
    EXPECT_NE(layers->children->items[0].as<SolidDrawableFactory>(), nullptr);
    EXPECT_EQ(layers->children->items[1].as<TileDrawableFactory>()->tile.as<tile::Tile>()->getWidth(), 10);
    EXPECT_EQ(layers->children->items[2].as<TileDrawableFactory>()->tile.as<tile::Tile>()->getWidth(), 16);
    // The solid look's hover stays alone: the tiles have none.
    EXPECT_NE(b->hover.as<SolidDrawableFactory>(), nullptr);
    // 16 x 12 is the size of the wide tile, the last and also the largest layer.
    EXPECT_EQ(std::vector<double>({b->defaultWidth(), b->defaultHeight()}), (std::vector<double>{16, 12}));
}

TEST_F(SkinElementsTest, LabelSettingsFollowTheValueReadings) {
    struct Case {
        const char* attrs;
        int32_t color, size, align;
    };
    // Colours are read as hex with an optional 0x, and unreadable text gives 0. FFFFFFFF becomes
    // -1 as a signed 32-bit value, the same as no colour at all. A size that is not a number gives
    // 0, while a missing one gives -1. Alignment is case-sensitive: left is 0, right is 2, and
    // anything else, including LEFT, is 1.
    const Case cases[] = {{"", -1, -1, 1},
                          {"color='FFFFFFFF' size='abc' align='LEFT'", -1, 0, 1},
                          {"color='red' size='12' align='left'", 0, 12, 0},
                          {"color='FF0000' align='right'", 0xFF0000, -1, 2},
                          {"color='0xFF0000' size=' -3'", 0xFF0000, -3, 1},
                          {"color='1FFFFFFFF'", -1, -1, 1}};
    for (const Case& c : cases) {
        auto b = button(std::string("<buttonUI ") + c.attrs + "/>");
        EXPECT_EQ(std::vector<int32_t>({b->getTextColor(), b->getTextSize(), b->getTextAlign()}),
                  std::vector<int32_t>({c.color, c.size, c.align}))
            << c.attrs;
    }
    auto plain = button("<buttonUI/>");
    EXPECT_EQ(plain->getBlendMode(), nullptr);
    EXPECT_TRUE(plain->bg.isNull());
    EXPECT_TRUE(plain->createBG(10, 10).isNull());
    auto styled = button("<buttonUI blend='nonsense' dropShadow='1.5' dropShadowColor='80' pressY='2'/>");
    // An unknown blend name still selects a mode, premultiplied alpha; null is kept for an element
    // with no blend attribute.
    EXPECT_EQ(styled->getBlendMode(), renderer::BlendMode::PREMULTIPLIED_ALPHA());
    EXPECT_EQ(button("<buttonUI blend='add'/>")->getBlendMode(), renderer::BlendMode::ADD());
    EXPECT_EQ(std::vector<double>({styled->getDropShadow(), styled->getPressY()}), (std::vector<double>{1.5, 2}));
    // The shadow colour is hex as well, so '80' is 128 and not eighty.
    EXPECT_EQ(styled->getDropShadowColor(), 0x80);
    // An unreadable width becomes NaN; it does not fall back to the default of 20.
    EXPECT_TRUE(std::isnan(button("<buttonUI width='wide'/>")->defaultWidth()));

    // The instance is made through reflection with a single null argument in place of the element,
    // and this must raise a script error instead of giving an empty button.
    EXPECT_EQ(errorOf([] { rt::createInstance(XMLButtonFactory::staticClassInfo(), std::vector<rt::Dynamic>{{}}); }),
              "Null Object Reference");
}

TEST_F(SkinElementsTest, MakeCombinesLooks) {
    const rt::Dynamic a(rt::make<SolidDrawableFactory>(1)), b(rt::make<SolidDrawableFactory>(2));
    // No looks combine to null, and a lone look is returned as the same object with no compound
    // around it. Only two or more are wrapped, in the order given.
    EXPECT_TRUE(XMLButtonFactory::make(rt::makeArray()).isNull());
    EXPECT_TRUE(rt::dynamicEquals(XMLButtonFactory::make(rt::makeArray({a})), a));
    const rt::Dynamic made = XMLButtonFactory::make(rt::makeArray({a, b}));
    auto* both = made.as<CompoundDrawableFactory>();
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(rt::dynamicEquals(both->children->items[1], b));
    EXPECT_TRUE(XMLButtonFactory::get(rt::Dynamic()).isNull());
}

TEST_F(SkinElementsTest, TheBuiltInProgressSkinTintsOnlyItsFill) {
    const rt::Dynamic skin = ModHandler::getProgressUI(rt::String("default"));
    auto* p = skin.as<DefaultProgressBarFactory>();
    ASSERT_NE(p, nullptr);
    // The create methods ignore the colour passed to them and return white. The tint is applied
    // separately, as multipliers on the display object, and white shows such a tint unaltered.
    EXPECT_EQ(colourOf(p->createBG(500, 30, 0x00FF00)), 0xFFFFFFFFu);
    EXPECT_EQ(colourOf(p->createProgress(500, 30, 0x00FF00)), 0xFFFFFFFFu);
    auto fill = rt::make<display::DisplayObject>();
    auto back = rt::make<display::DisplayObject>();
    p->setProgress(rt::Dynamic(fill), 0x00FF00);
    p->setBG(rt::Dynamic(back), 0x00FF00);
    EXPECT_EQ(tintOf(*fill), (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(tintOf(*back), (std::vector<double>{1, 1, 1}));
    p->setProgress(rt::Dynamic(fill), 0xFF8000);
    // Each channel is divided by 255, so 0x80 gives 128 / 255. The second call replaces the first
    // tint: multiplying onto {0, 1, 0} would have left red at 0.
    EXPECT_EQ(tintOf(*fill), (std::vector<double>{1, 128.0 / 255, 0}));
    EXPECT_EQ(std::vector<double>({p->getPercent(0.3, 200), p->defaultWidth(), p->defaultHeight()}),
              (std::vector<double>{0.3, 128, 16}));
    // The text size follows the bar height, with the fraction cut off and not rounded: 17.9 gives
    // 17.
    EXPECT_EQ(std::vector<int32_t>({p->getTextSize(16), p->getTextSize(17.9)}), (std::vector<int32_t>{16, 17}));
    EXPECT_EQ(errorOf([&] { p->setProgress(rt::Dynamic(), 0); }), "Null Object Reference");
    // The image is a valid object but not a display object, so the error differs from the one for
    // null.
    EXPECT_EQ(errorOf([&] { p->setProgress(image, 0); }), "Invalid Cast");
}

TEST_F(SkinElementsTest, ASolidProgressSkinInsetsBothLooks) {
    auto p = progressBar("<progressUI type='solid' bg='FF202020' progress='FFFFFFFF' padding='2'/>");
    const rt::Dynamic look = p->createBG(100, 20, 0);
    auto* bg = look.as<display::RectangleDisplayable>();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(bg->color), 0xFF202020u);
    // The padding is taken off on both sides: 100 - 2 - 2 = 96 wide and 20 - 2 - 2 = 16 high,
    // starting at (2, 2).
    EXPECT_EQ(box(bg->bounds.get()), (std::vector<double>{2, 2, 96, 16}));
    EXPECT_EQ(colourOf(p->createProgress(100, 20, 0)), 0xFFFFFFFFu);
    // Six hex digits leave the alpha byte at 0; no opaque alpha is filled in.
    EXPECT_EQ(colourOf(progressBar("<progressUI type='solid' bg='202020'/>")->createBG(1, 1, 0)), 0x00202020u);
    EXPECT_EQ(colourOf(progressBar("<progressUI type='solid' bg='202020'/>")->createProgress(1, 1, 0)), 0u);
    // No look at all: nothing to draw instead of a failure.
    EXPECT_TRUE(progressBar("<progressUI/>")->createBG(1, 1, 0).isNull());
}

TEST_F(SkinElementsTest, TheFillRunsFromMinToMaxShortOfTheBarsEnd) {
    auto plain = progressBar("<progressUI/>");
    for (double p : {0.0, 0.25, 1.0}) EXPECT_EQ(plain->getPercent(p, 77), p);

    auto ranged = progressBar("<progressUI min='4' max='124'/>");
    // max is kept relative to the skin's own width, which is 128 when the element gives none: 124
    // - 128 = -4. This lets the gap at the end stay the same on a bar of another length.
    EXPECT_EQ(ranged->max, -4);
    // On a 200 pixel bar the fill runs from 4 to 200 - 4 = 196, so one half lands at 4 + 0.5 * 192
    // = 100. getPercent returns a fraction of the whole bar, hence the multiplication by 200.
    for (const auto& [p, pixels] : {std::pair{0.0, 4.0}, {0.5, 100.0}, {1.0, 196.0}})
        EXPECT_DOUBLE_EQ(ranged->getPercent(p, 200) * 200, pixels) << p;

    // The reference width comes from the width attribute, 190 - 200 = -10, or below from the tile,
    // 90 - 100 = -10.
    EXPECT_EQ(progressBar("<progressUI width='200' max='190'/>")->max, -10);
    addTile("track", 100, 10);
    auto tiled = progressBar("<progressUI type='tile' bg='track' max='90'/>");
    EXPECT_EQ(std::vector<double>({tiled->max, tiled->defaultWidth(), tiled->defaultHeight()}),
              (std::vector<double>{-10, 100, 10}));
    EXPECT_EQ(progressBar("<progressUI type='tile' bg='track' height='7'/>")->defaultHeight(), 7);
}

TEST_F(SkinElementsTest, ProgressLooksStackAndTheTextFollowsTheBar) {
    windowSkin("frame", 5, 7);
    auto stacked = progressBar("<progressUI bg='frame'><child type='solid' bg='FF00FF00'/></progressUI>");
    auto* layers = stacked->bg.as<CompoundDrawableFactory>();
    ASSERT_NE(layers, nullptr);
    EXPECT_NE(layers->children->items[0].as<StretchDrawableFactory>(), nullptr);
    EXPECT_NE(layers->children->items[1].as<SolidDrawableFactory>(), nullptr);
    // The solid child has no size of its own and leaves the frame's 12 x 16 in force.
    EXPECT_EQ(std::vector<double>({stacked->defaultWidth(), stacked->defaultHeight()}), (std::vector<double>{12, 16}));
    EXPECT_NE(progressBar("<progressUI bg='frame'/>")->bg.as<StretchDrawableFactory>(), nullptr);

    auto text = progressBar("<progressUI text_size='0.75' text_offset='x' text_multiplier='-2'/>");
    // text_size is a factor on the bar height: 0.75 * 16 = 12.
    EXPECT_EQ(text->getTextSize(16), 12);
    EXPECT_EQ(text->getTextOffsetY(), 0);
    EXPECT_EQ(text->textMultiplier(), -2);
    EXPECT_TRUE(text->getFont().isNull());
    // Only "big" is a known font here; it is forgotten again after.
    const rt::Dynamic big(rt::make<display::Rectangle2D>());
    // A plain rectangle serves as the font because only its identity is compared. FontManager is
    // shared and the fixture does not reset it, so the entry has to be cleared by hand below.
    text::FontManager::set(rt::String("big"), big);
    EXPECT_TRUE(rt::dynamicEquals(progressBar("<progressUI font='big'/>")->getFont(), big));
    EXPECT_TRUE(progressBar("<progressUI font='small'/>")->getFont().isNull());
    text::FontManager::set(rt::String("big"), rt::Dynamic());

    auto o = rt::make<display::DisplayObject>();
    progressBar("<progressUI white='x'/>")->setProgress(rt::Dynamic(o), 0x102030);
    // An unreadable white value is not replaced by a default; it carries through to the tint as
    // NaN.
    EXPECT_TRUE(std::isnan(o->colorTransform->red));
    auto blue = rt::make<display::DisplayObject>();
    progressBar("<progressUI bg_white='255'/>")->setBG(rt::Dynamic(blue), 0x0000FF);
    EXPECT_EQ(tintOf(*blue), (std::vector<double>{0, 0, 1}));
    auto untinted = rt::make<display::DisplayObject>();
    // Without bg_white the background keeps its own colours even though a colour is passed in.
    progressBar("<progressUI/>")->setBG(rt::Dynamic(untinted), 0x0000FF);
    EXPECT_EQ(tintOf(*untinted), (std::vector<double>{1, 1, 1}));
}

TEST_F(SkinElementsTest, TheBuiltInScrollSkinStretchesAOnePixelKnob) {
    const rt::Dynamic skin = ModHandler::getScrollUI(rt::String("default"));
    auto* s = skin.as<scroll::DefaultScrollUI>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::vector<double>({s->getWidth(), s->getMinKnobHeight()}), (std::vector<double>{6, 10}));
    EXPECT_FALSE(s->isAlwaysVisible());
    const rt::Ref<display::DisplayObject> track = s->createScrollbar(200);
    auto* bar = dynamic_cast<display::RectangleDisplayable*>(track->displayable.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box(bar->bounds.get()), (std::vector<double>{0, 0, 6, 200}));
    EXPECT_EQ(static_cast<uint32_t>(bar->color), 0xFFFFFFFFu);
    const rt::Ref<display::DisplayObject> knob = s->createKnob();
    auto* k = dynamic_cast<display::RectangleDisplayable*>(knob->displayable.get());
    ASSERT_NE(k, nullptr);
    // The knob is one pixel high on purpose: setting its height only sets scaleY, so a scale of 37
    // is also a height of 37 pixels.
    EXPECT_EQ(box(k->bounds.get()), (std::vector<double>{0, 0, 6, 1}));
    EXPECT_EQ(static_cast<uint32_t>(k->color), 0xFFB2B2B2u);
    s->setKnobHeight(rt::Dynamic(knob), 37);
    EXPECT_EQ(knob->get_scaleY(), 37);
    // States 0 to 2 have their own value, and an index beyond them gives 1. A skin from XML gives
    // 0 there instead.
    EXPECT_EQ(std::vector<double>({s->getDarkness(0), s->getDarkness(1), s->getDarkness(2), s->getDarkness(3)}),
              (std::vector<double>{1, 0.7, 0.5, 1}));
}

TEST_F(SkinElementsTest, ScrollSkinsTakeTheirSizesFromTheirLooks) {
    addTile("thin", 8, 3);
    addTile("tall", 5, 24);
    windowSkin("frame", 5, 7);
    knobSkin("thumb");
    struct Case {
        const char* element;
        double width, knob;
    };
    // Looks without a size fall back to 10 for both values. In the tile row the width is the bar's
    // 8, not the knob's 5, while the least knob height is the knob's 24. A child settles the sizes
    // anew: the empty child brings the frame's 12 back to 10.
    const Case cases[] = {
        {"<scrollUI type='solid' bar='FF303030' knob='FFC0C0C0'/>", 10, 10},
        {"<scrollUI type='tile' bar='thin' knob='tall'/>", 8, 24},
        {"<scrollUI bar='frame'/>", 12, 10},
        {"<scrollUI knob='thumb'/>", 16, 48},
        {"<scrollUI bar='frame'><child knob='thumb'/></scrollUI>", 16, 48},
        {"<scrollUI bar='frame'><child/></scrollUI>", 10, 10},
        {"<scrollUI bar='nothing'/>", 10, 10},
    };
    for (const Case& c : cases) {
        auto s = scrollBar(c.element);
        EXPECT_EQ(std::vector<double>({s->getWidth(), s->getMinKnobHeight()}), std::vector<double>({c.width, c.knob}))
            << c.element;
    }
    auto solid = scrollBar("<scrollUI type='solid' bar='FF303030'/>");
    EXPECT_EQ(static_cast<uint32_t>(
                  dynamic_cast<display::RectangleDisplayable*>(solid->createScrollbar(50)->displayable.get())->color),
              0xFF303030u);
    const rt::Ref<display::DisplayObject> knob = solid->createKnob();
    auto* k = dynamic_cast<display::RectangleDisplayable*>(knob->displayable.get());
    ASSERT_NE(k, nullptr);
    // With no knob attribute a solid skin still makes a knob rectangle, only with colour 0.
    EXPECT_EQ(static_cast<uint32_t>(k->color), 0u);
    EXPECT_EQ(box(k->bounds.get()), (std::vector<double>{0, 0, 10, 10}));
    // Unlike the built-in skin, whose knob is scaled, this one ends up with a rectangle that is
    // itself 30 high. The displayable is fetched from the knob again instead of reusing k, so the
    // check holds even if the call swaps the object.
    solid->setKnobHeight(rt::Dynamic(knob), 30);
    EXPECT_EQ(box(dynamic_cast<display::RectangleDisplayable*>(knob->displayable.get())->bounds.get()),
              (std::vector<double>{0, 0, 10, 30}));
}

TEST_F(SkinElementsTest, ScrollVisibilityAndDarknessAreReadExactly) {
    // Only the exact lowercase text "true" switches this on.
    for (const auto& [text, visible] : {std::pair{"true", true}, {"True", false}, {"1", false}})
        EXPECT_EQ(scrollBar(std::string("<scrollUI visible='") + text + "'/>")->isAlwaysVisible(), visible) << text;
    // brightness sets state 0 and press_brightness state 2, where unreadable text becomes NaN.
    // State 1 keeps its default of 0.7, and indexes outside 0 to 2 give 0.
    auto s = scrollBar("<scrollUI brightness='0.9' press_brightness='x'/>");
    EXPECT_EQ(std::vector<double>({s->getDarkness(0), s->getDarkness(1), s->getDarkness(3), s->getDarkness(-1)}),
              (std::vector<double>{0.9, 0.7, 0, 0}));
    EXPECT_TRUE(std::isnan(s->getDarkness(2)));
    // Without looks the bar and the knob show nothing.
    EXPECT_EQ(s->createScrollbar(100)->displayable.get(), nullptr);
    EXPECT_EQ(s->createKnob()->displayable.get(), nullptr);
    EXPECT_EQ(errorOf([&] { s->setKnobHeight(image, 3); }), "Invalid Cast");
}

}  // namespace
}  // namespace quonda::ui::test
