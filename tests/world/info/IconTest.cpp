/*
 * Checks the icon made from one cell of a tile sheet: its defaults, its cached drawable, the
 * sprites it hands out, copying, and building it from a tile's base layer. Most tests start from a
 * small sheet made by the fixture, whose image can be held back to imitate a load that has not
 * finished. Identity matters as much as value here, so many checks compare object pointers to tell
 * sharing from copying.
 */
#include "world/info/Icon.h"

#include "world/DefinitionFixture.h"
#include "platform/Image.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/tile/Register.h"
#include "quonda/tile/Tile.h"
#include "runtime/AnonObj.h"
#include "runtime/ScriptException.h"

namespace world::testing {
namespace {

class IconTest : public DefinitionTest {
protected:
    void SetUp() override {
        DefinitionTest::SetUp();
        quonda::tile::registerClasses();
    }
    // A sheet of 16 x 16 cells over a 64 x 32 image, or without its image yet.
    static rt::Ref<quonda::tile::AutoTileBitmap> sheet(bool loaded = true) {
        auto s = rt::make<quonda::tile::AutoTileBitmap>(rt::String("sheet.png"), rt::Dynamic(), 16, 16);
        if (loaded) s->imageLoaded(rt::Dynamic(platform::Image::create(64, 32)));
        return s;
    }
};

TEST_F(IconTest, DefaultsAndTheSharedWhite) {
    auto icon = rt::make<Icon>(sheet(), 2, 1);
    EXPECT_EQ(icon->type, 0);
    EXPECT_DOUBLE_EQ(icon->scale, 0.6);
    EXPECT_DOUBLE_EQ(icon->fps, 10);
    // The pointers are compared, not the components: a default icon holds the shared white object
    // itself. Changing a component in place would therefore show wherever that object is used, so
    // a test that needs another colour assigns a new one.
    EXPECT_EQ(icon->color.get(), quonda::renderer::Color::WHITE().get());
    EXPECT_EQ(icon->animation.get(), nullptr);
    EXPECT_TRUE(traces.empty());

    // An unknown animation name is no error for the constructor: it traces the name, leaves the
    // animation null and still yields a usable icon.
    auto missing = rt::make<Icon>(sheet(), 0, 0, 1, 1.0, rt::String("spin"));
    EXPECT_EQ(missing->animation.get(), nullptr);
    EXPECT_EQ(traces, std::vector<std::string>{"No Animation found: spin"});
}

// The drawable is made once; a copy shares colour and animation but makes its own drawable.
TEST_F(IconTest, DrawableIsCachedAndNotCopied) {
    auto icon = rt::make<Icon>(sheet(), 5, 0);
    const rt::Dynamic d = icon->getDisplayable();
    ASSERT_NE(d.as<quonda::display::BitmapDisplayable>(), nullptr);
    // The same object comes back, so a change made to the drawable is seen by whoever else got it
    // from this icon.
    EXPECT_EQ(icon->getDisplayable().asObject(), d.asObject());
    rt::Ref<Icon> copy = icon->clone();
    EXPECT_TRUE(copy->displayable.isNull());
    EXPECT_EQ(copy->color.get(), icon->color.get());
    EXPECT_EQ(copy->x, 5);
    EXPECT_NE(copy->getDisplayable().asObject(), d.asObject());

    // Before its sheet's image arrives there is nothing to draw, and the next call tries again.
    auto early = rt::make<Icon>(sheet(false), 0, 0);
    EXPECT_TRUE(early->getDisplayable().isNull());
    // The image is delivered to the sheet, not to the icon. The icon picks it up because the
    // earlier null result was not kept as its cached drawable.
    early->sheet->imageLoaded(rt::Dynamic(platform::Image::create(64, 32)));
    EXPECT_FALSE(early->getDisplayable().isNull());
}

TEST_F(IconTest, SpritesTakeTheColourButNotItsAlpha) {
    auto icon = rt::make<Icon>(sheet(), 0, 0);
    icon->color = rt::make<quonda::renderer::Color>(1, 0.5, 0, 0.2);
    const rt::Dynamic a = icon->createSprite();
    const rt::Dynamic b = icon->createSprite();
    auto* sprite = a.as<quonda::display::DisplayObject>();
    ASSERT_NE(sprite, nullptr);
    // Unlike the cached drawable, a sprite is new on each call, so its owner can move or tint it
    // without touching the other.
    EXPECT_NE(a.asObject(), b.asObject());
    EXPECT_DOUBLE_EQ(sprite->colorTransform->red, 1);
    EXPECT_DOUBLE_EQ(sprite->colorTransform->green, 0.5);
    EXPECT_DOUBLE_EQ(sprite->colorTransform->blue, 0);
    // The colour's alpha of 0.2 is left out; the three other channels are copied as they are.
    EXPECT_DOUBLE_EQ(sprite->colorTransform->alpha, 1);
}

TEST_F(IconTest, FromTileNeedsABaseLayer) {
    // Three ways to lack a base layer end in the same exception: no object, an object of another
    // class without a base, and a tile whose base was never set.
    EXPECT_THROW(Icon::fromTile(rt::Dynamic(), 0, 0.6, rt::String(), 10), rt::ScriptException);
    EXPECT_THROW(Icon::fromTile(rt::Dynamic(rt::make<quonda::renderer::Color>()), 0, 0.6, rt::String(), 10),
                 rt::ScriptException);
    auto bare = rt::make<quonda::tile::Tile>(rt::String("bare"), rt::String(), nullptr);
    EXPECT_THROW(Icon::fromTile(rt::Dynamic(bare), 0, 0.6, rt::String(), 10), rt::ScriptException);
}

// A tile of the data and a script's object with the same base image give the same icon.
TEST_F(IconTest, FromTileTakesTheBaseCell) {
    auto s = sheet();
    auto tile = rt::make<quonda::tile::Tile>(rt::String("ore"), rt::String(), nullptr);
    tile->base = rt::make<quonda::tile::TileData>(s, 3, 1);
    // This object is no Tile, so its base has to be found by field name. Both sources hold the
    // same TileData, which is why the sheet can be compared by pointer below.
    auto scripted = rt::make<rt::AnonObj>();
    scripted->set("base", rt::Dynamic(tile->base));
    for (const rt::Dynamic& from : {rt::Dynamic(tile), rt::Dynamic(scripted)}) {
        rt::Ref<Icon> icon = Icon::fromTile(from, 2, 0.8, rt::String(), 12);
        EXPECT_EQ(icon->sheet.get(), s.get());
        EXPECT_EQ(icon->x, 3);
        EXPECT_EQ(icon->y, 1);
        EXPECT_EQ(icon->type, 2);
        EXPECT_DOUBLE_EQ(icon->scale, 0.8);
        EXPECT_DOUBLE_EQ(icon->fps, 12);
    }
}

}  // namespace
}  // namespace world::testing
