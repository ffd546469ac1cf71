/*
 * Feeds rectangles, sheet cells and ready drawables to a tile builder and checks what it makes of
 * them. A build runs from start through the adds to finish, which returns null for nothing, a
 * plain bitmap for one rectangle, a batch for a run on one image, and a compound when there are
 * several drawables. Until then the pending run is a flat list with four values per rectangle,
 * beginning with x, y and the source rectangle, which some tests read directly.
 */
#include <vector>

#include "TileFixture.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/UVBitmapShader2D.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/TileBatch.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/TypedArray.h"

namespace quonda::tile::test {
namespace {

using display::BitmapDisplayable;
using display::CompoundDisplayable;
using display::Rectangle2D;

class BuilderTest : public TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        a = platform::Image::create(64, 64);
        b = platform::Image::create(32, 32);
        builder = rt::make<TileBuilder>();
        // A build is already open when a test begins; tests that need a fresh one call start
        // again.
        builder->start();
    }
    void add(platform::Image* image, double x, double y, double w = 16, double h = 16, TileArgs* args = nullptr) {
        builder->addRect(image, x, y, rt::make<Rectangle2D>(0, 0, w, h).get(), args);
    }
    // A compound is opened into its members. Anything else, null included, comes back as a list of
    // one, so check the size before trusting the entries.
    static std::vector<rt::Dynamic> parts(const rt::Dynamic& made) {
        auto* c = made.as<CompoundDisplayable>();
        return c ? c->displayables->items : std::vector<rt::Dynamic>{made};
    }
    // The floats of vertex v of quad q: x, y, u, v.
    static std::vector<float> vertex(TileBatch& batch, int q, int v) {
        rt::Ref<rt::Float32Array> data = batch.renderable->vertices->lock();
        // Four floats per vertex and four vertices per quad: vertex 3 of quad 1 starts at (1 * 4 +
        // 3) * 4 = 28.
        const size_t at = (size_t(q) * 4 + size_t(v)) * 4;
        return {data->data[at], data->data[at + 1], data->data[at + 2], data->data[at + 3]};
    }

    void TearDown() override {
        // The shared textured shader and quad indices belong to this test's device.
        renderer::shader::UVBitmapShader2D::instance = nullptr;
        renderer::QuadRenderable::ibo = nullptr;
        // The count describes the index buffer dropped above and has to go with it, or the next
        // test would start with a size for a buffer that is gone.
        renderer::QuadRenderable::ibo_count = 0;
        TileFixture::TearDown();
    }

    rt::Ref<platform::Image> a, b;
    rt::Ref<TileBuilder> builder;
};

TEST_F(BuilderTest, RunsOfOneImageBecomeOneDrawableEach) {
    add(a.get(), 0, 0);
    add(a.get(), 16, 0);
    add(b.get(), 32, 0);
    add(a.get(), 48, 0);
    const std::vector<rt::Dynamic> made = parts(builder->finish());
    // Only neighbours are joined. The last rectangle uses the first image again but stays
    // separate, because merging it would draw it before the one from the other image.
    ASSERT_EQ(made.size(), 3u);
    auto* batch = made[0].as<TileBatch>();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->renderable->quad_count, 2);
    EXPECT_EQ(batch->image.get(), a.get());
    EXPECT_EQ(made[1].as<BitmapDisplayable>()->texture.get(), b.get());
    EXPECT_EQ(made[2].as<BitmapDisplayable>()->texture.get(), a.get());
    // Finishing lets go of both lists, so a new start is needed before the next add.
    EXPECT_FALSE(builder->data);
    EXPECT_FALSE(builder->displayables);

    builder->start();
    EXPECT_TRUE(builder->finish().isNull());
    builder->start();
    add(a.get(), 0, 0);
    EXPECT_TRUE(builder->finish().as<BitmapDisplayable>());
}

// Builders pass their run's storage on to the next one; a run list read by name stays the
// reader's, whatever later builds do.
TEST_F(BuilderTest, ARunListHeldByNameKeepsItsValuesThroughLaterBuilds) {
    add(a.get(), 0, 0);
    add(a.get(), 16, 0);
    // The reader now holds the same list the builder is filling; the start that follows must not
    // empty or recycle it.
    const rt::Dynamic held = rt::readMember(rt::Dynamic(builder), "data", false);
    builder->start();
    for (int k = 0; k < 3; ++k) {
        auto other = rt::make<TileBuilder>();
        other->start();
        // Forty rectangles write 160 values, far more than the held eight, so a wrongly shared
        // list would show both a new length and new values.
        for (int i = 0; i < 40; ++i) other->addRect(b.get(), i, 0, rt::make<Rectangle2D>(0, 0, 8, 8).get(), nullptr);
        EXPECT_EQ(other->finish().as<TileBatch>()->renderable->quad_count, 40);
    }
    ASSERT_EQ(held.as<rt::ArrayObj>()->length(), 8);
    // Index 4 is the x of the second rectangle, as each takes four places.
    EXPECT_EQ(read(held.as<rt::ArrayObj>()->items[4]), 16);
    EXPECT_TRUE(builder->finish().isNull());
}

