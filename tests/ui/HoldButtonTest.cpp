/*
 * Drives a button that runs a script on each frame while held, and a progress bar whose icon
 * blinks at low values. Time moves only when a test calls frame() or frames(), so an expected
 * count follows directly from the frames sent. The button's script and its click callback write to
 * one shared list, which checks their order as well as their number. The bar is driven through a
 * mutable amount that the fixture keeps, so a test can change the value after the bar is built.
 */
#include "InventoryFixture.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/ui/DefaultButtonFactory.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "script/TreeValues.h"
#include "ui/HoldButton.h"
#include "ui/IconProgressBar.h"

namespace ui::test {

// The built-in skin with a disabled look, which is what makes a button able to be disabled.
class DisablingSkin : public quonda::ui::DefaultButtonFactory {
public:
    using DefaultButtonFactory::DefaultButtonFactory;
    rt::Dynamic createDisabled(double w, double h) override {
        return rt::Dynamic(rt::make<quonda::display::RectangleDisplayable>(
            0x80000000, rt::make<quonda::display::Rectangle2D>(0, 0, w, h).get()));
    }
};

class HoldButtonTest : public InventoryTest {
protected:
    // Builds a button around a freshly parsed script and puts it on the root. A null skin means
    // the default one. Both callbacks capture the fixture, and each button gets new variables, so
    // vars refers to the one made last.
    rt::Ref<HoldButton> holdButton(const char* script, rt::Dynamic skin = rt::Dynamic()) {
        if (skin.isNull()) skin = quonda::data::ModHandler::getButtonUI(rt::String("default"));
        vars = quonda::eventscript::EventHandler::createVariables();
        vars->set(rt::String("log"), rt::makeFunction(
                                         [this](rt::Args a) {
                                             // Values are stored as text, so the number 1 is
                                             // logged as "1".
                                             log.push_back(rt::toText(rt::argOr(a, 0)).str());
                                             return rt::Dynamic();
                                         },
                                         1));
        const rt::Dynamic tree = script::TreeValues::expr(
            quonda::eventscript::EventHandler::parseString(rt::String(script), rt::String("test"), 1).get());
        auto b = rt::make<HoldButton>(0, 0, 100, 30, skin, nullptr, tree, vars, rt::Dynamic());
        b->onClickFunc = rt::makeFunction(
            [this](rt::Args) {
                log.push_back("click");
                return rt::Dynamic();
            },
            0);
        app->root->addChild(b.get());
        return b;
    }
    rt::Ref<rt::StringMap> vars;
    std::vector<std::string> log;
};

TEST_F(HoldButtonTest, HoldingRunsTheScriptEachFrameWithItsStepAndReleaseClicksOnce) {
    auto b = holdButton("log(frames)");
    frame();
    EXPECT_TRUE(log.empty());
    b->onPress(true);
    b->onPress(true);  // a second press keeps one hold
    frame(1);
    // The step reaches the script as frames. A step of 2 logs "2" and not the running total of 3,
    // and one log line per frame shows that the second press did not add a second hold.
    frame(2);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(b->onClick());  // a click does nothing by itself
    EXPECT_EQ(log.size(), 2u);
    b->onRelease(true);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "click"}));
    // The step is written into the same variables map the test passed in. It still reads 2 because
    // the frame after the release, whose step was 1, did not run the script.
    EXPECT_EQ(rt::toNumber(vars->get(rt::String("frames"))), 2);

    // Losing the hover ends the hold while still pressed; leaving the stage too.
    log.clear();
    b->onPress(true);
    frame();
    // Here the hold ends without a release, so the next frame adds neither another "1" nor a
    // "click".
    b->onHover(false, true);
    frame();
    EXPECT_EQ(log, std::vector<std::string>{"1"});
    b->onPress(true);
    b->remove();
    frame();
    EXPECT_EQ(log, std::vector<std::string>{"1"});
}

