/*
 * Drives tiles from their XML descriptions through to what they draw: image parsing, the choice of
 * layers, strides, caller offsets, cached drawables, the registry and calls by name from scripts.
 * A test defines tiles through the fixture class, which registers the XML under an id and looks it
 * up again, then either renders into a builder and reads back the chosen sheet cells or asks for a
 * drawable and compares object identity. Sheets, tiles and drawables are held in registries shared
 * by the whole process, so a sheet's cell size has to be declared before any image names it.
 */
#include <string>
#include <vector>

#include "TileFixture.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBatch.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace quonda::tile::test {
namespace {

using display::Rectangle2D;

// Supplies an 8-pixel sheet, a shortcut for registering tiles, and a reader that turns a rendered
// tile list into sheet cells that can be compared as text.
class TileTest : public TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        // Sheets by path: base.png 16-pixel cells, lay.png 8-pixel cells.
        Tile::loadTilesheet(rt::String("data/core/lay.png"), view("<tilesheet width=\"8\" height=\"8\"/>"));
        // At 64 by 64 pixels the sheet is a grid of 8 columns and 8 rows, so a column index of 8
        // wraps to the start of the next row. The caller offset test depends on that width.
        arrive("data/core/lay.png", 64, 64);
    }
    // The folder passed here is put before sheet names, so "lay.png" in the XML finds the sheet
    // registered as "data/core/lay.png". The result is null when the id is an alias whose target
    // is not defined, and that lookup leaves no message.
    rt::Ref<Tile> define(const std::string& id, const std::string& xml) {
        Tile::setTile(rt::String(id), rt::String("data/core/"), element(xml));
        return Tile::find(rt::String(id));
    }
    // The sheet cells (as "column,row") a tile adds when drawn at (x, y) or at a cell.
    std::vector<std::string> cells(Tile& t, double x, double y, int32_t column = 0, int32_t row = 0,
                                   rt::Dynamic cellX = {}, rt::Dynamic cellY = {}) {
        // Each call uses a fresh builder, so nothing drawn earlier can show up in the result.
        auto b = rt::make<TileBuilder>();
        b->start();
        t._render(0, b.get(), x, y, column, row, cellX, cellY, 0);
        std::vector<std::string> out;
        // A drawn tile takes four entries in the list, with its source rectangle as the third,
        // hence the start at 2 and the step of 4. Entries appear in drawing order, so the result
        // also shows what lies underneath what.
        for (size_t i = 2; b->data && i < b->data->items.size(); i += 4) {
            const auto* r = b->data->items[i].as<Rectangle2D>();
            // The width divides both coordinates, so this reader suits square cells only. With
            // 8-pixel cells, a rectangle at x 56 and y 56 becomes "7,7".
            const int32_t w = int32_t(read(r->width));
            out.push_back(std::to_string(int32_t(read(r->x)) / w) + "," + std::to_string(int32_t(read(r->y)) / w));
        }
        return out;
    }
};

