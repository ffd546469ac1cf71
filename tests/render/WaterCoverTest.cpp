#include "render/WaterCover.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "render/RenderFixture.h"

namespace render::testing {
namespace {

using quonda::common::Bounds3D_Float;

// A 320 x 160 view (10 x 5 tiles) under a projection that divides x and y by z: a box at
// z = 1 lands where its x and y say, behind z = 0 it is behind the camera.
class WaterCoverTest : public RenderTest {
protected:
    static constexpr double kDivideByZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    WaterCover cover;
    void SetUp() override {
        RenderTest::SetUp();
        cover.reset(320, 160, kDivideByZ);
    }
    static rt::Ref<Bounds3D_Float> box(double x0, double y0, double z0, double x1, double y1, double z1) {
        auto b = rt::make<Bounds3D_Float>();
        b->min_x = x0, b->min_y = y0, b->min_z = z0, b->max_x = x1, b->max_y = y1, b->max_z = z1;
        return b;
    }
    void add(double x0, double y0, double z0, double x1, double y1, double z1) {
        cover.addBox(*box(x0, y0, z0, x1, y1, z1));
    }
    // The scissors drawOver sets and the draws it makes.
    std::vector<std::string> drawn(int& draws) {
        auto target = platform::Image::createRenderTarget(320, 160);
        auto g = target->get_g4();
        gpu().calls.clear();
        draws = 0;
        cover.drawOver(g.get(), [&] { ++draws; });
        std::vector<std::string> out;
        for (const std::string& c : gpu().calls)
            if (c.rfind("scissor", 0) == 0) out.push_back(c);
        target->unload();
        return out;
    }
};

TEST_F(WaterCoverTest, BoxesInFrontCoverTheirTilesAsRectanglesThatNeverOverlap) {
    // Pixels 80..160 across and 40..80 down, a pixel more each side: tiles 2..5 by 1..2.
    add(-0.5, 0, 1, 0, 0.5, 1);
    EXPECT_EQ(cover.tileCount(), 8);
    int draws = 0;
    EXPECT_EQ(drawn(draws), (std::vector<std::string>{"scissor 64 32 128 64", "scissor 0 0 -1 -1"}));
    EXPECT_EQ(draws, 1);
    // A second box below and to the right makes an L: three rectangles, no tile twice.
    add(0.1, -0.9, 1, 0.8, -0.1, 1);
    EXPECT_EQ(drawn(draws), (std::vector<std::string>{"scissor 64 32 128 32", "scissor 64 64 256 32",
                                                      "scissor 160 96 160 64", "scissor 0 0 -1 -1"}));
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(cover.tileCount(), 8 + 5 * 3 - 1);  // tiles 5..9 by 2..4, one shared
}

TEST_F(WaterCoverTest, WhatNoRectangleBoundsCoversAllAndWhatIsOutOfViewNothing) {
    add(3, 3, 1, 4, 4, 1);  // off to the side
    int draws = 0;
    EXPECT_EQ(drawn(draws), (std::vector<std::string>{"scissor 0 0 -1 -1"}));
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(cover.tileCount(), 0);
    struct Case {
        const char* what;
        rt::Ref<Bounds3D_Float> box;
    };
    const Case all[] = {{"behind the camera", box(-1, -1, -1, 1, 1, 0.5)},
                        {"on the camera's plane", box(-1, -1, 0, 1, 1, 1)},
                        {"reaching infinity", box(-INFINITY, 0, 1, 0, 1, 1)},
                        {"not a number", box(NAN, 0, 1, 0, 1, 1)}};
    for (const Case& c : all) {
        cover.reset(320, 160, kDivideByZ);
        cover.addBox(*c.box);
        EXPECT_TRUE(cover.all()) << c.what;
        EXPECT_EQ(cover.tileCount(), 50) << c.what;
        EXPECT_TRUE(drawn(draws).empty()) << c.what;
        EXPECT_EQ(draws, 1) << c.what;
    }
    // A new matrix is told apart from the one the cover was made with.
    double moved[16];
    std::copy(kDivideByZ, kDivideByZ + 16, moved);
    EXPECT_TRUE(cover.madeWith(moved));
    moved[12] = 0.25;
    EXPECT_FALSE(cover.madeWith(moved));
}

// A mark read back keeps the tiles of its marked pixels alone, whatever the boxes covered;
// a mark of another size than the view's cannot tell, and covers it all.
TEST_F(WaterCoverTest, AMarkKeepsTheTilesOfItsMarkedPixels) {
    add(-0.5, 0, 1, 0, 0.5, 1);
    std::vector<uint16_t> mark(size_t(320 * 160), 0xFFFF);
    mark[size_t(1 * 320 + 33)] = 0x7FFF;    // tile 1 of row 0
    mark[size_t(100 * 320 + 319)] = 0;      // the last tile of row 3
    mark[size_t(159 * 320 + 0)] = 0xFFFE;   // the first of row 4, the last row
    cover.keepMarked(320, 160, mark);
    EXPECT_FALSE(cover.all());
    EXPECT_EQ(cover.tileCount(), 3);
    int draws = 0;
    EXPECT_EQ(drawn(draws), (std::vector<std::string>{"scissor 32 0 32 32", "scissor 288 96 32 32",
                                                      "scissor 0 128 32 32", "scissor 0 0 -1 -1"}));
    EXPECT_EQ(draws, 3);
    cover.keepMarked(320, 160, std::vector<uint16_t>(size_t(320 * 160), 0xFFFF));
    EXPECT_EQ(cover.tileCount(), 0);
    EXPECT_EQ(drawn(draws), (std::vector<std::string>{"scissor 0 0 -1 -1"}));
    EXPECT_EQ(draws, 0);
    cover.keepMarked(320, 160, std::vector<uint16_t>(10, 0));
    EXPECT_TRUE(cover.all());
}

}  // namespace
}  // namespace render::testing
