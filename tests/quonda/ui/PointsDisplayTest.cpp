/*
 * Drives a PointsDisplay through a shared Mutable value and reads the result back as a short
 * string. The fixture makes two displayables and the value, a test builds a row from them and puts
 * it on the stage, and pips() turns the row's children into text. The tests cover filling, the
 * pulsing preview, the tint below a minimum, following the value, and the limits on the row's
 * length.
 */
#include "WidgetFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/PointsDisplay.h"
#include "support/ScriptError.h"

namespace quonda::ui::test {
namespace {

using common::mutable_::Mutable;

class PointsDisplayTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        off = rt::Dynamic(rt::make<display::RectangleDisplayable>(0));
        on = rt::Dynamic(rt::make<display::RectangleDisplayable>(-1));
        value = rt::make<Mutable>();
    }
    void TearDown() override {
        PointFactory::DEFAULT() = nullptr;
        WidgetFixture::TearDown();
    }
    // Each pip as "1" (filled) or "0", then "~" when it pulses and "f" when tinted as fixed.
    std::string pips(const rt::Ref<PointsDisplay>& row) {
        std::string out;
        for (int32_t i = 0; i < row->numChildren(); ++i) {
            auto* pip = dynamic_cast<lerp::AnimatedObject*>(row->getChildAt(i).get());
            if (!out.empty()) out += ' ';
            // The state is told by object identity, so a pip counts as filled when it shows the
            // very object held in on.
            rt::RefObj* shown = pip->displayable.object();
            out += shown == on.as<rt::RefObj>() ? "1" : (shown == off.as<rt::RefObj>() ? "0" : "?");
            if (pip->hasTracks()) out += '~';
            if (pip->colorTransform->hue == -50 && pip->colorTransform->saturation == 50) out += 'f';
        }
        return out;
    }

    rt::Dynamic off, on;
    rt::Ref<Mutable> value;
};

TEST_F(PointsDisplayTest, FillsUpToTheValueAndPulsesThePreview) {
    struct Case {
        // With value 3 and add -2 the row keeps 3 - 2 = 1 steady pip, and the two about to be lost
        // pulse while still filled. The int32 extremes are there because value plus add would
        // overflow if summed in 32 bits.
        int32_t v, add;
        const char* shown;
    } cases[] = {
        {3, 0, "1 1 1 0 0"}, {3, 2, "1 1 1 1~ 1~"},    {3, -2, "1 1~ 1~ 0 0"},       {7, 0, "1 1 1 1 1"},
        {7, 1, "1 1 1 1 1"}, {0, 9, "1~ 1~ 1~ 1~ 1~"}, {2147483647, 5, "1 1 1 1 1"}, {-2147483647 - 1, -5, "0 0 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        value->set(rt::Dynamic(c.v));
        auto row = rt::make<PointsDisplay>(off, on, value, 5, 13);
        // The fifth pip stands at 4 * 13 = 52.
        EXPECT_DOUBLE_EQ(row->getChildAt(4)->get_x(), 52);
        app->root->addChild(row.get());
        row->setAdd(c.add);
        EXPECT_EQ(pips(row), c.shown);
        row->remove();
    }
    EXPECT_EQ(rt::make<PointsDisplay>(off, on, value, -3, 13)->numChildren(), 0);
}

TEST_F(PointsDisplayTest, TintsPipsBelowTheMinimumAndStopsPulsesWhenThePreviewEnds) {
    value->set(rt::Dynamic(4));
    auto min = rt::make<Mutable>();
    min->set(rt::Dynamic(2));
    auto row = rt::make<PointsDisplay>(off, on, value, 5, 13, 1, min);
    app->root->addChild(row.get());
    // The minimum of 2 tints the first two pips, and the preview of 1 passed to the constructor
    // pulses the pip after the value of 4.
    EXPECT_EQ(pips(row), "1f 1f 1 1 1~");
    row->setAdd(0);
    EXPECT_EQ(pips(row), "1f 1f 1 1 0");
    EXPECT_EQ(row->getChildAt(4)->colorTransform->hue, 0);
    min->set(rt::Dynamic());  // a minimum holding null marks nothing
    EXPECT_EQ(pips(row), "1 1 1 1 0");
    // It follows the value only while on a stage.
    value->set(rt::Dynamic(1));
    EXPECT_EQ(pips(row), "1 0 0 0 0");
    row->remove();
    value->set(rt::Dynamic(5));
    EXPECT_EQ(pips(row), "1 0 0 0 0");
    // Going back on the stage makes the row catch up with the 5 it missed while it was off.
    app->root->addChild(row.get());
    EXPECT_EQ(pips(row), "1 1 1 1 1");
}

// A pip count from a script is a node per pip: a row no screen could show is refused, not built.
TEST_F(PointsDisplayTest, ARowLongerThanAnyScreenIsRefused) {
    testsupport::expectScriptError([&] { rt::make<PointsDisplay>(off, on, value, 2147483647, 10.0, 0, nullptr); },
                                   "A row holds at most 4096 points");
    EXPECT_EQ(rt::make<PointsDisplay>(off, on, value, -5, 10.0, 0, nullptr)->numChildren(), 0);
}

}  // namespace
}  // namespace quonda::ui::test