TEST_F(HoldButtonTest, ADisabledButtonHoldsButDoesNotClick) {
    const rt::Dynamic solid(rt::make<quonda::ui::SolidDrawableFactory>(0xff303030));
    auto b = holdButton("log('held')", rt::Dynamic(rt::make<DisablingSkin>(solid, solid, 30)));
    // Asserted first, because without the disabled look setEnabled(false) could not take effect
    // and the rest would prove nothing.
    ASSERT_TRUE(b->disabled);
    b->setEnabled(false);
    ASSERT_FALSE(b->isEnabled());
    b->onPress(true);
    frame();
    b->onRelease(true);
    // The script ran for the one held frame, while the release added no "click".
    EXPECT_EQ(log, std::vector<std::string>{"held"});
}

TEST_F(HoldButtonTest, AFailingScriptIsReportedOnceAndTheHoldGoesOn) {
    // The log call stands before the failing expression, so a run leaves its entry even though it
    // then fails.
    auto b = holdButton("log(frames); null.x");
    b->onPress(true);
    frames(3);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(b->firstFail);
    // Three failing runs give one trace: the first report clears firstFail, and later failures
    // stay silent while it is false. Setting it again lets exactly one more through.
    EXPECT_EQ(traces.size(), 1u);
    b->firstFail = true;
    frame();
    EXPECT_EQ(traces.size(), 2u);
}

class IconProgressBarTest : public InventoryTest {
protected:
    // The maximum is fixed at 100, so value reads as a percentage. The tile has to be registered
    // before Tile::get looks it up, and the bar is returned off the stage so that a test chooses
    // when it starts.
    rt::Ref<IconProgressBar> bar(int32_t value) {
        tile("heart", 16, 16);
        amount = rt::make<quonda::common::mutable_::Mutable>();
        amount->set(rt::Dynamic(value));
        auto b = rt::make<IconProgressBar>(quonda::tile::Tile::get(rt::String("heart")), 100, 20,
                                           quonda::data::ModHandler::getProgressUI(rt::String("default")), -1, amount,
                                           rt::make<quonda::common::mutable_::Static>(rt::Dynamic(100)), false);
        return b;
    }
    rt::Ref<quonda::common::mutable_::Mutable> amount;
};

TEST_F(IconProgressBarTest, TheIconStandsRightOfTheBarAndBlinksAtAQuarterOrLess) {
    auto b = bar(80);
    // The bar is 100 wide, which leaves a gap of 4 before the icon. The y of 2 is (20 - 16) / 2,
    // the centre for a 16-pixel icon on a bar 20 high.
    EXPECT_EQ(b->icon->get_x(), 104);
    EXPECT_EQ(b->icon->get_y(), 2);
    app->root->addChild(b.get());
    EXPECT_EQ(b->flashing, 0);

    amount->set(rt::Dynamic(25));
    // 25 of 100 is exactly a quarter, so the limit itself counts as low.
    EXPECT_EQ(b->flashing, 30);
    // The countdown goes from 30 to 1 here with the icon still opaque. The 30th frame switches the
    // alpha, and the same number of frames switches it back.
    frames(29);
    EXPECT_EQ(b->icon->get_alpha(), 1);
    frame();
    EXPECT_EQ(b->icon->get_alpha(), 0.25);
    frames(30);
    EXPECT_EQ(b->icon->get_alpha(), 1);
    frames(30);
    EXPECT_EQ(b->icon->get_alpha(), 0.25);

    // A lower value does not restart the countdown; above a quarter ends the blink at once.
    frames(10);
    amount->set(rt::Dynamic(10));
    // Ten frames took the countdown from 30 to 20, and the new low value leaves it there.
    EXPECT_EQ(b->flashing, 20);
    amount->set(rt::Dynamic(26));
    EXPECT_EQ(b->flashing, 0);
    frame();
    EXPECT_EQ(b->icon->get_alpha(), 1);

    // Off the stage nothing counts.
    amount->set(rt::Dynamic(5));
    b->remove();
    // 40 frames exceed the 30 of a countdown, so a bar that still counted would have faded its
    // icon by now.
    frames(40);
    EXPECT_EQ(b->icon->get_alpha(), 1);
}

TEST_F(IconProgressBarTest, AnEmptyBarStartsBlinkingWhenItReachesTheStage) {
    auto b = bar(0);
    app->root->addChild(b.get());
    // The amount was 0 from the start and never changed, so it is the arrival on the stage that
    // starts the countdown.
    EXPECT_EQ(b->flashing, 30);
    frame();
    EXPECT_EQ(b->flashing, 29);
}

}  // namespace ui::test
