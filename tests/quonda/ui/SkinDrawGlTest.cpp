// Skins drawn on the real driver through the real tile builder and read back: a nine-slice
// picture stretched around its content, and a knob stretched between its caps.

#include <gtest/gtest.h>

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
    void SetUp() override { start(160, 90); }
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

}  // namespace
}  // namespace quonda::ui
