/*
 * Exercises a screen that keeps its displays in numbered layers and can close the windows among
 * them, and a list window sized from its cells. open() puts a clickable window into layer 2,
 * frames() moves slides on by sending enterFrame to the app, and the close callbacks write to the
 * calls log. Closing either ends within the call or needs further frames, so the tests check the
 * log both before and after sending them.
 */
#include <algorithm>

#include "FocusFixture.h"
#include "LayeredApp.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/ContainerSprite.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/ListWindow.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "runtime/Builtin.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui::test {

using app::Application;

namespace {

class ContainerSpriteTest : public FocusFixture {
protected:
    // The base class sets up first; its app is then replaced by a LayeredApp, which becomes the
    // current instance before the screen is built and put on its root.
    void SetUp() override {
        FocusFixture::SetUp();
        rt::registerClass<LayeredApp>();
        app = rt::make<LayeredApp>();
        Application::setInstance(app);
        screen = rt::make<ContainerSprite>(region->controls, 800, 600);
        app->root->addChild(screen.get());
    }
    // The screen is let go before the base class takes down what it was built on.
    void TearDown() override {
        screen = nullptr;
        FocusFixture::TearDown();
    }
    rt::Dynamic logged(const std::string& what) {
        return rt::makeFunction(
            [this, what](rt::Args) {
                calls.push_back(what);
                return rt::Dynamic();
            },
            0);
    }
    // A clickable window in the window layer.
    rt::Ref<ClickableWindow> open(const std::string& name, bool darken) {
        // The darken flag matters to closing: windows opened with it accept a cancel and slide
        // away, while the one that refuses in the warning test is opened without it.
        auto w = rt::make<ClickableWindow>(screen, rt::make<renderer::Point2D>(200, 100), nullptr, true, darken);
        w->onClose = logged(name + " closed");
        screen->addDisplay(rt::Dynamic(w), 2);
        return w;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
    display::DisplayObjectContainer* layer(int32_t n) {
        // The screen keeps the layer alive, so the raw pointer is good just as long as the layer
        // stays on it. A child that is not a container gives null.
        return dynamic_cast<display::DisplayObjectContainer*>(screen->getChildAt(n).get());
    }

    rt::Ref<ContainerSprite> screen;
};

TEST_F(ContainerSpriteTest, LayersAreMadeOnDemandAndAHigherOneDrawsOver) {
    auto a = rt::make<display::DisplayObjectContainer>(), b = rt::make<display::DisplayObjectContainer>();
    auto c = rt::make<display::DisplayObjectContainer>();
    screen->addDisplay(rt::Dynamic(a), 2);
    screen->addDisplay(rt::Dynamic(b), 0);
    // Asking for layer 2 first made 0 and 1 as well, so a layer's number is also its child index.
    // The later use of layer 0 added none.
    EXPECT_EQ(screen->numChildren(), 3);
    EXPECT_EQ(b->parent.get(), layer(0));
    EXPECT_EQ(a->parent.get(), layer(2));
    // The third argument puts the display beneath what the layer already holds: c takes index 0
    // and a moves to 1.
    screen->addDisplay(rt::Dynamic(c), 2, true);
    EXPECT_EQ(layer(2)->getChildAt(0), c);
    EXPECT_EQ(layer(2)->getChildAt(1), a);

    EXPECT_THROW(screen->addDisplay(rt::Dynamic(c), -1), rt::ScriptException);
    // Taking layer 1 off shifts layer 2 down to index 1, and inserting a plain object there moves
    // it back to 2. Index 1 then holds something that cannot take children.
    layer(1)->remove();
    screen->addChildAt(rt::make<display::DisplayObject>().get(), 1);
    EXPECT_THROW(screen->addDisplay(rt::Dynamic(c), 1), rt::ScriptException) << "not a layer";
}

TEST_F(ContainerSpriteTest, RootBoundsFollowThePlacementAndScale) {
    screen->set_x(10);
    screen->set_y(20);
    // This replaces the 800 x 600 given to the constructor. getRootBounds() writes into the
    // rectangle it is handed, so r can be used again after the scaling, when 300 x 200 becomes 600
    // x 400.
    screen->setSize(300, 200);
    auto r = rt::make<display::Rectangle2D>();
    screen->getRootBounds(r.get());
    EXPECT_EQ(rt::toNumber(r->x), 10);
    EXPECT_EQ(rt::toNumber(r->y), 20);
    EXPECT_EQ(rt::toNumber(r->width), 300);
    EXPECT_EQ(rt::toNumber(r->height), 200);
    screen->set_scaleX(2);
    screen->set_scaleY(2);
    screen->getRootBounds(r.get());
    EXPECT_EQ(rt::toNumber(r->width), 600);
    EXPECT_EQ(rt::toNumber(r->height), 400);
}

TEST_F(ContainerSpriteTest, ClosingWithNothingOpenCallsBackAtOnce) {
    screen->closeWindows(logged("done"));
    EXPECT_EQ(take(), std::vector<std::string>{"done"}) << "no window layer";
    screen->addDisplay(rt::Dynamic(rt::make<display::DisplayObjectContainer>()), 2);
    screen->closeWindows(logged("done"));
    EXPECT_EQ(take(), std::vector<std::string>{"done"}) << "no clickable window in it";
}

TEST_F(ContainerSpriteTest, TheCallbackRunsOnceWhenTheLastWindowHasClosed) {
    open("lower", true);
    open("upper", true);
    // Lets the opening slides run out before the windows are asked to close.
    frames(10);
    screen->closeWindows(logged("done"));
    EXPECT_TRUE(take().empty());
    frames(10);
    EXPECT_EQ(layer(2)->numChildren(), 0);
    std::vector<std::string> got = take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], "done");
    // The order in which the two windows close is left open, so just their entries are sorted,
    // while done must already be last. The ASSERT above protects the index and this range, which
    // need three entries.
    std::sort(got.begin(), got.begin() + 2);
    EXPECT_EQ(got, (std::vector<std::string>{"lower closed", "upper closed", "done"}));
}

