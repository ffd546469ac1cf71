/*
 * Steps the darkening screen transition frame by frame and reads its progress from the color
 * transform of the application's root. A fade darkens the root, runs its callback at black, may
 * hold, then brightens and removes itself from its parent. Cancelling, a failing callback and
 * replaced content must still end with one call and full brightness. The fixture registers the
 * transition classes before a fade is made.
 */
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "quonda/adv/DarkenFade.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/transition/Register.h"

namespace advtest {
namespace {

using quonda::adv::DarkenFade;

class DarkenFadeTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        quonda::transition::registerClasses();
    }
    // A root without a color transform is unchanged, which counts as full brightness. The red
    // channel stands for the darkness, 1 being normal and 0 black.
    double darkness() const { return app->root->colorTransform ? app->root->colorTransform->red : 1.0; }
    double alpha() const { return app->root->colorTransform ? app->root->colorTransform->alpha : 1.0; }
    rt::Dynamic counter() {
        return rt::makeFunction([this](rt::Args) {
            ++calls;
            return rt::Dynamic();
        });
    }
    int calls = 0;
};

TEST_F(DarkenFadeTest, ScreenChangeDarkensCallsAtBlackThenBrightensAndLeaves) {
    // The 30 is the length of each half, not of the whole: 30 frames to black and 30 back. After
    // 15 frames the red factor is 1 - 15/30 = 0.5.
    rt::Ref<DarkenFade> fade = DarkenFade::screen(counter(), 30);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->parent.get(), app->root.get());
    EXPECT_EQ(fade->getPriority(), 100);
    for (int i = 0; i < 15; ++i) frame(1);
    EXPECT_NEAR(darkness(), 0.5, 1e-9);
    EXPECT_EQ(alpha(), 1);
    // This makes 29 frames, one short of black, so the callback must still be waiting. The next
    // frame is the 30th and makes the call.
    for (int i = 0; i < 14; ++i) frame(1);
    EXPECT_EQ(calls, 0);
    frame(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(darkness(), 0);
    // No hold: the next frame already brightens.
    frame(1);
    EXPECT_GT(darkness(), 0);
    // With the frame before it, this is 29 frames of brightening, so the fade is still attached.
    // The 30th detaches it.
    for (int i = 0; i < 28; ++i) frame(1);
    EXPECT_TRUE(fade->parent);
    frame(1);
    EXPECT_FALSE(fade->parent);
    EXPECT_EQ(darkness(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(DarkenFadeTest, HoldKeepsTheScreenBlackBeforeBrightening) {
    // The three numbers are the frames for darkening, holding and brightening. Black is reached at
    // frame 10, frames 11 to 15 hold it, and frame 16 is the first to brighten.
    auto fade =
        rt::make<DarkenFade>(rt::Ref<quonda::ui::Container>(region), counter(), app->root, 10.0, 5.0, 10.0, true);
    for (int i = 0; i < 10; ++i) frame(1);
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 5; ++i) frame(1);
    EXPECT_EQ(darkness(), 0);
    frame(1);
    EXPECT_GT(darkness(), 0);
}

TEST_F(DarkenFadeTest, NewContentUnderTheFadeShowsDarkAndBrightens) {
    auto before = rt::make<quonda::display::DisplayObjectContainer>();
    app->root->addChild(before.get());
    auto after = rt::make<quonda::display::DisplayObjectContainer>();
    rt::Ref<DarkenFade> fade = DarkenFade::screen(rt::makeFunction([&](rt::Args) {
                                                      app->root->removeChild(before.get());
                                                      // Index 0 puts the new content beneath the fade,
                                                      // which is itself a child of the root.
                                                      app->root->addChildAt(after.get(), 0);
                                                      return rt::Dynamic();
                                                  }),
                                                  4);
    for (int i = 0; i < 4; ++i) frame(1);
    EXPECT_EQ(after->parent.get(), app->root.get());
    EXPECT_EQ(darkness(), 0) << "the container is dark, whatever it now holds";
    for (int i = 0; i < 4; ++i) frame(1);
    EXPECT_EQ(darkness(), 1);
    EXPECT_FALSE(fade->parent);
}

TEST_F(DarkenFadeTest, CuttingShortRunsTheCallbackOnceAndRestoresAtOnce) {
    struct Case {
        const char* name;
        int framesBefore;
        int callsAfter;
    };
    // With 30 frames each way, frame 10 lies before the callback and frame 40 is ten frames after
    // it. Cutting short must make the missing call in the first case and must not repeat it in the
    // second.
    const Case cases[] = {{"while darkening", 10, 1}, {"while brightening", 40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        rt::Ref<DarkenFade> fade = DarkenFade::screen(counter(), 30);
        for (int i = 0; i < c.framesBefore; ++i) frame(1);
        EXPECT_LT(darkness(), 1);
        fade->onEmptySelect();
        EXPECT_EQ(calls, c.callsAfter);
        EXPECT_FALSE(fade->parent);
        EXPECT_EQ(darkness(), 1);
        // One more frame would expose a fade that is still listening after it was removed.
        frame(1);
        EXPECT_EQ(calls, c.callsAfter);
    }
}

TEST_F(DarkenFadeTest, UncancellableFadeRunsItsCourse) {
    auto fade =
        rt::make<DarkenFade>(rt::Ref<quonda::ui::Container>(region), counter(), app->root, 10.0, 0.0, 10.0, false);
    frame(1);
    fade->onEmptySelect();
    fade->onCancel();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fade->parent);
    // Together with the first frame this makes 20, the whole length of 10 + 0 + 10, so the refused
    // cancels neither shortened nor delayed the fade.
    for (int i = 0; i < 19; ++i) frame(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fade->parent);
}

TEST_F(DarkenFadeTest, FadeNeitherMovesThePriorityCounterNorListensBelowIt) {
    const int32_t before = region->controls->counter;
    auto fade =
        rt::make<DarkenFade>(rt::Ref<quonda::ui::Container>(region), counter(), app->root, 10.0, 0.0, 10.0, true);
    EXPECT_EQ(region->controls->counter, before);
    // The cancel action of the region's controls cuts it short.
    EXPECT_TRUE(region->controls->send("tap", "cancel"));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fade->parent);
    EXPECT_EQ(region->controls->counter, before);
}

TEST_F(DarkenFadeTest, AFailingChangeIsReportedAndTheScreenStillComesBack) {
    const rt::Dynamic failing = rt::makeFunction([this](rt::Args) -> rt::Dynamic {
        ++calls;
        rt::throwError("no title");
    });
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case& c : {Case{"at black", false}, Case{"cut short", true}}) {
        SCOPED_TRACE(c.name);
        calls = 0;
        traces.clear();
        rt::Ref<DarkenFade> fade = DarkenFade::screen(failing, 30);
        ASSERT_TRUE(fade);
        if (c.cancel) {
            frame(1);
            fade->onEmptySelect();
        }
        // Twice the 60 frames of a full fade, so a failing callback that was tried again on later
        // frames would show in the counts.
        for (int i = 0; i < 120; ++i) frame(1);
        EXPECT_EQ(calls, 1);
        int reports = 0;
        for (const std::string& t : traces) reports += t.find("no title") != std::string::npos;
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(darkness(), 1);
        EXPECT_FALSE(fade->parent);
    }
}

}  // namespace
}  // namespace advtest
