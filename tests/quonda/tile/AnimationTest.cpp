/*
 * Builds tile animations from short XML descriptions and checks their frame lists, timing, tint
 * and drawing. Each description is registered under an id in a static registry and looked up
 * again, so tests share one path through parsing and registration. The registry's messages land in
 * a trace list, which some tests compare whole and others search for one message.
 */
#include <string>
#include <vector>

#include "TileFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/tile/Frame.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/ArrayObj.h"

namespace quonda::tile::test {
namespace {

class AnimationTest : public TileFixture {
protected:
    // Repeated calls with the default id replace the registered animation. The returned reference
    // keeps the earlier one alive, so callers may go on using it.
    rt::Ref<TileAnimation> make(const std::string& xml, const std::string& id = "a") {
        TileAnimation::setAnimation(rt::String(id), view(xml));
        return TileAnimation::find(rt::String(id));
    }
    // The frames as "x,y" with a "-" for invisible ones.
    static std::vector<std::string> frames(const TileAnimation& a) {
        std::vector<std::string> out;
        for (const rt::Dynamic& v : a.frames->items) {
            const auto* f = v.as<Frame>();
            out.push_back(std::to_string(f->x) + "," + std::to_string(f->y) + (f->visible ? "" : "-"));
        }
        return out;
    }
    // Each entry is the total length up to and including its frame, so the last one is the
    // animation's whole duration.
    static std::vector<double> sums(const TileAnimation& a) {
        std::vector<double> out;
        for (const rt::Dynamic& v : a.cdf->items) out.push_back(read(v));
        return out;
    }
};

TEST_F(AnimationTest, RunningSumsPickFramesByTime) {
    rt::Ref<TileAnimation> a =
        make("<animation><frame x=\"0\"/><frame x=\"1\" length=\"2\"/><frame x=\"2\"/></animation>");
    // A frame without a length counts as 1, so the lengths 1, 2 and 1 add up to 1, 3 and 4.
    EXPECT_EQ(sums(*a), (std::vector<double>{1, 3, 4}));
    EXPECT_EQ(a->getMaxTime(), 4);
    // The first frame whose sum is not below the time is chosen: 3 still belongs to frame 1 and
    // 3.5 to frame 2. Times before the start give the first frame, times past the end the last.
    const std::vector<std::pair<double, int32_t>> cases = {{-1, 0}, {0, 0},   {0.5, 0}, {1, 0}, {1.5, 1},
                                                           {3, 1},  {3.5, 2}, {4, 2},   {10, 2}};
    for (const auto& [t, frame] : cases) EXPECT_EQ(a->getFrameAtTime(t), frame) << t;
    // The two ends differ for an index: a negative one finds no frame, one past the end gives the
    // last.
    EXPECT_FALSE(a->getFrame(-1));
    EXPECT_EQ(a->getFrame(99)->x, 2);
}

TEST_F(AnimationTest, StripsChildrenAndReordering) {
    struct Case {
        std::string xml;
        std::vector<std::string> frames;
    };
    // A strip walks along x. With countY a column follows the row from the same start instead of
    // filling a grid, so 5,0 appears twice. A shift of 1 brings the last frame to the front, and
    // it comes before the reversal: 0 1 2 becomes 2 0 1, then 1 0 2. Unknown elements add nothing,
    // and an unreadable count leaves one invisible frame.
    const Case cases[] = {
        {"<animation count=\"3\" x=\"2\" y=\"1\" repeat=\"2\"/>", {"2,1", "3,1", "4,1", "2,1", "3,1", "4,1"}},
        {"<animation count=\"2\" countY=\"2\" x=\"5\" y=\"0\"/>", {"5,0", "6,0", "5,0", "5,1"}},
        {"<animation count=\"2\" visible=\"false\"/>", {"0,0-", "1,0-"}},
        {"<animation><frame x=\"2\" count=\"3\" reverse=\"true\"/></animation>", {"4,0", "3,0", "2,0"}},
        {"<animation><repeat count=\"2\"><frame x=\"1\"/><frame x=\"2\"/></repeat><skip/></animation>",
         {"1,0", "2,0", "1,0", "2,0"}},
        {"<animation shift=\"1\"><frame x=\"0\" count=\"3\"/></animation>", {"2,0", "0,0", "1,0"}},
        {"<animation shift=\"-1\"><frame x=\"0\" count=\"3\"/></animation>", {"1,0", "2,0", "0,0"}},
        {"<animation shift=\"1\" reverse=\"true\"><frame x=\"0\" count=\"3\"/></animation>", {"1,0", "0,0", "2,0"}},
        {"<animation count=\"x\"/>", {"0,0-"}},
    };
    for (const Case& c : cases) EXPECT_EQ(frames(*make(c.xml)), c.frames) << c.xml;
    // Lengths travel with their frames.
    EXPECT_EQ(sums(*make("<animation shift=\"1\"><frame length=\"2\"/><frame length=\"5\"/></animation>")),
              (std::vector<double>{5, 7}));
}

TEST_F(AnimationTest, RateAndTint) {
    EXPECT_EQ(make("<animation/>")->deltaFrame, 0);
    // Counted before the next make, whose animation lists no frames either and has the same id.
    EXPECT_EQ(count("Warning: Zero-length animation: a"), 1);
    EXPECT_EQ(make("<animation fps=\"30\"/>")->deltaFrame, 0.5);
    struct Case {
        std::string attrs;
        double r, g, b;
    };
    // Channels are fractions of 255, and the scale multiplies each one: 80 in hex is 128, halved
    // to 64. A colour that cannot be read becomes black.
    for (const Case& c :
         {Case{"color=\"FF8000\"", 1, 128 / 255.0, 0}, Case{"color=\"FF8000\" colorScale=\"0.5\"", 0.5, 64 / 255.0, 0},
          Case{"color=\"zz\"", 0, 0, 0}}) {
        rt::Ref<TileAnimation> a = make("<animation " + c.attrs + "><frame/></animation>");
        EXPECT_DOUBLE_EQ(a->color->red, c.r) << c.attrs;
        EXPECT_DOUBLE_EQ(a->color->green, c.g) << c.attrs;
        EXPECT_DOUBLE_EQ(a->color->blue, c.b) << c.attrs;
    }
}

// Counts from the data that would make millions of frames stop at the bound, and a repeat
// whose pass adds nothing ends at once.
TEST_F(AnimationTest, HostileCountsAreBounded) {
    // The product of the two counts does not fit in 32 bits, so the bound has to hold without
    // relying on it.
    EXPECT_EQ(make("<animation count=\"2000000000\" repeat=\"2000000000\"/>")->getFrameCount(),
              TileAnimation::MAX_FRAMES);
    // The inner frame has count 0, so the repeat ends after a pass without growth and the single
    // frame behind it is still read.
    EXPECT_EQ(make("<animation><repeat count=\"2000000000\"><frame count=\"0\"/></repeat><frame/></animation>")
                  ->getFrameCount(),
              1);
    // The shift is taken modulo the frame count: 2000000001 over two frames moves by 1 and puts x
    // 1 first.
    EXPECT_EQ(make("<animation shift=\"2000000001\"><frame x=\"0\" count=\"2\"/></animation>")->getFrame(0)->x, 1);
}

TEST_F(AnimationTest, RegistryAliasesAndReset) {
    rt::Ref<TileAnimation> first = make("<animation><frame/></animation>", "p");
    make("<animation equals=\"p\"/>", "q");
    EXPECT_EQ(TileAnimation::get(rt::String("q")).get(), first.get());
    // An alias may name an animation that does not exist yet. The id then exists, but get returns
    // null and leaves the trace expected below.
    make("<animation equals=\"later\"/>", "r");
    EXPECT_TRUE(TileAnimation::exists(rt::String("r")));
    EXPECT_FALSE(TileAnimation::get(rt::String("r")));
    make("<animation><frame/></animation>", "p");
    // The alias stays with the first animation although p now names another.
    EXPECT_EQ(TileAnimation::get(rt::String("q")).get(), first.get());
    EXPECT_EQ(traces, (std::vector<std::string>{"No Animation found: r", "Overwrite Animation: p"}));
    TileAnimation::reset();
    EXPECT_FALSE(TileAnimation::get(rt::String("p")));
    EXPECT_EQ(count("No Animation found: p"), 1);
}

TEST_F(AnimationTest, DrawablesOfVisibleFramesOnly) {
    Tile::loadTilesheet(rt::String("data/core/lay.png"), view("<tilesheet width=\"8\" height=\"8\"/>"));
    arrive("data/core/lay.png", 64, 64);
    Tile::setTile(rt::String("t"), rt::String("data/core/"), element("<tile sheet=\"lay.png\" x=\"1\" y=\"1\"/>"));
    rt::Ref<Tile> t = Tile::find(rt::String("t"));
    rt::Ref<TileAnimation> a = make("<animation><frame x=\"2\"/><frame visible=\"false\"/></animation>");
    std::vector<std::string> asked;
    const rt::Dynamic maker = rt::makeFunction([&](rt::Args args) {
        asked.push_back(std::to_string(rt::toInt(args[1])) + "," + std::to_string(rt::toInt(args[2])));
        return rt::Dynamic(rt::String("drawable"));
    });
    // The maker is asked once, for the visible frame. The invisible frame and the index past the
    // end return null without calling it, as the list of requests shows.
    EXPECT_FALSE(a->createDisplay(rt::Dynamic(t), 0, maker, 1, 3).isNull());
    EXPECT_TRUE(a->createDisplay(rt::Dynamic(t), 1, maker).isNull());
    EXPECT_TRUE(a->createDisplay(rt::Dynamic(t), 2, maker).isNull());
    EXPECT_EQ(asked, std::vector<std::string>{"3,3"});

    auto b = rt::make<TileBuilder>();
    b->start();
    // The tile has a single part, so part numbers 1 and -1 leave the builder's list empty.
    a->addDisplay(0, t.get(), 1, b.get(), 0, 0);
    a->addDisplay(0, t.get(), -1, b.get(), 0, 0);
    EXPECT_EQ(b->data->length(), 0);
    a->addDisplay(0, t.get(), 0, b.get(), 4, 5);
    ASSERT_EQ(b->data->length(), 4);
    // The frame's cell is added to the tile's: column 1 + 2 and row 1 + 0, times 8, give the
    // corner 24, 8.
    EXPECT_EQ(rect(b->data->items[2].as<display::Rectangle2D>()), (std::vector<double>{24, 8, 8, 8}));
}

}  // namespace
}  // namespace quonda::tile::test
