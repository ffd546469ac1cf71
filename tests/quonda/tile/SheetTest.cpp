#include <vector>

#include "TileFixture.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBitmap.h"
#include "runtime/Reflect.h"

namespace quonda::tile::test {

using eventscript::IXml;

namespace {

using Rects = std::vector<std::vector<double>>;

class SheetTest : public TileFixture {
protected:
    static Rects allRects(const AutoTileBitmap& s) {
        Rects out;
        for (int32_t i = 0; i < s.rectCount(); ++i) out.push_back(rect(s.rectAt(i)));
        return out;
    }
};

TEST_F(SheetTest, ArgumentsAndPlainSheets) {
    EXPECT_FALSE(TileArgs::isFlipX(nullptr));
    EXPECT_EQ(TileArgs::getScaleY(nullptr), 1.0);
    auto onlyY = rt::make<TileArgs>(TileArgs::FLIP_Y);
    EXPECT_FALSE(TileArgs::isFlipX(onlyY.get()));
    EXPECT_TRUE(TileArgs::isFlipY(onlyY.get()));
    EXPECT_EQ(onlyY->scaleX, 1.0);
    EXPECT_EQ(onlyY->scaleY, 1.0);

    auto plain = rt::make<TileBitmap>(rt::Dynamic(), 8, 8);
    plain->addTileRect(rt::make<display::Rectangle2D>(1, 2, 3, 4));
    EXPECT_EQ(rect(plain->getTileRect(0).get()), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_FALSE(plain->getTileRect(-1));
    EXPECT_FALSE(plain->getTileRect(1));
    // A script that empties the list by name leaves a sheet with no rectangles.
    rt::writeMember(rt::Dynamic(plain), "rects", rt::Dynamic(), true);
    EXPECT_FALSE(plain->getTileRect(0));
}

// Full cells row by row, each row ending in the narrow remainder, then the short bottom row.
TEST_F(SheetTest, GridCutKeepsPartialColumnsAndRows) {
    auto s = sheet(50, 35);
    EXPECT_EQ(allRects(*s), (Rects{{0, 0, 16, 16},
                                   {16, 0, 16, 16},
                                   {32, 0, 16, 16},
                                   {48, 0, 2, 16},
                                   {0, 16, 16, 16},
                                   {16, 16, 16, 16},
                                   {32, 16, 16, 16},
                                   {48, 16, 2, 16},
                                   {0, 32, 16, 3},
                                   {16, 32, 16, 3},
                                   {32, 32, 16, 3},
                                   {48, 32, 2, 3}}));
    EXPECT_EQ(s->tiles_width, 4);
    EXPECT_EQ(s->getOffset(3, 2), 11);
    // Columns past the row reach into later rows, for every lookup alike.
    EXPECT_EQ(s->getOffset(9, 0), s->getOffset(1, 2));
    EXPECT_EQ(s->getTileRect2(9, 0).get(), s->getTileRect2(1, 2).get());
    EXPECT_FALSE(s->getTileRect2(0, 3));
    EXPECT_FALSE(s->getFrame(0, 0));
}

// A tile width of -n cuts the image into n square columns.
TEST_F(SheetTest, NegativeWidthCountsColumns) {
    struct Case {
        int32_t width, expected;
    };
    for (const Case c : {Case{80, 16}, Case{82, 16}, Case{83, 17}}) {
        auto s = sheet(c.width, 32, -5, -1);
        EXPECT_EQ(s->tileWidth, c.expected) << c.width;
        EXPECT_EQ(s->tileHeight, c.expected) << c.width;
    }
    EXPECT_EQ(sheet(32, 32, 8, -1)->tileHeight, 8);
}

// Sizes no grid can be cut by, or grids past the bound, give a sheet without cells.
TEST_F(SheetTest, UnusableSizesCutNothing) {
    for (auto [tw, th] : {std::pair{0, 16}, std::pair{16, 0}}) {
        auto s = sheet(64, 64, tw, th);
        EXPECT_EQ(count("WARNING: Tile sheet sheet.png has no usable cell size (" + std::to_string(tw) + " x " +
                        std::to_string(th) + "): it has no cells"),
                  1);
        EXPECT_EQ(s->rectCount(), 0);
        EXPECT_EQ(s->getOffset(1, 1), 1);
        EXPECT_FALSE(s->getTileRect2(1, 1));
    }
    auto huge = sheet(4096, 4096, 1, 1);
    EXPECT_EQ(huge->rectCount(), 0);
    EXPECT_EQ(count("Warning: Too many tiles in sheet: sheet.png"), 1);
}

TEST_F(SheetTest, CacheReturnsTheFirstSheetOfAPath) {
    rt::Ref<AutoTileBitmap> a = AutoTileBitmap::get(rt::String("data/core/a.png"), 16, -1);
    EXPECT_EQ(AutoTileBitmap::get(rt::String("data/core/a.png"), 8, 4, view("<tilesheet name=\"n\"/>")).get(), a.get());
    EXPECT_EQ(a->tileWidth, 16);
    EXPECT_FALSE(AutoTileBitmap::getXml(rt::String("n")));
    EXPECT_EQ(AutoTileBitmap::getCached(rt::String("data/core/a.png")).get(), a.get());
    AutoTileBitmap::reset();
    EXPECT_FALSE(AutoTileBitmap::getCached(rt::String("data/core/a.png")));
    EXPECT_NE(AutoTileBitmap::get(rt::String("data/core/a.png"), 16).get(), a.get());
}

// The description lists rectangles in document order and fills the frame table by "frame".
TEST_F(SheetTest, DescriptionBuildsTheFrameTable) {
    rt::Ref<IXml> desc = view(
        "<tilesheet name=\"desc\" offsetX=\"1\" offsetY=\"0x2\" rowWidth=\"2\">"
        "<image x=\"0\" y=\"0\" frame=\"0\"/>"
        "<image x=\"16\" y=\"0\" width=\"8\" frame=\"2\" offsetX=\"3\"/>"
        "<image equals=\"2\" frame=\"3\" offsetY=\"-4\"/>"
        "<image equals=\"1\" frame=\"5\"/>"
        "<image x=\"4\" y=\"4\" frame=\"-1\"/>"
        "</tilesheet>");
    rt::Ref<AutoTileBitmap> s = AutoTileBitmap::get(rt::String("data/core/d.png"), 16, 16, desc);
    EXPECT_EQ(AutoTileBitmap::getXml(rt::String("desc")).get(), desc.get());
    // The image child with a negative frame keeps its rectangle; the one naming the
    // unfilled entry 1 adds nothing.
    EXPECT_EQ(allRects(*s), (Rects{{0, 0, 16, 16}, {16, 0, 8, 16}, {4, 4, 16, 16}}));
    EXPECT_EQ(traces, (std::vector<std::string>{"WARNING: Tile sheet data/core/d.png: an image names entry 1 in equals, "
                                                "which is not set; it is skipped"}));
    EXPECT_EQ(s->tiles_width, 2);
    ASSERT_TRUE(s->frames);
    EXPECT_EQ(s->frames->length(), 4);
    struct Case {
        int32_t column, row, rect, offsetX, offsetY;
    };
    for (const Case c :
         {Case{0, 0, 0, 1, 2}, Case{0, 1, 1, 4, 2}, Case{1, 1, 1, 1, -2}, Case{1, 0, -1, 0, 0}, Case{7, 7, -1, 0, 0}}) {
        EXPECT_EQ(s->getOffset(c.column, c.row), c.rect) << c.column << "," << c.row;
        rt::Ref<TileFrame> f = s->getFrame(c.column, c.row);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->offsetX, c.offsetX);
        EXPECT_EQ(f->offsetY, c.offsetY);
    }
    EXPECT_EQ(s->getFrame(1, 0).get(), AutoTileBitmap::EMPTY.get());
    EXPECT_FALSE(s->getTileRect2(1, 0));
    EXPECT_EQ(s->getIdx(1, 1), 3);
    // A frame table is not cut into a grid when the image arrives.
    arrive("data/core/d.png", 64, 64);
    EXPECT_EQ(s->rectCount(), 3);
}

// Without rowWidth the row does not count; a child's tile names the entry of its rectangle
// index, which need not be its own frame.
TEST_F(SheetTest, FrameTilesAndNoRowWidth) {
    rt::Ref<AutoTileBitmap> s = AutoTileBitmap::get(
        rt::String("data/core/t.png"), 16, 16,
        view("<tilesheet><image x=\"32\" frame=\"5\" tile=\"t5\"/><image x=\"48\" frame=\"0\" tile=\"t0\"/>"
             "</tilesheet>"));
    EXPECT_EQ(s->tiles_width, 0);
    EXPECT_EQ(s->getOffset(5, 9), 0);
    rt::Ref<Tile> t5 = Tile::get(rt::String("t5"));
    ASSERT_TRUE(t5);
    ASSERT_TRUE(t5->base);
    EXPECT_EQ(t5->base->sheet.get(), s.get());
    EXPECT_EQ(t5->base->x, 0);
    // Entry 0 is the second child's frame, which shows rectangle 1.
    EXPECT_EQ(rect(t5->getInnerBounds().get()), (std::vector<double>{48, 0, 16, 16}));
    EXPECT_EQ(Tile::get(rt::String("t0"))->base->x, 1);
}

// A frame index far out is refused instead of growing the table to it.
TEST_F(SheetTest, HostileFrameIndexIsBounded) {
    rt::Ref<AutoTileBitmap> s = AutoTileBitmap::get(rt::String("data/core/h.png"), 16, -1,
                                                    view("<tilesheet><image frame=\"2000000000\"/></tilesheet>"));
    EXPECT_EQ(s->frames->length(), 0);
    EXPECT_EQ(s->rectCount(), 1);
    EXPECT_EQ(count("Warning: Frame index too large in sheet data/core/h.png: 2000000000"), 1);
}

// A sheet whose image cannot be loaded says so and stays in the cache, drawing nothing.
TEST_F(SheetTest, MissingImageIsReported) {
    rt::Ref<AutoTileBitmap> s = AutoTileBitmap::get(rt::String("data/core/none.png"), 16);
    common::Assets::makeImageData(rt::String("data/core/none.png"), false)->imageLoaded(rt::Dynamic());
    EXPECT_EQ(traces, std::vector<std::string>{"Unable to load image: data/core/none.png!"});
    EXPECT_TRUE(s->image.isNull());
    EXPECT_EQ(s->rectCount(), 0);
    EXPECT_EQ(AutoTileBitmap::getCached(rt::String("data/core/none.png")).get(), s.get());
}

}  // namespace
}  // namespace quonda::tile::test
