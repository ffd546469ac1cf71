/*
 * Checks how nine-cell frames, five-row knobs and fading skins are cut from a sheet and laid out
 * at a given size. The factories cut their source cells into tiles when they are made, and
 * create(width, height) builds a drawable from those cells and the sheet. piecesOf turns that
 * drawable into a list of pieces with position, scale and source rectangle, and ofCell picks the
 * pieces of one cell by its source corner. Failures are compared by message through errorOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/ui/AlphaStretchDrawableFactory.h"
#include "quonda/ui/KnobDrawableFactory.h"
#include "quonda/ui/StretchDrawableFactory.h"

namespace quonda::ui::test {
namespace {

// Records the colour matrix it is drawn with.
class MatrixProbe : public rt::RefObj, public display::Displayable {
public:
    // Holds the sixteen entries of the latest render only, since each render clears it first.
    std::vector<double> seen;
    int refs = 0;
    bool canRender() override { return true; }
    // Reads nothing but the matrix, which lets the alpha test pass null for the other three
    // arguments.
    void render(platform::Framebuffer*, renderer::Matrix2D*, renderer::ColorMatrix* m, renderer::BlendMode*) override {
        seen.clear();
        for (int32_t k = 0; k < 16; ++k) seen.push_back(m->_get(k));
    }
    rt::Ref<display::Rectangle2D> getBounds() override { return nullptr; }
    void incRef(int32_t count = 1) override { refs += count; }
    void decRef(int32_t count = 1) override { refs -= count; }
};

class NineSliceTest : public SkinFixture {
protected:
    // The 32 x 32 picture with 8-pixel borders and a 24 x 24 content area.
    rt::Ref<StretchDrawableFactory> frame(int32_t repeat = 0, int32_t include = -1) {
        // The content starts 4 pixels inside the picture while the borders are 8 wide, so the
        // picture overhangs the content by 4 on each side. An include of -1 has every bit set and
        // draws all nine cells.
        auto f = rt::make<StretchDrawableFactory>(image, rect(0, 0, 32, 32).get(), rect(4, 4, 24, 24).get(),
                                                  rect(8, 8, 16, 16).get(), repeat, include);
        return f;
    }
    // A repeated cell's copies share its source corner even when the last one is cut to 12 or 10
    // pixels, so this finds the cut pieces as well.
    static std::vector<Piece> ofCell(const std::vector<Piece>& all, double rx, double ry) {
        std::vector<Piece> out;
        for (const Piece& p : all)
            if (p.rx == rx && p.ry == ry) out.push_back(p);
        return out;
    }
    // The knob of 16 x 48 with rows at 8, 20, 28 and 40.
    rt::Ref<KnobDrawableFactory> knob(double y = 0) {
        // The four row positions are relative to the rectangle, so y moves the whole knob on the
        // sheet without changing them.
        return rt::make<KnobDrawableFactory>(image, rect(0, y, 16, 48).get(), 8, 20, 28, 40);
    }
};

TEST_F(NineSliceTest, TheCellsAndPlaceComeFromThreeRectanglesMovedOntoTheSheet) {
    auto f = frame();
    // The rectangle holds the picture's offset from the content and the size it adds: 32 - 24 = 8
    // each way.
    EXPECT_EQ(box(f->rectangle.get()), (std::vector<double>{-4, -4, 8, 8}));
    const std::vector<std::vector<double>> cells = {{0, 0, 8, 8},  {8, 0, 16, 8},  {24, 0, 8, 8},
                                                    {0, 8, 8, 16}, {8, 8, 16, 16}, {24, 8, 8, 16},
                                                    {0, 24, 8, 8}, {8, 24, 16, 8}, {24, 24, 8, 8}};
    ASSERT_EQ(f->tiles->items.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(box(f->tiles->items[i].as<display::Rectangle2D>()), cells[i]) << "cell " << i;

    // The two inner rectangles are given relative to the picture, and the factory moves them in
    // place: 4 + 64 = 68 and 4 + 32 = 36. A caller that reused them for a second factory would
    // shift them twice, which is why frame() makes new ones on each call.
    auto inner = rect(4, 4, 24, 24), center = rect(8, 8, 16, 16);
    auto moved = rt::make<StretchDrawableFactory>(image, rect(64, 32, 32, 32).get(), inner.get(), center.get());
    EXPECT_EQ(box(inner.get()), (std::vector<double>{68, 36, 24, 24}));
    EXPECT_EQ(box(center.get()), (std::vector<double>{72, 40, 16, 16}));
    EXPECT_EQ(box(moved->rectangle.get()), (std::vector<double>{-4, -4, 8, 8}));
    EXPECT_EQ(box(moved->tiles->items[0].as<display::Rectangle2D>()), (std::vector<double>{64, 32, 8, 8}));

    // The least size is the two 8-pixel borders, with nothing left for the centre.
    EXPECT_EQ(f->getMinWidth(), 16);
    EXPECT_EQ(f->getMinHeight(), 16);
    EXPECT_EQ(f->getFullHeight(), 32);
    EXPECT_EQ(f->getMaxWidth(), 0);
    // A centre of zero width cannot stretch, so the maximum is the content width, 16 - 8 = 8,
    // where a stretching frame reports 0.
    auto fixedWidth = rt::make<StretchDrawableFactory>(image, rect(0, 0, 16, 32).get(), rect(4, 4, 8, 24).get(),
                                                       rect(8, 8, 0, 16).get());
    EXPECT_EQ(fixedWidth->getMaxWidth(), 8);

    EXPECT_EQ(errorOf([&] {
                  rt::make<StretchDrawableFactory>(image, rect(0, 0, 1, 1).get(), rect(0, 0, 1, 1).get(), nullptr);
              }),
              "Null Object Reference");
}

TEST_F(NineSliceTest, ThePictureFramesTheContentWithStretchedEdgesAndCentre) {
    const std::vector<Piece> p = piecesOf(frame()->create(100, 50));
    ASSERT_EQ(p.size(), 9u);
    struct Want {
        double x, y, sx, sy;
    };
    // Content of 100 x 50 takes a picture of 108 x 58 starting at -4, -4. Without the borders 92 x
    // 42 remain for the middle, so the scales are 92 / 16 = 5.75 and 42 / 16 = 2.625, and the
    // right column starts at -4 + 108 - 8 = 96.
    const Want want[] = {{-4, -4, 1, 1},    {4, -4, 5.75, 1}, {96, -4, 1, 1},   {-4, 4, 1, 2.625}, {4, 4, 5.75, 2.625},
                         {96, 4, 1, 2.625}, {-4, 46, 1, 1},   {4, 46, 5.75, 1}, {96, 46, 1, 1}};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(std::vector<double>({p[i].x, p[i].y, p[i].sx, p[i].sy}),
                  std::vector<double>({want[i].x, want[i].y, want[i].sx, want[i].sy}))
            << "piece " << i;
        EXPECT_TRUE(rt::dynamicEquals(p[i].image, image));
    }
    EXPECT_FALSE(p[0].hasArgs);
}

TEST_F(NineSliceTest, TooNarrowContentKeepsTheCornersCentredAndDropsTheMiddle) {
    // Zero content asks for a picture 8 wide, but the two corners need 16. The missing 8 are
    // shared between both sides, which moves the left edge from -4 to -8, and the middle column of
    // three cells has no width left.
    const std::vector<Piece> p = piecesOf(frame()->create(0, 50));
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(std::vector<double>({p[0].x, p[0].y}), (std::vector<double>{-8, -4}));
    EXPECT_EQ(p[1].x, 0);  // the top-right corner, at ox + W - 8
    EXPECT_TRUE(ofCell(p, 8, 0).empty());
    EXPECT_TRUE(ofCell(p, 8, 8).empty());
    EXPECT_TRUE(ofCell(p, 8, 24).empty());
}

TEST_F(NineSliceTest, TheIncludedCellsAreTheOnesDrawn) {
    // The include value is a set of bits, one per cell: 240 is 16 + 32 + 64 + 128 and so picks
    // four.
    EXPECT_EQ(piecesOf(frame(0, 240)->create(100, 50)).size(), 4u);
    // With no cell chosen the result is null, not an empty drawable.
    EXPECT_TRUE(frame(0, 0)->create(100, 50).isNull());
    // 5 is 1 + 4 and picks the top and left edges, so the bits do not follow the row-by-row order
    // of tiles.
    const std::vector<Piece> topAndLeft = piecesOf(frame(0, 5)->create(100, 50));
    ASSERT_EQ(topAndLeft.size(), 2u);
    EXPECT_EQ(ofCell(topAndLeft, 8, 0).size(), 1u);
    EXPECT_EQ(ofCell(topAndLeft, 0, 8).size(), 1u);
}

TEST_F(NineSliceTest, RepeatModesTileTheCentreAndTheirEdges) {
    // The centre covers 92 x 42: five copies of 16 and a rest of 12 across, two copies and a rest
    // of 10 down, so 6 x 3 = 18 pieces.
    const std::vector<Piece> centre = ofCell(piecesOf(frame(StretchDrawableFactory::CENTER)->create(100, 50)), 8, 8);
    // Two rows of five copies and a 12-wide piece, then a row of 10-high pieces and the corner.
    ASSERT_EQ(centre.size(), 18u);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 5; ++i) {
            const Piece& c = centre[j * 6 + i];
            EXPECT_EQ(std::vector<double>({c.x, c.y, c.rw, c.rh, c.sx}),
                      std::vector<double>({4.0 + 16 * i, 4.0 + 16 * j, 16, 16, 1}));
        }
        EXPECT_EQ(std::vector<double>({centre[j * 6 + 5].x, centre[j * 6 + 5].rw}), (std::vector<double>{84, 12}));
    }
    // Index 12 opens the third row, at 4 + 2 * 16 = 36.
    EXPECT_EQ(std::vector<double>({centre[12].y, centre[12].rh, centre[12].rw}), (std::vector<double>{36, 10, 16}));
    EXPECT_EQ(std::vector<double>({centre[17].x, centre[17].y, centre[17].rw, centre[17].rh}),
              (std::vector<double>{84, 36, 12, 10}));

    struct Mode {
        int32_t repeat;
        size_t top, left, total;
    };
    // Each mode also tiles the centre, which turns one piece into 18: 9 - 1 + 18 = 26. Horizontal
    // tiling makes the top and bottom edges six pieces each, adding 10, and vertical tiling makes
    // the side edges three each, adding 4, so both together give 40.
    for (const Mode& m :
         {Mode{0, 1, 1, 9}, Mode{StretchDrawableFactory::CENTER, 1, 1, 26},
          Mode{StretchDrawableFactory::HORIZONTAL, 6, 1, 36}, Mode{StretchDrawableFactory::VERTICAL, 1, 3, 30},
          Mode{StretchDrawableFactory::ALL, 6, 3, 40}}) {
        const std::vector<Piece> p = piecesOf(frame(m.repeat)->create(100, 50));
        EXPECT_EQ(ofCell(p, 8, 0).size(), m.top) << "mode " << m.repeat;
        EXPECT_EQ(ofCell(p, 0, 8).size(), m.left) << "mode " << m.repeat;
        EXPECT_EQ(p.size(), m.total) << "mode " << m.repeat;
    }
    // The left edge repeated: two 16-high copies and a 10-high rest.
    const std::vector<Piece> left = ofCell(piecesOf(frame(StretchDrawableFactory::VERTICAL)->create(100, 50)), 0, 8);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(std::vector<double>({left[0].y, left[1].y, left[2].y, left[2].rh}), (std::vector<double>{4, 20, 36, 10}));
}

TEST_F(NineSliceTest, HugeOrMeaninglessSizesStayOneStretchedCopyPerCell) {
    // Tiling this area with 16-pixel copies would take an enormous number of pieces, so past a
    // limit a cell falls back to one stretched copy.
    EXPECT_EQ(piecesOf(frame(StretchDrawableFactory::ALL)->create(1e9, 1e9)).size(), 9u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Not-a-number sizes leave the edges and the centre without a usable length, so only the four
    // corners remain.
    EXPECT_EQ(piecesOf(frame(StretchDrawableFactory::ALL)->create(nan, nan)).size(), 4u);
    // A negative width drops the middle column as a narrow one does, while the height of 50 still
    // tiles: four corners and three pieces for each side edge.
    EXPECT_EQ(piecesOf(frame(StretchDrawableFactory::ALL)->create(-1e9, 50)).size(), 10u);
}

TEST_F(NineSliceTest, WithoutASheetNothingIsMadeUntilTheImageArrives) {
    auto f = frame();
    f->sheet = rt::Dynamic();
    EXPECT_TRUE(f->create(100, 50).isNull());
    // The sheet is read when create runs, and the earlier null does not stick to the size 100 x
    // 50.
    f->sheet = image;
    EXPECT_EQ(piecesOf(f->create(100, 50)).size(), 9u);
    // Cells written by name short of nine fail where they are reached.
    f->tiles = rt::makeArray({f->tiles->items[0]});
    EXPECT_EQ(errorOf([&] { f->create(10, 10); }), "Null Object Reference");
}

TEST_F(NineSliceTest, RepeatNamesAreExact) {
    // Horizontal and vertical include the centre's bit: 3 is 1 + 2 and 5 is 1 + 4. Matching is
    // case-sensitive, and unknown, empty or null names mean no tiling.
    const std::pair<const char*, int32_t> cases[] = {{"center", 1}, {"horizontal", 3}, {"vertical", 5}, {"all", 7},
                                                     {"Center", 0}, {"ALL", 0},        {"", 0}};
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(StretchDrawableFactory::parseRepeat(rt::String(text)), mode) << text;
    EXPECT_EQ(StretchDrawableFactory::parseRepeat(rt::String()), 0);
}

TEST_F(NineSliceTest, AnAlphaSkinDrawsWithTheMatrixScaledByTheObservedValue) {
    auto fade = rt::make<common::mutable_::Mutable>();
    auto f = rt::make<AlphaStretchDrawableFactory>(image, rect(0, 0, 32, 32).get(), rect(4, 4, 24, 24).get(),
                                                   rect(8, 8, 16, 16).get(), fade);
    // The usual nine-piece drawable sits unchanged inside the wrapper; the fading happens only
    // when it is rendered.
    auto* wrapped = f->create(100, 50).as<AlphaDisplayable>();
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(piecesOf(wrapped->disp).size(), 9u);
    f->sheet = rt::Dynamic();
    EXPECT_TRUE(f->create(1, 1).isNull());

    auto probe = rt::make<MatrixProbe>();
    auto alpha = rt::make<AlphaDisplayable>(rt::Dynamic(probe), fade);
    auto m = rt::make<renderer::ColorMatrix>();
    // All sixteen entries differ and none is zero, so an entry left unscaled would show up.
    for (int32_t k = 0; k < 16; ++k) m->_set(k, k + 1);
    // The wrapper already exists here, so the value has to be read at each render. A null value
    // then counts as zero.
    fade->set(rt::Dynamic(0.5));
    alpha->render(nullptr, nullptr, m.get(), nullptr);
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(probe->seen[static_cast<size_t>(k)], (k + 1) * 0.5);
    fade->set(rt::Dynamic());
    alpha->render(nullptr, nullptr, m.get(), nullptr);
    EXPECT_EQ(probe->seen, std::vector<double>(16, 0.0));

    // Reference counts pass through to the wrapped drawable: 3 - 1 = 2.
    alpha->incRef(3);
    alpha->decRef();
    EXPECT_EQ(probe->refs, 2);
    // A wrapper put inside itself by name fails instead of recursing without end.
    auto self = rt::make<AlphaDisplayable>(rt::Dynamic(), fade);
    self->disp = rt::Dynamic(self);
    EXPECT_EQ(errorOf([&] { self->render(nullptr, nullptr, m.get(), nullptr); }), "Drawables nested too deeply");
    EXPECT_EQ(errorOf([&] { self->canRender(); }), "Drawables nested too deeply");
    // Undoes the self-reference, so that the object no longer keeps itself alive.
    self->disp = rt::Dynamic();
    alpha->alpha = nullptr;
    EXPECT_EQ(errorOf([&] { alpha->render(nullptr, nullptr, m.get(), nullptr); }), "Null Object Reference");
}

TEST_F(NineSliceTest, AKnobIsCutIntoFiveRows) {
    auto k = knob();
    const std::vector<std::vector<double>> rows = {
        {0, 0, 16, 8}, {0, 8, 16, 12}, {0, 20, 16, 8}, {0, 28, 16, 12}, {0, 40, 16, 8}};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(box(k->tiles->items[i].as<display::Rectangle2D>()), rows[i]);
    EXPECT_EQ(k->getWidth(), 16);
    // The three fixed rows, 8 + 8 + 8, set the least height; the two 12-high rows between them can
    // vanish.
    EXPECT_EQ(k->getMinHeight(), 24);
    EXPECT_EQ(k->getFullHeight(), 48);
    EXPECT_EQ(box(knob(100)->tiles->items[4].as<display::Rectangle2D>()), (std::vector<double>{0, 140, 16, 8}));
    EXPECT_EQ(errorOf([&] { rt::make<KnobDrawableFactory>(image, nullptr, 1, 2, 3, 4); }), "Null Object Reference");
    // The width needs just the first row and survives the short list, while the full height needs
    // a later one.
    k->tiles = rt::makeArray({k->tiles->items[0]});
    EXPECT_EQ(k->getWidth(), 16);
    EXPECT_EQ(errorOf([&] { k->getFullHeight(); }), "Null Object Reference");
}

TEST_F(NineSliceTest, AKnobStretchesItsTwoMiddleRowsEquallyAndNeverShrinks) {
    struct Case {
        double height;
        std::vector<double> ys;      // where each drawn row starts
        std::vector<double> scales;  // its vertical scale
    };
    // Height beyond the fixed 24 is split evenly over rows two and four. At 100 each gets 38, so
    // rows start at 0, 8, 46, 54 and 92; at 25 each gets 0.5. At 24 or less both are dropped and
    // the fixed rows keep their size, even if they then overrun the asked height.
    const Case cases[] = {
        {100, {0, 8, 46, 54, 92}, {1, 38.0 / 12, 1, 38.0 / 12, 1}},
        {24, {0, 8, 16}, {1, 1, 1}},
        {10, {0, 8, 16}, {1, 1, 1}},
        {25, {0, 8, 8.5, 16.5, 17}, {1, 0.5 / 12, 1, 0.5 / 12, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<Piece> p = piecesOf(knob()->create(30, c.height));
        std::vector<double> ys, scales;
        for (const Piece& piece : p) {
            ys.push_back(piece.y);
            scales.push_back(piece.sy);
            EXPECT_EQ(piece.x, 0);
        }
        EXPECT_EQ(ys, c.ys) << "height " << c.height;
        EXPECT_EQ(scales, c.scales) << "height " << c.height;
    }
    // An empty upper stretch row still leaves its band.
    auto gap = rt::make<KnobDrawableFactory>(image, rect(0, 0, 16, 48).get(), 8, 8, 28, 40);
    const std::vector<Piece> p = piecesOf(gap->create(16, 100));
    ASSERT_EQ(p.size(), 4u);  // the builder leaves the empty row out
    EXPECT_EQ(ofCell(p, 0, 8).size(), 1u);
    EXPECT_EQ(p[1].y, 8 + (100 - 36) * 0.5);
}

TEST_F(NineSliceTest, AKnobWaitsForItsSheetAndIsKeptPerSize) {
    auto k = knob();
    k->sheet = rt::Dynamic();
    EXPECT_TRUE(k->create(16, 60).isNull());
    k->sheet = image;
    const rt::Dynamic made = k->create(16, 60);
    EXPECT_FALSE(made.isNull());
    // The same size returns the very same drawable, and another width makes a new one.
    EXPECT_TRUE(rt::dynamicEquals(made, k->create(16, 60)));
    EXPECT_FALSE(rt::dynamicEquals(made, k->create(20, 60)));
}

}  // namespace
}  // namespace quonda::ui::test
