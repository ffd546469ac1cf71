/*
 * Checks the loading bar against request counters that the tests set by hand. Advancing the
 * Preloader reads the counters and aims a tween at the bar's mask; advancing the mask then moves
 * the fill, so the two are stepped separately. A "loaded" event dispatched on the app takes a
 * shown preloader off the stage. The counters and the built-in skin are static, so the fixture
 * puts them back after each test.
 */
#include "WidgetFixture.h"
#include "quonda/common/Assets.h"
#include "quonda/data/ModHandler.h"
#include "quonda/event/Event.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "quonda/ui/Preloader.h"
#include "quonda/ui/ProgressBar.h"

namespace quonda::ui::test {

using data::ModHandler;

namespace {

using common::Assets;

class PreloaderTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The skin in place is kept so that TearDown can restore it; the logging skin stands in
        // for it during the test.
        savedSkin = ModHandler::unknown_progress;
        ModHandler::unknown_progress = rt::Dynamic(skin);
    }
    void TearDown() override {
        ModHandler::unknown_progress = savedSkin;
        ModHandler::requests = 0;
        Assets::requests = Assets::requests_complete = 0;
        WidgetFixture::TearDown();
    }
    void counts(int32_t done, int32_t expected, int32_t made) {
        Assets::requests_complete = done;
        ModHandler::requests = expected;
        Assets::requests = made;
    }
    // Where the fill's tween is heading, or -1 when none runs.
    static double heading(const rt::Ref<Preloader>& p) {
        // Tweens on the mask are looked up by keyframe class, so the scale tween is found through
        // the class value of ScaleKeyframe.
        auto kind = rt::registerClass<lerp::keyframe::ScaleKeyframe>()->classValue();
        auto to = p->progress->mask->getLerp(kind);
        return to ? dynamic_cast<lerp::keyframe::ScaleKeyframe*>(to.get())->scaleX : -1;
    }
    void loaded() {
        auto e = rt::make<event::Event>(rt::String("loaded"));
        app->dispatchEvent(e.get());
    }

    rt::Dynamic savedSkin;
};

TEST_F(PreloaderTest, ShowsAnEmptyRedBarOfTheBuiltInSkin) {
    auto p = rt::make<Preloader>();
    EXPECT_EQ(skin->calls, (std::vector<std::string>{"bg 500 x 30 ff0000", "fill 500 x 30 ff0000"}));
    EXPECT_EQ(p->getChildAt(0).get(), static_cast<display::DisplayObject*>(p->progress.get()));
    EXPECT_DOUBLE_EQ(p->progress->mask->get_scaleX(), 0);
}

TEST_F(PreloaderTest, TheFillEasesAfterFinishedOverTheLargerTotal) {
    struct Case {
        // The divisor is the larger of expected and made: 500 / max(1000, 600) = 0.5 and 900 /
        // max(1000, 1200) = 0.75. With both at zero the fraction is 0 instead of a division by
        // zero.
        int32_t done, expected, made;
        double fraction;
    } cases[] = {{0, 1000, 0, 0}, {500, 1000, 600, 0.5}, {900, 1000, 1200, 0.75}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        auto p = rt::make<Preloader>();
        app->root->addChild(p.get());
        counts(c.done, c.expected, c.made);
        p->advanceFrame(1);
        EXPECT_DOUBLE_EQ(heading(p), c.fraction);
        EXPECT_DOUBLE_EQ(p->progress->mask->get_scaleX(), 0);  // never a jump
        // Five frames are enough for the tween to arrive at its target.
        p->progress->mask->advanceFrame(5);
        EXPECT_DOUBLE_EQ(p->progress->mask->get_scaleX(), c.fraction);
        p->remove();
    }
    // Frame after frame it keeps heading for the present count.
    auto p = rt::make<Preloader>();
    app->root->addChild(p.get());
    counts(500, 1000, 0);
    p->advanceFrame(1);
    p->progress->mask->advanceFrame(2);  // the bar's own frames
    const double partway = p->progress->mask->get_scaleX();
    EXPECT_GT(partway, 0);
    EXPECT_LT(partway, 0.5);
    counts(1000, 1000, 1000);
    // The running tween is retargeted from 0.5 to 1, and the fill must not drop below where it had
    // got to.
    p->advanceFrame(1);
    EXPECT_DOUBLE_EQ(heading(p), 1);
    EXPECT_GE(p->progress->mask->get_scaleX(), partway);
}

TEST_F(PreloaderTest, LoadedTakesItOffTheScreenOnce) {
    auto p = rt::make<Preloader>();
    auto away = rt::make<Preloader>();  // never shown: never hears it
    auto holder = rt::make<display::DisplayObjectContainer>();
    holder->addChild(away.get());
    app->root->addChild(p.get());
    loaded();
    EXPECT_EQ(p->parent, nullptr);
    EXPECT_EQ(away->parent.get(), holder.get());
    app->root->addChild(p.get());
    p->remove();
    loaded();  // nothing left listening
    EXPECT_EQ(p->parent, nullptr);
}

}  // namespace
}  // namespace quonda::ui::test
