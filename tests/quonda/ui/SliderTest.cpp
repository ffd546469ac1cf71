/*
 * Drives a Slider through pointer events, direct setter calls and single frames, and checks the
 * value, the knob's position and the change events that follow. A press on the knob starts a drag,
 * while a press on the track moves the knob in pages as frames pass. Both are sent through the
 * TouchAdapter made in SetUp, and the result shows in the slider and in the log that take()
 * empties. Most expected values rest on one number: the knob can travel the track's length less
 * its own, 200 - 10 = 190 pixels.
 */
#include <cmath>

#include "WidgetFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/ui/Slider.h"
#include "quonda/ui/SliderKnob.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"

namespace quonda::ui::test {
namespace {

class SliderTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        touch = rt::make<TouchAdapter>();
        track = rt::Dynamic(rt::make<scroll::DefaultScrollUI>());  // thickness 6, knob 10
    }
    // The static instance would outlive the test, so it is cleared along with the fixture's own
    // reference, before the base class takes the stage down.
    void TearDown() override {
        touch = nullptr;
        TouchAdapter::instance() = nullptr;
        WidgetFixture::TearDown();
    }
    // A 200-pixel slider at (100, 50) on the stage, taking the pointer, that logs its changes.
    rt::Ref<Slider> slider(double value = 0, double width = 200) {
        auto s = rt::make<Slider>(region, width, value, track);
        // Added after construction, so setting the initial value cannot appear in the log.
        s->addEventListener(rt::String(Slider::VALUE_CHANGED), rt::makeFunction(
                                                                   [this](rt::Args) {
                                                                       calls.emplace_back("changed");
                                                                       return rt::Dynamic();
                                                                   },
                                                                   1));
        // The test region has no keyboard scheme, which leaves the knob deaf to the pointer; the
        // last test shows that starting state.
        s->knob->mouse = true;
        s->set_x(100);
        s->set_y(50);
        app->root->addChild(s.get());
        return s;
    }
    // True when a listener took the event, false when it was left for others.
    bool send(const char* type, double x, double y) {
        auto e = pointer(type, x, y);
        touch->dispatchEvent(e.get());
        return e->cancelled;
    }
    // Calls the knob's frame handler directly, so a test chooses the amount of time and no other
    // frame listener runs.
    static void frame(const rt::Ref<Slider>& s, double amount) {
        auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), amount);
        s->knob->checkRepeat(e.get());
    }

    rt::Ref<TouchAdapter> touch;
    rt::Dynamic track;
};

TEST_F(SliderTest, TheValueIsClampedAndPlacesTheKnobOnAWholePixel) {
    struct Case {
        double given, value, knob;
    } cases[] = {{1.5, 1, 190}, {-0.2, 0, 0}, {0.5, 0.5, 95}, {0.333, 0.333, 63}, {std::nan(""), 0, 0}};
    // The knob is rounded but the value is not: 0.333 * 190 is 63.27, which puts the knob at 63
    // while the value stays 0.333. NaN counts as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        auto s = rt::make<Slider>(region, 200, c.given, track);
        EXPECT_DOUBLE_EQ(s->getValue(), c.value);
        EXPECT_DOUBLE_EQ(s->knob->get_x(), c.knob);
    }
    auto s = slider(0.5);
    s->setValue(0.5);
    EXPECT_TRUE(take().empty());
    // The first position gives 95 / 190 = 0.5, the value already held; the other two lie beyond
    // the ends and are clamped.
    for (auto [x, value] : {std::pair{95.0, 0.5}, {-3.0, 0.0}, {500.0, 1.0}}) {
        s->setKnobPos(x);
        EXPECT_DOUBLE_EQ(s->getValue(), value);
    }
    EXPECT_EQ(take(), (std::vector<std::string>{"changed", "changed"}));  // 0.5 again changed nothing

    // A track no longer than the knob has one place.
    auto stub = rt::make<Slider>(region, 5, 0.7, track);
    stub->setKnobPos(3);
    EXPECT_DOUBLE_EQ(stub->getValue(), 0);
    EXPECT_DOUBLE_EQ(stub->knob->get_x(), 0);
}

