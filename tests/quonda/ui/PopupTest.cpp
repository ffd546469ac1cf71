/*
 * Steps popups one frame at a time and checks their opacity, position, parent and completion
 * callback. Building a Popup hands it to the region, which adds it to the app's root, so a new
 * popup is on the stage at once. The callback writes to the shared log that take() reads and
 * empties, which is how the tests tell a single completion from a repeated one.
 */
#include "WidgetFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/Popup.h"

namespace quonda::ui::test {
namespace {

using common::mutable_::Mutable;

// A region that puts popups straight on the stage.
class PopupRegion : public TestRegion {
public:
    rt::Ref<display::DisplayObjectContainer> root;
    void addDisplay(const rt::Dynamic& d, int32_t, bool) override { root->addChild(d.as<display::DisplayObject>()); }
};

class PopupTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        stage = rt::make<PopupRegion>();
        stage->root = app->root;
    }
    void TearDown() override {
        stage = nullptr;
        WidgetFixture::TearDown();
    }
    // Runs the popup frame by frame; logs "done" with whether it had left its parent then.
    rt::Ref<Popup> popup(double dy) {
        auto p = rt::make<Popup>(stage, 100, 200, dy, nullptr);
        // The callback captures a raw pointer so that it does not own the popup that holds it.
        Popup* raw = p.get();
        p->onComplete = rt::makeFunction(
            [this, raw](rt::Args) {
                calls.push_back(raw->parent ? "done on stage" : "done");
                return rt::Dynamic();
            },
            0);
        return p;
    }
    static void frames(const rt::Ref<Popup>& p, int n) {
        for (int i = 0; i < n; ++i) p->advanceFrame(1);
    }

    rt::Ref<PopupRegion> stage;
};

TEST_F(PopupTest, FadesInHoldsFadesOutAndLeavesAfterSixtyFrames) {
    auto p = popup(0);
    EXPECT_EQ(p->parent.get(), app->root.get());
    EXPECT_DOUBLE_EQ(p->get_alpha(), 0);
    frames(p, 20);
    EXPECT_DOUBLE_EQ(p->get_alpha(), 1);
    frames(p, 20);
    EXPECT_DOUBLE_EQ(p->get_alpha(), 1);
    EXPECT_TRUE(take().empty());
    frames(p, 19);
    // After 59 frames the popup is still faintly visible and attached; the sixtieth finishes both
    // the fade and the removal.
    EXPECT_GT(p->get_alpha(), 0);
    EXPECT_NE(p->parent, nullptr);
    frames(p, 1);
    EXPECT_DOUBLE_EQ(p->get_alpha(), 0);
    EXPECT_EQ(p->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"done"}));
    EXPECT_DOUBLE_EQ(p->get_x(), 100);
    EXPECT_DOUBLE_EQ(p->get_y(), 200);
}

TEST_F(PopupTest, DriftsByDyOverItsWholeLife) {
    auto p = popup(-40);
    frames(p, 30);
    EXPECT_LT(p->get_y(), 200);
    EXPECT_GT(p->get_y(), 160);
    frames(p, 30);
    // The drift ends at 200 - 40 = 160 on the same frame as the fade.
    EXPECT_DOUBLE_EQ(p->get_y(), 160);
    EXPECT_EQ(take(), (std::vector<std::string>{"done"}));
}

TEST_F(PopupTest, HidingDuringTheHoldFadesOutAtOnceAndCompletesOnce) {
    auto p = popup(0);
    frames(p, 30);
    // Hiding at frame 30 cuts the hold short, so the popup is gone at frame 50 instead of 60.
    p->hide();
    frames(p, 10);
    EXPECT_NEAR(p->get_alpha(), 0.5, 0.5);
    EXPECT_LT(p->get_alpha(), 1);
    frames(p, 10);
    EXPECT_EQ(p->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"done"}));
    // Gone from its container already: removing again does nothing, the callback still runs.
    p->_remove();
    EXPECT_EQ(take(), (std::vector<std::string>{"done"}));
    // Putting a completed popup back and running a full life's worth of frames must not report
    // completion a second time.
    app->root->addChild(p.get());
    frames(p, 60);
    EXPECT_TRUE(take().empty());
    p->remove();
}

}  // namespace
}  // namespace quonda::ui::test