TEST_F(ContainerSpriteTest, AWindowThatRefusesToCloseIsTakenOffWithAWarning) {
    std::vector<std::string> traces;
    // The sink holds traces by reference, so it must be taken out again before the vector goes. An
    // ASSERT placed before that point could return early and leave it installed.
    common::TraceOutput::set(rt::makeFunction([&traces](rt::Args a) {
        traces.push_back(rt::toText(rt::argOr(a, 0)).str());
        return rt::Dynamic();
    }));
    auto lower = open("lower", true);
    auto upper = open("upper", false);
    frames(10);
    screen->closeWindows(logged("done"));
    EXPECT_EQ(upper->parent, nullptr) << "refused cancel, closed at once";
    // The callback has not run yet: lower accepted the cancel, is still on its way out, and done
    // waits for it.
    EXPECT_EQ(take(), std::vector<std::string>{"upper closed"});
    frames(10);
    common::TraceOutput::set(rt::Dynamic());
    EXPECT_EQ(lower->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"lower closed", "done"}));
    ASSERT_EQ(traces.size(), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this is a
    // starts-with test.
    EXPECT_EQ(traces[0].rfind("WARNING: ", 0), 0u);
    EXPECT_NE(traces[0].find("ClickableWindow"), std::string::npos) << traces[0];
}

TEST_F(ContainerSpriteTest, ClosingAtOnceTakesEveryWindowOffWithinTheCall) {
    open("lower", false);
    auto plain = rt::make<ClickableWindow>(screen, nullptr, nullptr, false, false, false);
    screen->addDisplay(rt::Dynamic(plain), 2);
    open("upper", true);
    screen->closeWindows(logged("done"), true);
    EXPECT_EQ(layer(2)->numChildren(), 0);
    // No frame is sent in this test. The log runs from the top window down; plain is gone too, but
    // it has no onClose and so leaves no entry.
    EXPECT_EQ(take(), (std::vector<std::string>{"upper closed", "lower closed", "done"}));
}

TEST_F(ContainerSpriteTest, WithoutImmediateAWindowHoldingNoPriorityStaysOpen) {
    auto plain = rt::make<ClickableWindow>(screen, nullptr, nullptr, false, false, false);
    screen->addDisplay(rt::Dynamic(plain), 2);
    // The same kind of window as plain in the test before, but without the immediate flag it is
    // passed over. Nothing is left to wait for, so the callback runs within the call.
    screen->closeWindows(logged("done"));
    EXPECT_EQ(plain->parent.get(), layer(2));
    EXPECT_EQ(take(), std::vector<std::string>{"done"});
}

// Cells of 50 x 30; items are numbers.
class CellRenderer : public rt::RefObj, public ListItemRenderer {
public:
    rt::Dynamic create(const rt::Dynamic&, double x, double y) override {
        // This size has to agree with getWidth() and getHeight() below, because the window is laid
        // out from those.
        auto c = rt::make<Clickable>(nullptr, 50, 30);
        c->set_x(x);
        c->set_y(y);
        return rt::Dynamic(c);
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 50; }
    double getHeight(const rt::Dynamic&) override { return 30; }
};

TEST_F(ContainerSpriteTest, AListWindowIsSizedFromItsCellsAndItsItemsJoinTheFocus) {
    auto cells = rt::make<CellRenderer>();
    auto w = rt::make<ListWindow>(screen, rt::Dynamic(rt::make<SolidDrawableFactory>(0x123456)),
                                  display::InterfaceRef<ListItemRenderer>(cells.get()), 2, 3, true, false, false);
    // Two rows of three cells with 4 px on each side: 3 * 50 + 8 = 158 wide and 2 * 30 + 8 = 68
    // high.
    EXPECT_EQ(w->size->x, 158);
    EXPECT_EQ(w->size->y, 68);
    EXPECT_EQ(w->getWidth(), 158);
    EXPECT_EQ(w->getHeight(), 68);
    EXPECT_TRUE(w->isModal);
    EXPECT_EQ(w->sprite->parent, w);
    for (int i = 0; i < 4; ++i) w->addItem(rt::Dynamic(i), nullptr);
    // A row holds three cells, so index 3 opens the second row: x is the border of 4 and y is 4 +
    // 30 = 34.
    auto* fourth = w->sprite->getChildAt(3).get();
    EXPECT_EQ(fourth->get_x(), 4);
    EXPECT_EQ(fourth->get_y(), 34);
    EXPECT_EQ(w->clickables->clickables->list->length(), 4);
    auto bounds = w->displayable->getBounds();
    EXPECT_EQ(rt::toNumber(bounds->width), 158);
}

}  // namespace
}  // namespace quonda::ui::test