TEST_F(TileTest, ImageDescriptions) {
    auto data = [](const std::string& xml) { return TileData::fromXML(rt::String("data/core/"), element(xml), true); };
    rt::Ref<TileData> plain = data(
        "<tile sheet=\"lay.png\" x=\"2\" y=\"3\" p=\"0.5\" if=\"cond\" flipX=\"TRUE\" "
        "scaleX=\"1\" scaleY=\"1\" offsetX=\"1.5\"/>");
    EXPECT_EQ(plain->sheet.get(), AutoTileBitmap::getCached(rt::String("data/core/lay.png")).get());
    EXPECT_EQ(plain->x, 2);
    EXPECT_EQ(plain->y, 3);
    EXPECT_EQ(plain->p, 0.5);
    EXPECT_EQ(plain->_if.str(), "cond");
    EXPECT_EQ(plain->offsetX, 1.5);
    EXPECT_FALSE(plain->args);  // "TRUE" is no "true", and scales of 1 need no arguments

    // The reference starts from the named tile's base image and adds its own offset to it: 5 + 3 =
    // 8. With no flip or scale of its own it shares the very same arguments object, so changing
    // that object would alter both images.
    define("ref", "<tile sheet=\"lay.png\" x=\"1\" offsetX=\"5\" scaleX=\"2\"/>");
    rt::Ref<TileData> moved = data("<tile id=\"ref\" offsetX=\"3\"/>");
    EXPECT_EQ(moved->x, 1);
    EXPECT_EQ(moved->offsetX, 8);
    EXPECT_EQ(moved->args.get(), Tile::find(rt::String("ref"))->base->args.get());
    // One flip or scale attribute on the reference is enough to replace the arguments as a whole.
    // They are not merged, so the scaleX of 2 from "ref" falls back to 1.
    rt::Ref<TileData> flipped = data("<tile id=\"ref\" flipY=\"true\"/>");
    ASSERT_TRUE(flipped->args);
    EXPECT_EQ(flipped->args->flags, TileArgs::FLIP_Y);
    EXPECT_EQ(flipped->args->scaleX, 1);

    // A copy keeps the picture and its offset but drops the weight and the condition, which belong
    // to the place where the image was described.
    rt::Ref<TileData> copied = plain->copy();
    EXPECT_EQ(copied->p, 0);
    EXPECT_TRUE(copied->_if.isNull());
    EXPECT_EQ(copied->offsetX, 1.5);

    // A reference to an unknown id gives null and one message, not an exception.
    EXPECT_FALSE(data("<tile id=\"none\"/>"));
    EXPECT_EQ(count("No Tile found: none"), 1);
    // A sheet first named by an image gets 16-pixel cells, whatever comes later.
    data("<tile sheet=\"fresh.png\"/>");
    // The sheet was cached with its default cell size when the image named it, so this later width
    // of 4 leaves the cached sheet at 16.
    Tile::loadTilesheet(rt::String("data/core/fresh.png"), view("<tilesheet width=\"4\"/>"));
    EXPECT_EQ(AutoTileBitmap::getCached(rt::String("data/core/fresh.png"))->tileWidth, 16);
}

TEST_F(TileTest, PixelTestAndBounds) {
    // Cell (1, 0) of this sheet covers sheet columns 16 to 31 and rows 0 to 15. The index is (row
    // * 32 + column) * 4 + 3, the alpha byte of a pixel. Alpha 15 and 16 sit on either side of the
    // threshold: 15 counts as empty, 16 as solid.
    auto s = sheet(32, 32);
    std::span<uint8_t> px = s->image.as<platform::Image>()->lock();
    px[(0 * 32 + 16) * 4 + 3] = 15;
    px[(0 * 32 + 17) * 4 + 3] = 16;
    // Sheet pixel (31, 15) is (15, 15) inside the cell, its last pixel. It is solid, so the miss
    // at x 16 below comes from the edge test and not from an empty pixel.
    px[(15 * 32 + 31) * 4 + 3] = 255;
    auto d = rt::make<TileData>(s, 1, 0);
    EXPECT_FALSE(d->hasPixel(0, 0));
    EXPECT_TRUE(d->hasPixel(1, 0));
    EXPECT_TRUE(d->hasPixel(15, 15));
    EXPECT_FALSE(d->hasPixel(16, 15));  // the right edge is outside
    // A small negative position must miss too; cutting -0.5 down to an integer would give 0 and
    // test a pixel inside the cell.
    EXPECT_FALSE(d->hasPixel(-0.5, 0));
    EXPECT_EQ(rect(d->getBounds().get()), (std::vector<double>{0, 0, 16, 16}));
    // Cell (9, 9) would begin at pixel 144 of a 32-pixel sheet. Such an image has empty bounds and
    // no pixels, and asking for either does not read outside the image.
    auto off = rt::make<TileData>(s, 9, 9);
    EXPECT_FALSE(off->hasPixel(0, 0));
    EXPECT_EQ(rect(off->getBounds().get()), (std::vector<double>{0, 0, 0, 0}));

    auto b = rt::make<TileBuilder>();
    b->start();
    d->render(0, b.get(), 0, 0, 0, 0, 1);
    EXPECT_EQ(b->data->length(), 0);
}

