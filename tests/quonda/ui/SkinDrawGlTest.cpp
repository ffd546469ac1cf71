// Skins drawn on the real driver through the real tile builder and read back: a nine-slice
// picture stretched around its content, one stretched and repeated over a larger size, and a
// knob stretched between its caps.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RootDrawGlFixture.h"
#include "platform/Image.h"
#include "platform/System.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/tile/Register.h"
#include "quonda/ui/KnobDrawableFactory.h"
#include "quonda/ui/Register.h"
#include "quonda/ui/StretchDrawableFactory.h"
#include "runtime/Register.h"

namespace quonda::ui {
namespace {

using test::expectColour;
using test::kBlack;
using test::paint;

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

rt::Ref<display::Rectangle2D> box(double x, double y, double w, double h) {
    return rt::make<display::Rectangle2D>(x, y, w, h);
}

class SkinDrawGlTest : public test::RootDrawGlFixture {
protected:
    static void SetUpTestSuite() {
        rt::registerRuntimeClasses();
        display::test::registerDrawingClasses();
        common::registerClasses();
        common::mutable_::registerClasses();
        tile::registerClasses();
        ui::registerClasses();
    }
    void SetUp() override { start(240, 90); }
    void show(const rt::Dynamic& drawable, double x, double y) {
        auto node = rt::make<display::DisplayObject>(drawable.as<display::Displayable>());
        node->set_x(x);
        node->set_y(y);
        app->root->addChild(node.get());
    }
};

TEST_F(SkinDrawGlTest, ANineSliceFramesItsContentAndAKnobStretchesBetweenItsCaps) {
    // A 6 x 6 picture of 2 x 2 cells: red corners, green top and bottom edges, blue left and
    // right edges, a yellow centre; the content is the centre cell.
    auto nine = paint(6, 6, [](int x, int y) {
        const bool midX = x / 2 == 1, midY = y / 2 == 1;
        if (midX && midY) return kYellow;
        if (midX) return kGreen;
        if (midY) return kBlue;
        return kRed;
    });
    auto frame = rt::make<StretchDrawableFactory>(rt::Dynamic(nine), box(0, 0, 6, 6).get(), box(2, 2, 2, 2).get(),
                                                  box(2, 2, 2, 2).get());
    // Content 20 x 10 at (10, 10): the picture spans (8, 8) to (32, 22).
    show(frame->create(20, 10), 10, 10);

    // A 4 x 10 knob: red caps of 2, green stretch rows of 2, a blue middle of 2.
    auto knobImage = paint(4, 10, [](int, int y) {
        if (y < 2 || y >= 8) return kRed;
        return (y >= 4 && y < 6) ? kBlue : kGreen;
    });
    auto knob = rt::make<KnobDrawableFactory>(rt::Dynamic(knobImage), box(0, 0, 4, 10).get(), 2, 4, 6, 8);
    // 30 high at (100, 10): caps 2, stretch rows 12 each, the middle at 24 to 26 of the knob.
    show(knob->create(4, 30), 100, 10);

    drawAndCheck({
        {8, 8, kRed},    {9, 21, kRed},     {31, 8, kRed},     {31, 21, kRed},    {20, 9, kGreen},  {20, 21, kGreen},
        {8, 15, kBlue},  {31, 15, kBlue},   {20, 15, kYellow}, {11, 11, kYellow}, {7, 15, kBlack},  {32, 15, kBlack},
        {20, 7, kBlack}, {20, 22, kBlack},  {101, 10, kRed},   {101, 17, kGreen}, {101, 24, kBlue}, {101, 30, kGreen},
        {101, 39, kRed}, {101, 40, kBlack}, {104, 20, kBlack},
    });
}

// A 32 x 32 sheet with an 8-pixel border, one colour per cell, and a 2 x 2 white mark in the
// centre cell's corner that shows where each copy of the centre begins. Drawn at 100 x 50,
// stretched and with the centre repeated, every pixel is checked against where the layout
// puts it; pixels within a fraction of a pixel of a seam are left out.
TEST_F(SkinDrawGlTest, ANineSliceStretchesOrRepeatsItsCentreCellByCell) {
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    constexpr int kSheet = 32, kBorder = 8, kMid = kSheet - 2 * kBorder, kMark = 2;
    constexpr int kW = 100, kH = 50;
    const uint32_t cellColour[3][3] = {{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu},
                                       {0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu},
                                       {0xFF808000u, 0xFF008080u, 0xFF800080u}};
    auto cellOf = [](int p) { return p < kBorder ? 0 : p < kSheet - kBorder ? 1 : 2; };
    auto sheet = paint(kSheet, kSheet, [&](int x, int y) {
        if (x >= kBorder && x < kBorder + kMark && y >= kBorder && y < kBorder + kMark) return kWhite;
        return cellColour[cellOf(y)][cellOf(x)];
    });
    auto nineSlice = [&](int32_t repeat) {
        return rt::make<StretchDrawableFactory>(rt::Dynamic(sheet), box(0, 0, kSheet, kSheet).get(),
                                                box(0, 0, kSheet, kSheet).get(),
                                                box(kBorder, kBorder, kMid, kMid).get(), repeat);
    };
    const int left[2] = {10, 120}, top = 20;
    show(nineSlice(0)->create(kW, kH), left[0], top);
    show(nineSlice(StretchDrawableFactory::CENTER)->create(kW, kH), left[1], top);
    ASSERT_EQ(platform::System::run(1), 1);

    // Along one axis: the cell of a picture pixel's centre and where it falls in that cell's
    // sheet pixels (stretched over the middle, or counted from the start of its copy); false
    // when the centre lies within a third of a pixel of a seam or of the mark's edge.
    struct Axis {
        int cell;
        double inCell;
    };
    auto along = [&](int p, int length, bool repeated, Axis& out) {
        const double c = p + 0.5, middle = length - 2 * kBorder;
        std::vector<double> edges = {double(kBorder), double(length - kBorder)};
        if (repeated) {
            for (double start = kBorder; start < length - kBorder; start += kMid) edges.push_back(start + kMark);
        } else {
            edges.push_back(kBorder + kMark * middle / kMid);
        }
        for (double e : edges)
            if (std::abs(c - e) < 1.0 / 3) return false;
        if (c < kBorder)
            out = {0, c};
        else if (c >= length - kBorder)
            out = {2, c - (length - kBorder)};
        else
            out = {1, repeated ? std::fmod(c - kBorder, kMid) : (c - kBorder) * kMid / middle};
        return true;
    };
    int checked = 0;
    for (int r = 0; r < 2; ++r)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                Axis ax, ay;
                if (!along(x, kW, r == 1, ax) || !along(y, kH, r == 1, ay)) continue;
                const bool mark = ax.cell == 1 && ay.cell == 1 && ax.inCell < kMark && ay.inCell < kMark;
                expectColour(pixels.argbAt(left[r] + x, top + y), mark ? kWhite : cellColour[ay.cell][ax.cell],
                             left[r] + x, top + y);
                ++checked;
            }
    EXPECT_GT(checked, kW * kH);  // most of both pictures
    // Around the pictures nothing is drawn.
    for (int r = 0; r < 2; ++r) {
        expectColour(pixels.argbAt(left[r] - 1, top + 10), kBlack, left[r] - 1, top + 10);
        expectColour(pixels.argbAt(left[r] + kW, top + 10), kBlack, left[r] + kW, top + 10);
        expectColour(pixels.argbAt(left[r] + 10, top + kH), kBlack, left[r] + 10, top + kH);
    }
}

}  // namespace
}  // namespace quonda::ui