TEST_F(BuilderTest, InsertedDrawablesSplitRuns) {
    add(a.get(), 0, 0);
    auto mid = rt::make<BitmapDisplayable>(b.get());
    // The drawable closes the pending run. Both rectangles use the same image, yet they may not be
    // joined across it, as it has to be drawn between them.
    builder->addDisplayable(rt::Dynamic(mid));
    add(a.get(), 16, 0);
    const std::vector<rt::Dynamic> made = parts(builder->finish());
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(made[0].as<BitmapDisplayable>());
    EXPECT_EQ(made[1].asObject(), mid.get());
    EXPECT_TRUE(made[2].as<BitmapDisplayable>());
}

// Rectangles without area, bad indices and unknown quarters add nothing.
TEST_F(BuilderTest, EmptyRectanglesAndBadIndicesAddNothing) {
    add(a.get(), 0, 0, 0, 16);
    add(a.get(), 0, 0, 16, -1);
    builder->addRect(a.get(), 0, 0, nullptr, nullptr);
    auto s = sheet(32, 32);
    builder->addTile(s.get(), 0, 0, -1, nullptr);
    // Four cells fit the sheet, so 4 is the first index past its end. The call after it has a
    // valid cell but a quarter outside 0 to 3.
    builder->addTile(s.get(), 0, 0, 4, nullptr);
    builder->addTile(s.get(), 0, 0, 0, nullptr, 4);
    EXPECT_TRUE(builder->finish().isNull());
}

TEST_F(BuilderTest, SingleRectangleSetsQuadAndTextureWindow) {
    auto args = rt::make<TileArgs>(TileArgs::FLIP_X, 2, 1);
    builder->delta = 0.5;
    builder->addRect(a.get(), 10, 20, rt::make<Rectangle2D>(16, 32, 16, 8).get(), args.get());
    const rt::Dynamic made = builder->finish();
    auto* bmp = made.as<BitmapDisplayable>();
    ASSERT_TRUE(bmp);
    const renderer::Matrix2D& m = *bmp->matrix;
    // The matrix holds half the drawn size and the centre: 16 * 2 is 32 wide, so 16 and 10 + 16 =
    // 26; 8 high gives 4 and 20 + 4 = 24.
    EXPECT_EQ((std::vector<double>{m.a, m.b, m.c, m.d, m.tx, m.ty}), (std::vector<double>{16, 0, 0, 4, 26, 24}));
    // Flipped in x: the window starts at the right edge and runs left.
    EXPECT_DOUBLE_EQ(bmp->offX, 0.5 + 0.5 / 64);
    EXPECT_DOUBLE_EQ(bmp->scaleX, -0.25 - 1.0 / 64);
    // In y the window is pulled in by delta, half a pixel, at both ends: it starts at 32.5 / 64
    // and spans 8 - 1 = 7 pixels.
    EXPECT_DOUBLE_EQ(bmp->offY, 0.5 + 0.5 / 64);
    EXPECT_DOUBLE_EQ(bmp->scaleY, 0.125 - 1.0 / 64);
}

TEST_F(BuilderTest, BatchQuadsScaleFlipAndBound) {
    auto args = rt::make<TileArgs>(TileArgs::FLIP_X, 2, 2);
    builder->addRect(a.get(), 10, 20, rt::make<Rectangle2D>(16, 0, 16, 16).get(), args.get());
    add(a.get(), -5, 0);
    const rt::Dynamic made = builder->finish();
    auto* batch = made.as<TileBatch>();
    ASSERT_TRUE(batch);
    // Corners top-left, top-right, bottom-left, bottom-right; u runs right to left.
    EXPECT_EQ(vertex(*batch, 0, 0), (std::vector<float>{10, 20, 0.5f, 0}));
    // The width of 16 at scale 2 runs from 10 to 42, while the flip swaps u: the left edge reads
    // 32 / 64 and the right edge 16 / 64.
    EXPECT_EQ(vertex(*batch, 0, 1), (std::vector<float>{42, 20, 0.25f, 0}));
    EXPECT_EQ(vertex(*batch, 0, 2), (std::vector<float>{10, 52, 0.5f, 0.25f}));
    EXPECT_EQ(vertex(*batch, 0, 3), (std::vector<float>{42, 52, 0.25f, 0.25f}));
    EXPECT_EQ(vertex(*batch, 1, 3), (std::vector<float>{11, 16, 0.25f, 0.25f}));
    // The bounds enclose both quads, from -5, 0 to 42, 52, hence a size of 47 by 52.
    EXPECT_EQ(rect(batch->getBounds().get()), (std::vector<double>{-5, 0, 47, 52}));

    // The count of values is bounded by the list: a script cannot make it read past it.
    auto few = rt::make<rt::ArrayObj>();
    auto empty = rt::make<TileBatch>(a.get(), few.get(), 400, 0);
    EXPECT_EQ(empty->renderable->quad_count, 0);
    EXPECT_EQ(rect(empty->getBounds().get()), (std::vector<double>{0, 0, 0, 0}));
}