// Block (0, 0) hashes to 0, so the first weighted layer shows; zero weights always do.
TEST_F(TileTest, LayerChoiceIsAPureFunctionOfTheBlock) {
    rt::Ref<Tile> t = define("grass",
                             "<tile sheet=\"lay.png\" x=\"7\" y=\"7\">"
                             "<tile sheet=\"lay.png\" x=\"0\" p=\"1\"/><tile sheet=\"lay.png\" x=\"2\" p=\"1\"/>"
                             "<tile sheet=\"lay.png\" x=\"4\" p=\"0\"/><neighbor id=\"dirt\"/><other/></tile>");
    // The weights add up to 1 + 1 + 0 = 2. The layer of weight 0 is kept in the list but takes no
    // share of the draw, and the unknown element "other" adds no layer.
    EXPECT_EQ(t->p_total, 2);
    EXPECT_EQ(t->layers->length(), 3);
    // The order is the base, then the one weighted layer picked, then the layer that always shows.
    EXPECT_EQ(cells(*t, 0, 0), (std::vector<std::string>{"7,7", "0,0", "4,0"}));
    // Another block picks by its own hash, the same every time and in any order.
    std::vector<std::string> far = cells(*t, 8 * 40, 8 * 3);
    // Repeated draws must agree, because a choice that moved between draws would make the ground
    // flicker when it is redrawn.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cells(*t, 8 * 40, 8 * 3), far);
    ASSERT_EQ(far.size(), 3u);
    EXPECT_TRUE(far[1] == "0,0" || far[1] == "2,0") << far[1];
    EXPECT_EQ(far[2], "4,0");

    EXPECT_TRUE(t->isNeighbor(t.get()));
    // Neighbours match by their whole id, so "dirt2" is not taken for "dirt". The real neighbour
    // is defined only afterwards, which shows that the list works before its target exists.
    EXPECT_FALSE(t->isNeighbor(define("dirt2", "<tile/>").get()));
    EXPECT_TRUE(t->isNeighbor(define("dirt", "<tile/>").get()));
}

// A stride of 2 spreads one layer over a block of 2 by 2 cells. Without a strideWidth the sheet
// cells form a square, so (1, 1) uses "1,1". With a strideWidth of 2 they lie in a single row at
// column x + 2 * y, so (1, 1) uses 1 + 2 = "3,0".
TEST_F(TileTest, StridesGiveEachCellOfABlockItsOwnCell) {
    rt::Ref<Tile> square = define("sq", "<tile stride=\"2\"><tile sheet=\"lay.png\" x=\"0\" y=\"0\" p=\"1\"/></tile>");
    rt::Ref<Tile> strip =
        define("st", "<tile stride=\"2\" strideWidth=\"2\"><tile sheet=\"lay.png\" x=\"0\" y=\"0\" p=\"1\"/></tile>");
    struct Case {
        int32_t cx, cy;
        std::string square, strip;
    };
    // The case at column -1 guards the wrap below zero: the remainder has to be 1, while the C++
    // operator on its own gives -1 and would point left of the sheet.
    for (const Case& c : {Case{0, 0, "0,0", "0,0"}, Case{1, 0, "1,0", "1,0"}, Case{0, 1, "0,1", "2,0"},
                          Case{1, 1, "1,1", "3,0"}, Case{-1, 0, "1,0", "1,0"}}) {
        EXPECT_EQ(cells(*square, 0, 0, 0, 0, rt::Dynamic(c.cx), rt::Dynamic(c.cy)), std::vector<std::string>{c.square})
            << c.cx << "," << c.cy;
        EXPECT_EQ(cells(*strip, 0, 0, 0, 0, rt::Dynamic(c.cx), rt::Dynamic(c.cy)), std::vector<std::string>{c.strip});
    }
    // Position (8, 0) is cell 1 of the 8-pixel layer sheet.
    EXPECT_EQ(cells(*square, 8, 0), std::vector<std::string>{"1,0"});
    // Invalid strides draw no layers rather than dividing by zero.
    EXPECT_TRUE(cells(*define("zero", "<tile stride=\"x\"><tile sheet=\"lay.png\" p=\"1\"/></tile>"), 0, 0).empty());
    // So do layers whose first sheet has no cell size.
    Tile::loadTilesheet(rt::String("data/core/f.png"), view("<tilesheet width=\"0\" height=\"0\"/>"));
    // The image has arrived, so the missing cell size is the only thing left that can keep the
    // layer from being drawn.
    arrive("data/core/f.png", 64, 64);
    EXPECT_TRUE(cells(*define("nocell", "<tile><tile sheet=\"f.png\" p=\"1\"/></tile>"), 8, 8).empty());
}