TEST_F(SliderTest, DraggingTheKnobSetsTheValueAndHoldsTheRegionsActions) {
    auto s = slider();
    take();
    // The slider begins at x = 100, so 90 misses it and 105 lands 5 pixels into the knob.
    EXPECT_FALSE(send(TouchAdapter::DOWN, 90, 52));  // outside: not taken
    EXPECT_TRUE(send(TouchAdapter::DOWN, 105, 52));
    // While the knob is held the region's select action is cancelled; after the release the same
    // call returns false.
    EXPECT_TRUE(region->controls->send("tap", "select"));
    EXPECT_TRUE(send(TouchAdapter::MOVE, 135, 60));
    // The pointer went from 105 to 135, so the knob moves 30 pixels and keeps its grip point.
    // Repeating the move is still taken but logs no second change.
    EXPECT_DOUBLE_EQ(s->getValue(), 30.0 / 190);
    EXPECT_DOUBLE_EQ(s->knob->get_x(), 30);
    EXPECT_TRUE(send(TouchAdapter::MOVE, 135, 60));
    EXPECT_EQ(take(), (std::vector<std::string>{"changed"}));
    EXPECT_TRUE(send(TouchAdapter::UP, 135, 60));
    EXPECT_FALSE(region->controls->send("tap", "select"));
    EXPECT_FALSE(send(TouchAdapter::UP, 135, 60));  // no press to end
}

TEST_F(SliderTest, APressEndsOnAnyReleaseAndWhenTheSliderLeaves) {
    auto s = slider();
    ASSERT_TRUE(send(TouchAdapter::DOWN, 105, 52));
    s->knob->set_visible(false);
    EXPECT_FALSE(send(TouchAdapter::UP, 105, 52)) << "a hidden knob leaves the release to others";
    // The press must end even though the event was not taken, or the knob would go on swallowing
    // actions.
    EXPECT_EQ(s->knob->pressed, nullptr);
    EXPECT_FALSE(region->controls->send("tap", "select"));

    s->knob->set_visible(true);
    ASSERT_TRUE(send(TouchAdapter::DOWN, 105, 52));
    // No release is sent this time; leaving the stage has to end the press by itself.
    app->root->removeChild(s.get());
    EXPECT_EQ(s->knob->pressed, nullptr);
    EXPECT_FALSE(region->controls->send("tap", "select"));
}

TEST_F(SliderTest, PressingTheTrackPagesTowardsThePointer) {
    auto s = slider();
    // This is 150 pixels into the track, well past the knob, which covers the first 10.
    EXPECT_TRUE(send(TouchAdapter::DOWN, 250, 53));
    std::vector<double> steps;
    frame(s, 1);
    steps.push_back(s->knob->get_x());
    for (int i = 0; i < 19; ++i) frame(s, 1);
    steps.push_back(s->knob->get_x());
    frame(s, 1);
    steps.push_back(s->knob->get_x());
    for (int i = 0; i < 40; ++i) frame(s, 1);
    steps.push_back(s->knob->get_x());
    // One page of 20 on the first frame, a pause until the 21st, then faster pages. The knob stops
    // at 145, where its middle lies under the pointer: 150 - 10 / 2.
    EXPECT_EQ(steps, (std::vector<double>{20, 20, 40, 145}));
    EXPECT_DOUBLE_EQ(s->getValue(), 145.0 / 190);
    send(TouchAdapter::UP, 250, 53);
    // Enough time for another page, had the release not ended the paging.
    frame(s, 10);
    EXPECT_DOUBLE_EQ(s->knob->get_x(), 145);
}

TEST_F(SliderTest, AKnobOfAPadPlayerIgnoresThePointer) {
    // Built without the helper, which would switch the pointer on.
    auto s = rt::make<Slider>(region, 200, 0, track);
    EXPECT_FALSE(s->knob->mouse);  // no keyboard scheme here
    app->root->addChild(s.get());
    EXPECT_FALSE(send(TouchAdapter::DOWN, 5, 3));
    EXPECT_EQ(s->knob->pressed, nullptr);
}

}  // namespace
}  // namespace quonda::ui::test