// A run is one draw of all its quads; the last user letting go frees its vertex buffer.
TEST_F(BuilderTest, BatchDrawsItsRunAtOnce) {
    renderer::shader::UVBitmapShader2D::instance = nullptr;
    add(a.get(), 0, 0);
    add(a.get(), 16, 0);
    const rt::Dynamic made = builder->finish();
    auto node = rt::make<display::DisplayObject>(made.as<display::Displayable>());
    app->root->addChild(node.get());
    auto* batch = made.as<TileBatch>();
    // This count follows use in the scene and not ownership: it falls to 0 on removal although the
    // test still holds the batch.
    EXPECT_EQ(batch->refCount, 1);
    gpu().calls.clear();
    drawRoot();
    // Two quads take six indices each, so one call starting at index 0 draws 12.
    EXPECT_EQ(gpuCalls("draw "), display::test::Log{"draw 0 12"});
    EXPECT_FALSE(gpuCalls("setTexture").empty());
    app->root->removeChild(node.get());
    EXPECT_EQ(batch->refCount, 0);
    EXPECT_FALSE(batch->renderable->vertices->vbo);
}

// A quarter is cut at the cell's middle moved back by the frame's offset.
TEST_F(BuilderTest, SubtilesSplitAtTheShiftedMiddle) {
    auto s = sheet(64, 64);
    // The x offset of 2 moves the cut from 8 to 6, so the left quarters are 6 wide and the right
    // ones 10. The y offset is 0 and leaves the rows at 8 each.
    auto frame = rt::make<TileFrame>(0, 2, 0);
    struct Case {
        int32_t subtile;
        std::vector<double> piece, at;
    };
    for (const Case& c : {Case{0, {16, 16, 6, 8}, {100, 200}}, Case{1, {22, 16, 10, 8}, {106, 200}},
                          Case{2, {16, 24, 6, 8}, {100, 208}}, Case{3, {22, 24, 10, 8}, {106, 208}}}) {
        builder->start();
        // Cell 5 begins at 16, 16 in the sheet. A right or lower quarter is also placed further on
        // by the size of the piece before it, so quarter 1 lands at 106.
        builder->addSubtile(s.get(), 100, 200, s->rectAt(5), nullptr, c.subtile, frame.get());
        ASSERT_EQ(builder->data->length(), 4) << c.subtile;
        EXPECT_EQ((std::vector<double>{read(builder->data->items[0]), read(builder->data->items[1])}), c.at);
        EXPECT_EQ(rect(builder->data->items[2].as<Rectangle2D>()), c.piece) << c.subtile;
    }
}

// Cells of a sheet whose image has not arrived are left out, never drawn from the image of
// the run that follows.
TEST_F(BuilderTest, CellsWithoutImageAreLeftOut) {
    auto s = rt::make<AutoTileBitmap>(rt::String("late.png"), rt::Dynamic(), 16, 16);
    s->addTileRect(rt::make<Rectangle2D>(0, 0, 16, 16));
    s->addTile(builder.get(), 0, 0, 0, 0, nullptr);
    EXPECT_TRUE(builder->finish().isNull());
    builder->start();
    s->addTile(builder.get(), 0, 0, 0, 0, nullptr);
    add(a.get(), 16, 0);
    const rt::Dynamic made = builder->finish();
    // A plain bitmap shows that the run holds one rectangle; had the missing cell been counted in,
    // this would be a batch.
    EXPECT_TRUE(made.as<BitmapDisplayable>());
}

// A sheet's cell goes in at its frame's offset times the scale.
TEST_F(BuilderTest, SheetAddsCellsAtFrameOffsets) {
    rt::Ref<AutoTileBitmap> s =
        AutoTileBitmap::get(rt::String("data/core/f.png"), 16, 16,
                            view("<tilesheet><image x=\"16\" offsetX=\"3\" offsetY=\"1\"/></tilesheet>"));
    // The image may arrive after the sheet was described; cells added from here on have something
    // to draw.
    arrive("data/core/f.png", 64, 64);
    auto args = rt::make<TileArgs>(0, 2, 3);
    s->addTile(builder.get(), 0, 0, 10, 10, args.get());
    ASSERT_EQ(builder->data->length(), 4);
    // The offsets 3 and 1 are scaled per axis: 10 + 3 * 2 = 16 and 10 + 1 * 3 = 13. The source
    // rectangle stays in unscaled image pixels.
    EXPECT_EQ(read(builder->data->items[0]), 16);
    EXPECT_EQ(read(builder->data->items[1]), 13);
    EXPECT_EQ(rect(builder->data->items[2].as<Rectangle2D>()), (std::vector<double>{16, 0, 16, 16}));
}

}  // namespace
}  // namespace quonda::tile::test