TEST_F(TileTest, CallerOffsetsMoveTheBaseAndOnlyAnimatedLayers) {
    const std::string layers = "<tile sheet=\"lay.png\" x=\"0\" p=\"1\"/></tile>";
    rt::Ref<Tile> still = define("still", "<tile sheet=\"lay.png\" x=\"5\">" + layers);
    rt::Ref<Tile> moving = define("moving", "<tile sheet=\"lay.png\" x=\"5\" animateSub=\"true\">" + layers);
    rt::Ref<Tile> under = define("under", "<tile sheet=\"lay.png\" x=\"5\" baseFirst=\"false\">" + layers);
    // The caller's 3 columns move the base from 5 to 8, which wraps on the 8-column sheet to
    // "0,1". The layer stays at column 0 here and moves to 0 + 3 = 3 only with animateSub.
    EXPECT_EQ(cells(*still, 0, 0, 3, 0), (std::vector<std::string>{"0,1", "0,0"}));
    EXPECT_EQ(cells(*moving, 0, 0, 3, 0), (std::vector<std::string>{"0,1", "3,0"}));
    // With baseFirst off, the base comes last in the list and so lies over its layer.
    EXPECT_EQ(cells(*under, 0, 0), (std::vector<std::string>{"0,0", "5,0"}));
}

TEST_F(TileTest, DrawablesAreCachedPerOffsets) {
    rt::Ref<Tile> t = define("t", "<tile sheet=\"lay.png\" x=\"1\"/>");
    const rt::Dynamic d = t->createDisplay(0, 0);
    // A tile with a single image gets a plain bitmap, with no batch or compound around it.
    EXPECT_TRUE(d.as<display::BitmapDisplayable>());
    EXPECT_EQ(t->createDisplay(0, 0).asObject(), d.asObject());
    EXPECT_NE(t->createDisplay(1, 0).asObject(), d.asObject());
    // The two offsets are told apart in the cache; a key built from their sum alone would mix up
    // (0, 1) and (1, 0).
    EXPECT_NE(t->createDisplay(0, 1).asObject(), t->createDisplay(1, 0).asObject());
    rt::Ref<Tile> nothing = define("n", "<tile/>");
    EXPECT_TRUE(nothing->createDisplay(0, 0).isNull());
    EXPECT_EQ(nothing->getWidth(), 0);
    // A tileWidth given in the XML wins over the cell width of the sheet, which would be 8.
    EXPECT_EQ(define("w", "<tile sheet=\"lay.png\" tileWidth=\"20\"/>")->getWidth(), 20);
    EXPECT_EQ(t->getWidth(), 8);
    EXPECT_EQ(t->getHeight(), 8);
    // The inner bounds are in sheet pixels: column 1 of 8-pixel cells starts at x 8.
    EXPECT_EQ(rect(t->getInnerBounds().get()), (std::vector<double>{8, 0, 8, 8}));
}

// A drawable made while one of its sheets has no image yet is not kept: once the image has
// arrived the tile is drawn whole, and that drawable is the one kept.
TEST_F(TileTest, AHalfBuiltDrawableIsMadeAgainOnceItsSheetArrives) {
    Tile::loadTilesheet(rt::String("data/core/late.png"), view("<tilesheet width=\"8\" height=\"8\"/>"));
    rt::Ref<Tile> t =
        define("two", "<tile sheet=\"lay.png\" x=\"1\"><tile sheet=\"late.png\" x=\"2\" p=\"0\"/></tile>");
    // Only the base can be drawn so far, so the result is a single bitmap. Holding on to it also
    // keeps its address from being used again, which the identity comparison below needs.
    const rt::Dynamic early = t->createDisplay(0, 0);
    EXPECT_TRUE(early.as<display::BitmapDisplayable>());
    EXPECT_NE(t->createDisplay(0, 0).asObject(), early.asObject());
    arrive("data/core/late.png", 64, 64);
    const rt::Dynamic whole = t->createDisplay(0, 0);
    // The two images come from different sheets, so they end up as two parts of a compound.
    const auto* both = whole.as<display::CompoundDisplayable>();
    ASSERT_TRUE(both);
    EXPECT_EQ(both->displayables->length(), 2);
    EXPECT_EQ(t->createDisplay(0, 0).asObject(), whole.asObject());
}

// The cached drawable of a tile lets its GPU buffer go while no node shows it, and makes a
// new one when it is shown again.
TEST_F(TileTest, ACachedDrawableNoNodeShowsHasFreedItsBuffer) {
    // Both images share one sheet, and that is what makes the drawable a single batch with one
    // vertex buffer.
    rt::Ref<Tile> t = define("pair", "<tile sheet=\"lay.png\" x=\"1\"><tile sheet=\"lay.png\" x=\"2\" p=\"0\"/></tile>");
    const rt::Dynamic made = t->createDisplay(0, 0);
    auto* batch = made.as<TileBatch>();
    ASSERT_TRUE(batch);
    // The second round shows the same drawable again and proves that the buffer comes back after
    // it has been freed.
    for (int shown = 0; shown < 2; ++shown) {
        auto node = rt::make<display::DisplayObject>(t->createDisplay(0, 0).as<display::Displayable>());
        app->root->addChild(node.get());
        // The buffer is made by drawing; adding the node to the stage is not relied on to do it.
        drawRoot();
        ASSERT_TRUE(batch->renderable->vertices->vbo) << shown;
        EXPECT_TRUE(gpu().buffers.count(batch->renderable->vertices->vbo->handle())) << shown;
        // The handle is copied before the node goes, as the buffer object can no longer be asked
        // for it afterwards.
        const auto handle = batch->renderable->vertices->vbo->handle();
        app->root->removeChild(node.get());
        EXPECT_FALSE(batch->renderable->vertices->vbo) << shown;
        EXPECT_FALSE(gpu().buffers.count(handle)) << shown;
    }
    EXPECT_EQ(t->createDisplay(0, 0).asObject(), made.asObject());
}

TEST_F(TileTest, RegistryAliasesAndMessages) {
    rt::Ref<Tile> first = define("a", "<tile sheet=\"lay.png\"/>");
    define("b", "<tile equals=\"a\"/>");
    // An alias leads to the target tile itself, not to a copy, so the tile answers with the id
    // "a".
    EXPECT_EQ(Tile::get(rt::String("b")).get(), first.get());
    EXPECT_EQ(Tile::get(rt::String("b"))->getId().str(), "a");
    define("c", "<tile equals=\"later\"/>");
    // An alias counts as existing even while its target is undefined; code that checks for
    // existence must still expect a null tile. The message names the id that was asked for, not
    // the target.
    EXPECT_TRUE(Tile::exists(rt::String("c")));
    EXPECT_FALSE(Tile::get(rt::String("c")));
    // A null id gives null without a message, as the list of traces below confirms.
    EXPECT_FALSE(Tile::get(rt::String()));
    define("a", "<tile/>");
    EXPECT_EQ(traces, (std::vector<std::string>{"No Tile found: c", "Overwrite Tile: a"}));
    EXPECT_FALSE(Tile::exists(rt::String()));
    Tile::reset();
    EXPECT_FALSE(Tile::exists(rt::String("a")));
    EXPECT_FALSE(Tile::find(rt::String("a")));
}

// Scripts reach the registry and the drawing calls by name, with the defaults filled in.
TEST_F(TileTest, ScriptsReachTilesByName) {
    rt::Ref<Tile> t = define("t", "<tile sheet=\"lay.png\" x=\"1\"/>");
    const rt::Dynamic cls = rt::ClassRegistry::find("com.brellwick.quonda.tile.Tile")->classValue();
    const rt::Dynamic id(rt::String("t"));
    EXPECT_EQ(rt::callMethod(cls, "get", rt::Args(&id, 1)).asObject(), t.get());
    // With no arguments both offsets default to 0, so the script gets the same cached drawable as
    // the direct call.
    EXPECT_EQ(rt::callMethod(rt::Dynamic(t), "createDisplay", rt::Args()).asObject(),
              t->createDisplay(0, 0).asObject());
    EXPECT_EQ(rt::toInt(rt::callMethod(rt::Dynamic(t), "getWidth", rt::Args())), 8);

    auto b = rt::make<TileBuilder>();
    b->start();
    // Sheet, x, y and the cell index are enough for a script; the parameters after them take their
    // defaults. One tile again makes four entries, the first of them its x.
    const rt::Dynamic args[] = {rt::Dynamic(t->base->sheet), rt::Dynamic(2.0), rt::Dynamic(3.0), rt::Dynamic(1)};
    rt::callMethod(rt::Dynamic(b), "addTile", rt::Args(args, 4));
    ASSERT_EQ(b->data->length(), 4);
    EXPECT_EQ(read(b->data->items[0]), 2);

    const rt::Dynamic argsCls = rt::ClassRegistry::find("com.brellwick.quonda.tile.TileArgs")->classValue();
    // Null arguments stand for an image that is neither flipped nor scaled, so the flip query has
    // to accept null and answer false.
    const rt::Dynamic none;
    EXPECT_FALSE(rt::toBool(rt::callMethod(argsCls, "isFlipX", rt::Args(&none, 1))));
}

}  // namespace
}  // namespace quonda::tile::test
