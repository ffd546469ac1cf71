/*
 * Drives windows through opening, sliding, resizing and closing, with a region of a chosen size
 * and frame events sent by hand. The fixture puts everything observable into one log, the
 * inherited calls: the application's open and close events, the window's opening hook and its
 * onClose callback. A test adds a window to the root, advances frames, then compares take() with
 * the expected order; take() also empties the log, so each comparison covers just the steps since
 * the previous one. The derived fixture adds a focusable element and checks how presses, keys and
 * scripts act on a window that owns a focus handler.
 */
#include <cmath>

#include "FocusFixture.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/Window.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::ui::test {
namespace {

// A region of a size the test chooses. Windows hold their region, and handlers listen to its
// controls: the collector must see that link to reclaim a window left open.
class SizedRegion : public TestRegion {
public:
    // Both are plain fields, so resize() can change the answer of the getters while windows
    // already hold the region.
    double w = 800, h = 600;
    double getWidth() override { return w; }
    double getHeight() override { return h; }
    void traverse(rt::Tracer& t) override {
        t(controls);
        TestRegion::traverse(t);
    }
    // Drops the same link that traverse() reports. A reference held here has to appear in both
    // overrides, and both go on to the base class for the references it keeps itself.
    void clearReferences() override {
        controls = nullptr;
        TestRegion::clearReferences();
    }
};

// A window that logs its opening hook.
class LoggedWindow : public Window {
public:
    // Not owned. window() points it at the fixture's calls, so the hook lands in the same sequence
    // as the events and the callbacks; while it is null the hook logs nothing.
    std::vector<std::string>* log = nullptr;
    using Window::Window;
    void onOpened() override {
        if (log) log->push_back("opened");
    }
};

// Holds the region and the touch adapter that the windows of one test share. Windows from window()
// take their size limits and their modal counter from sized, so two of them in one test influence
// each other's numbers.
class WindowTest : public FocusFixture {
protected:
    // The base runs first because the listeners below are attached to the app it provides.
    void SetUp() override {
        FocusFixture::SetUp();
        sized = rt::make<SizedRegion>();
        touch = rt::make<TouchAdapter>();
        // The lambda copies the pointer, not the text. That holds up after the loop because both
        // names are string literals, which live as long as the program.
        for (const char* type : {"open_window", "close_window"}) {
            app->addEventListener(rt::String(type), rt::makeFunction(
                                                        [this, type](rt::Args) {
                                                            calls.emplace_back(type);
                                                            return rt::Dynamic();
                                                        },
                                                        1));
        }
    }
    // Undoes SetUp in reverse, with the base last. The adapter is also reachable through a static
    // slot, which outlives the fixture; left filled, it would carry this test's adapter and its
    // listeners into the next test.
    void TearDown() override {
        touch = nullptr;
        TouchAdapter::instance() = nullptr;
        sized = nullptr;
        FocusFixture::TearDown();
    }

    // Builds a window of 200 x 100, centred horizontally, that reports to calls. In the 800 x 600
    // region its resting place is x = (800 - 200) * 0.5 = 300 and y = (600 - 100) * valign, so 0.3
    // rests at 150 and 0.5 at 250.
    rt::Ref<LoggedWindow> window(double valign, bool animate = true, bool modal = true, bool darken = false) {
        auto w = rt::make<LoggedWindow>(sized, rt::make<renderer::Point2D>(200, 100), nullptr, modal, darken, animate,
                                        0.5, valign);
        w->log = &calls;
        w->onClose = rt::makeFunction(
            [this](rt::Args) {
                calls.emplace_back("onClose");
                return rt::Dynamic();
            },
            0);
        return w;
    }
    // A slide takes ten of these events. Nine leave the window on its way, the tenth puts it in
    // place and runs what follows the slide, which is why the tests so often split ten into 9 and
    // 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    }
    // Returns whether a listener cancelled the event, which is how a window shows that it
    // swallowed the pointer.
    bool press(double x, double y) {
        auto e = pointer(TouchAdapter::DOWN, x, y);
        touch->dispatchEvent(e.get());
        return e->cancelled;
    }
    // The fields change before the event goes out, because a listener that asks the region for its
    // size during the event must get the new one.
    void resize(double w, double h) {
        sized->w = w;
        sized->h = h;
        auto e = rt::make<event::Event>(rt::String("resize"));
        app->dispatchEvent(e.get());
    }

    rt::Ref<SizedRegion> sized;
    rt::Ref<TouchAdapter> touch;
};

TEST_F(WindowTest, AModalWindowSlidesInAndOutAndLeavesTheCounterAsItFoundIt) {
    // Starts from 6 rather than 0, so that a window which reset the counter instead of lowering it
    // by its own share would be noticed.
    sized->controls->counter = 6;
    auto w = window(0.3);
    EXPECT_EQ(w->get_x(), 300);
    // The closed position is one window height above the region: y = -100. The slide then covers
    // the 250 units down to (600 - 100) * 0.3 = 150.
    EXPECT_EQ(w->get_y(), -100);
    app->root->addChild(w.get());
    // A modal window raises the counter by two as it is added, 6 to 8, and takes the raised value
    // as its priority.
    EXPECT_EQ(sized->controls->counter, 8);
    EXPECT_EQ(w->getPriority(), 8);
    frames(9);
    // Being added reports open_window at once; the opening hook waits for the tenth frame.
    EXPECT_EQ(take(), std::vector<std::string>{"open_window"});
    frames(1);
    EXPECT_EQ(w->get_y(), 150);
    EXPECT_EQ(take(), std::vector<std::string>{"opened"});

    w->close();
    w->close();  // a second close during the slide-out changes nothing
    frames(9);
    // After nine of ten frames the window is still a child and nothing has been reported, so
    // close_window and onClose belong to the actual departure and not to the call of close().
    EXPECT_EQ(w->parent, app->root);
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_EQ(w->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"close_window", "onClose"}));
    EXPECT_EQ(sized->controls->counter, 6);
    // The callback is dropped once it has run. Whoever opens the same window again has to set a
    // new one to hear of the next closing.
    EXPECT_TRUE(w->onClose.isNull());

    // Added again, it opens again.
    w->set_y(w->closePosY);
    app->root->addChild(w.get());
    // The second opening counts afresh from the restored 6, so the first round left no share
    // behind.
    EXPECT_EQ(sized->controls->counter, 8);
}

// The rest position is 500 * valign: 0.39 gives 195 and 0.4 gives 200. The side changes between
// those two, from one window height above (-100) to the lower edge of the region (600).
TEST_F(WindowTest, TheSlideStartsAboveForTopWindowsAndBelowFromTwoFifthsOn) {
    struct Case {
        double valign, startY, restY;
    } cases[] = {{0, -100, 0}, {0.39, -100, 195}, {0.4, 600, 200}, {1, 600, 500}};
    for (const Case& c : cases) {
        auto w = window(c.valign);
        EXPECT_EQ(w->get_y(), c.startY) << c.valign;
        EXPECT_EQ(w->closePosY, c.startY) << c.valign;
        app->root->addChild(w.get());
        frames(10);
        EXPECT_EQ(w->get_y(), c.restY) << c.valign;
        // Takes the window off at rest, without a slide, so the next case starts with no other
        // window from this loop on the root.
        w->remove();
    }
}

// With animate off, the constructor already sets y to 500 * 0.3 = 150. There is no closed
// position, which closePosY expresses as NaN; NaN equals nothing, itself included, so it has to be
// tested with isnan.
TEST_F(WindowTest, AWindowThatDoesNotSlideIsPlacedAndClosedAtOnce) {
    auto w = window(0.3, false);
    EXPECT_EQ(w->get_y(), 150);
    EXPECT_TRUE(std::isnan(w->closePosY));
    w->close();  // no parent: nothing
    EXPECT_TRUE(take().empty());
    app->root->addChild(w.get());
    // Twenty frames would be enough for a slide in and out. The final list has no "opened", so the
    // hook belongs to the end of a slide and a window placed at once does not run it.
    frames(20);
    w->close();
    EXPECT_EQ(w->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"open_window", "close_window", "onClose"}));
}

// Each modal window adds two, so a pair reaches 4. doClose() and remove() are different ways out,
// and both must give back the window's share, in whatever order the windows leave.
TEST_F(WindowTest, TwoModalWindowsRaiseTheCounterByFourAndAWindowWithoutRegionIsNotModal) {
    auto a = window(0.5), b = window(0.5);
    app->root->addChild(a.get());
    app->root->addChild(b.get());
    EXPECT_EQ(sized->controls->counter, 4);
    a->doClose();
    b->remove();
    EXPECT_EQ(sized->controls->counter, 0);

    // Built without arguments, a window has no region and so no controls whose counter it could
    // raise. It counts as not modal and gets no darkening layer.
    auto loose = rt::make<Window>();
    EXPECT_FALSE(loose->isModal);
    EXPECT_EQ(loose->controls, nullptr);
    EXPECT_EQ(loose->darken, nullptr);
    EXPECT_FALSE(loose->isAccessible());
    auto nonModal = window(0.5, true, false);
    app->root->addChild(nonModal.get());
    EXPECT_EQ(sized->controls->counter, 0);
}

// The mouse flag decides whether a window listens to the pointer at all. It is off by default and
// must be set before the window is added, as it is for w below.
TEST_F(WindowTest, OnlyAPointerWindowSwallowsThePointerAndAClosingOneSwallowsItAboveEverything) {
    auto pad = window(0.5);
    EXPECT_FALSE(pad->mouse);
    app->root->addChild(pad.get());
    EXPECT_FALSE(press(10, 10));
    pad->remove();

    auto w = window(0.5);
    w->mouse = true;
    app->root->addChild(w.get());
    frames(10);
    std::vector<int> heard;
    // Two listeners on either side of 100 show where the window cuts in: whichever priority it
    // uses, those above it still hear the press and those below do not.
    for (int p : {50, 150}) {
        touch->addEventListener(rt::String(TouchAdapter::DOWN),
                                rt::makeFunction(
                                    [&heard, p](rt::Args) {
                                        heard.push_back(p);
                                        return rt::Dynamic();
                                    },
                                    1),
                                p);
    }
    EXPECT_TRUE(press(10, 10));
    // An open window cancels the press after both have heard it, so its own listener runs below
    // 50. Higher priorities come first, hence 150 before 50.
    EXPECT_EQ(heard, (std::vector<int>{150, 50}));
    heard.clear();
    w->close();
    EXPECT_TRUE(press(10, 10));
    EXPECT_EQ(heard, std::vector<int>{150}) << "the closing window swallows at 100";
    frames(10);
    heard.clear();
    EXPECT_FALSE(press(10, 10));
    // Once the slide-out is over the window has stopped listening, and the press reaches both
    // again without being cancelled.
    EXPECT_EQ(heard, (std::vector<int>{150, 50}));
}

// Halfway through the slide x follows the new region at once, (1000 - 200) * 0.5 = 400, while y
// keeps sliding and needs just the five remaining frames to reach (800 - 100) * 0.5 = 350. The
// slide is not restarted, so "opened" appears once. At rest both coordinates are set directly:
// (600 - 200) * 0.5 = 200 and (400 - 100) * 0.5 = 150.
TEST_F(WindowTest, AResizeRetargetsTheSlideAndRealignsAWindowAtRest) {
    auto w = window(0.5);
    app->root->addChild(w.get());
    frames(5);
    resize(1000, 800);
    EXPECT_EQ(w->get_x(), 400);
    frames(5);
    EXPECT_EQ(w->get_y(), 350);
    EXPECT_EQ(take(), (std::vector<std::string>{"open_window", "opened"}));
    resize(600, 400);
    EXPECT_EQ(w->get_x(), 200);
    EXPECT_EQ(w->get_y(), 150);

    auto corner = rt::make<Window>(sized, rt::make<renderer::Point2D>(200, 100), nullptr, true, false, false, 0, 0);
    // Moved off 0 on purpose: aligning with factor 0 would give (900 - 200) * 0 = 0, so a
    // surviving 7 shows that a horizontal alignment of 0 leaves x to its owner.
    corner->set_x(7);
    app->root->addChild(corner.get());
    resize(900, 900);
    EXPECT_EQ(corner->get_x(), 7);
    EXPECT_EQ(corner->get_y(), 0);

    // Without a region there is nothing to align to: the window stays where it was put.
    auto loose =
        rt::make<Window>(nullptr, rt::make<renderer::Point2D>(200, 100), nullptr, false, false, false, 0.5, 0.5);
    loose->set_x(30);
    loose->set_y(40);
    app->root->addChild(loose.get());
    resize(500, 500);
    EXPECT_EQ(loose->get_x(), 30);
    EXPECT_EQ(loose->get_y(), 40);
    loose->remove();
    EXPECT_EQ(loose->parent, nullptr);
}

// The layer is a sibling of the window, not its child. With one object already on the root it must
// land at index 1 and push the window to 2, or it would cover the window or miss what lies below.
TEST_F(WindowTest, TheDarkeningLayerLiesUnderTheWindowFadesWithItAndCoversAResizedRegion) {
    auto below = rt::make<display::DisplayObjectContainer>();
    app->root->addChild(below.get());
    auto w = window(0.5, true, true, true);
    ASSERT_NE(w->darken, nullptr);
    app->root->addChild(w.get());
    EXPECT_EQ(app->root->getChildIndex(w->darken.get()), 1);
    EXPECT_EQ(app->root->getChildIndex(w.get()), 2);
    EXPECT_EQ(w->darken->get_alpha(), 0);
    frames(10);
    EXPECT_EQ(w->darken->get_alpha(), 1);
    resize(1600, 300);
    // The layer is stretched rather than redrawn, relative to the 800 x 600 it began with: 1600 /
    // 800 = 2 and 300 / 600 = 0.5.
    EXPECT_EQ(w->darken->get_scaleX(), 2);
    EXPECT_EQ(w->darken->get_scaleY(), 0.5);
    w->close();
    frames(5);
    // The fade runs in step with the slide, so five of ten frames leave half of the alpha. The
    // layer goes with the window, and the root keeps just the object that was there before.
    EXPECT_EQ(w->darken->get_alpha(), 0.5);
    frames(5);
    EXPECT_EQ(w->darken->parent, nullptr);
    EXPECT_EQ(app->root->numChildren(), 1);
}

// A window that is off the stage has nothing to wait for and runs the callback inside the call. On
// the stage it runs between close_window and onClose. The second departure leaves runs at 2, so a
// waiting callback is used up by the first.
TEST_F(WindowTest, WaitForCloseRunsOnceAfterTheWindowHasLeft) {
    auto w = window(0.5);
    int runs = 0;
    const rt::Dynamic count = rt::makeFunction(
        [&](rt::Args) {
            ++runs;
            calls.emplace_back("waited");
            return rt::Dynamic();
        },
        0);
    w->waitForClose(count);
    EXPECT_EQ(runs, 1) << "not on a stage: at once";
    app->root->addChild(w.get());
    // Discards the "waited" of the immediate run and the open_window of the adding.
    take();
    w->waitForClose(count);
    w->doClose();
    EXPECT_EQ(take(), (std::vector<std::string>{"close_window", "waited", "onClose"}));
    app->root->addChild(w.get());
    w->remove();
    EXPECT_EQ(runs, 2);
}

TEST_F(WindowTest, FinishMoveAndAnEarlyCloseEndTheSlideWithTheRightCallback) {
    auto w = window(0.3);
    app->root->addChild(w.get());
    frames(3);
    // Jumps from the third frame to the end of the slide and runs the follow-up there and then:
    // the opening hook on the way in, the departure on the way out.
    w->finishMove();
    EXPECT_EQ(w->get_y(), 150);
    EXPECT_EQ(take(), (std::vector<std::string>{"open_window", "opened"}));
    w->close();
    frames(2);
    w->finishMove();
    EXPECT_EQ(w->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"close_window", "onClose"}));

    // Closed while sliding in: it turns back and never reports itself opened.
    auto v = window(0.3);
    app->root->addChild(v.get());
    frames(4);
    v->close();
    frames(10);
    EXPECT_EQ(v->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"open_window", "close_window", "onClose"}));
}

// Arguments count by position: region, size, an empty third one, then modal. Those left out take
// their defaults, which centre the window at x = (800 - 100) * 0.5 = 350 and start it at 600, so
// it slides in from below.
TEST_F(WindowTest, ScriptsBuildWindowsByPositionAndReachTheirMembersByName) {
    std::vector<rt::Dynamic> args{rt::Dynamic(sized), rt::Dynamic(rt::make<renderer::Point2D>(100, 50)), rt::Dynamic(),
                                  rt::Dynamic(false)};
    const rt::Dynamic w = rt::createInstance(rt::registerClass<Window>()->classValue(), rt::Args(args));
    EXPECT_FALSE(rt::toBool(rt::readMember(w, "isModal", true)));
    EXPECT_EQ(rt::toNumber(rt::readMember(w, "x", true)), 350);
    EXPECT_EQ(rt::toNumber(rt::readMember(w, "closePosY", true)), 600);
    for (const char* name : {"onOpened", "getPriority", "waitForClose", "finishMove", "modal", "doClose", "close"})
        EXPECT_FALSE(rt::readMember(w, name, true).isNull()) << name;
}

// Adds windows that own a focus handler with one logging element. Alignment is left to the
// defaults, which centre the window.
class ClickableWindowTest : public WindowTest {
protected:
    // A window of 200 x 100 at (300, 250) in the 800 x 600 region, one element at (10, 10).
    rt::Ref<ClickableWindow> clickable(bool darken, bool animate = true) {
        auto w =
            rt::make<ClickableWindow>(sized, rt::make<renderer::Point2D>(200, 100), nullptr, true, darken, animate);
        // Without this flag the window would ignore the pointer, and the presses below would reach
        // nothing.
        w->mouse = true;
        auto item = rt::make<Probe>(&calls, "item", 40, 20);
        item->set_x(10);
        item->set_y(10);
        w->addClickable(item);
        w->onClose = rt::makeFunction(
            [this](rt::Args) {
                calls.emplace_back("onClose");
                return rt::Dynamic();
            },
            0);
        return w;
    }
};

// A press counts as cancel once it misses the window by more than a margin. On the axis that
// starts at 0, -31.99 still belongs to the window and -50 does not. During the slide-in such a
// press must not cancel anything.
TEST_F(ClickableWindowTest, APressFarOutsideADarkenedWindowClosesItOnceItHasArrived) {
    logHooks();
    auto w = clickable(true);
    app->root->addChild(w.get());
    // The handler takes its priority from the raised modal counter, 0 + 2.
    EXPECT_EQ(w->clickables->priority, 2);
    press(300 - 50, 250 - 50);
    EXPECT_EQ(w->parent, app->root) << "no cancel during the slide-in";
    frames(10);
    take();
    // Stage to root and back is not exact in binary: the margins are probed just inside.
    struct Case {
        double x, y;
    } inside[] = {{-20, -10}, {231.99, 131.99}, {-31.99, -31.99}, {100, 50}};
    for (const Case& c : inside) {
        press(300 + c.x, 250 + c.y);
        // A window that had taken the press as cancel would be sliding out by now, so this fails
        // for the exact case at fault.
        EXPECT_FALSE(w->isSliding()) << c.x << "," << c.y;
    }
    take();
    press(300 - 50, 250 - 50);
    EXPECT_EQ(take(), std::vector<std::string>{"hook cancel"});
    EXPECT_TRUE(w->isSliding());
    // The handler is locked for the slide-out: the player's keys do nothing.
    EXPECT_TRUE(sized->controls->send("tap", "select"));
    EXPECT_TRUE(sized->controls->send("tap", "right"));
    EXPECT_TRUE(take().empty());
    frames(10);
    EXPECT_EQ(w->parent, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"close_window", "onClose"}));
    EXPECT_EQ(sized->controls->counter, 0);
}

// The cancel hook and the closing are separate. Without darkening, a press far outside takes the
// hover from the element and calls the hook, and neither it nor the cancel key closes the window.
TEST_F(ClickableWindowTest, AWindowWithoutDarkeningHearsCancelButStaysOpen) {
    logHooks();
    auto w = clickable(false, false);
    app->root->addChild(w.get());
    take();
    press(10, 10);
    EXPECT_EQ(take(), (std::vector<std::string>{"item hover 0 p", "hook cancel"}));
    sized->controls->send("release", "cancel");
    EXPECT_EQ(w->parent, app->root);
}

// canSelect() depends on the window's state before the element: false off the stage and during the
// slide, true at rest. Null is refused even then.
TEST_F(ClickableWindowTest, NothingIsSelectableWhileSlidingOrOffTheStage) {
    auto w = clickable(true);
    auto* item = w->clickables->clickables->list->items[0].as<Clickable>();
    EXPECT_FALSE(w->canSelect(item)) << "off the stage";
    app->root->addChild(w.get());
    EXPECT_FALSE(w->canSelect(item)) << "sliding in";
    frames(10);
    EXPECT_TRUE(w->canSelect(item));
    EXPECT_FALSE(w->canSelect(nullptr));
    take();
    sized->controls->send("press", "select");
    sized->controls->send("release", "select");
    EXPECT_EQ(take(), (std::vector<std::string>{"item press", "item release", "item click"}));
}

// addClickable() does two things, making the element a child to be drawn and listing it with the
// handler for the keys. swapClickables() undoes the first and replaces the handler, but hands the
// old one back untouched, still active at priority 2, so the caller has to deal with it.
TEST_F(ClickableWindowTest, AddedElementsAreDrawnAndReachableAndSwappingLeavesTheOldHandlerAlone) {
    auto w = clickable(false, false);
    auto second = rt::make<Probe>(&calls, "second", 40, 20);
    second->set_x(100);
    second->set_y(10);
    w->addClickable(second);
    EXPECT_EQ(second->parent, w);
    app->root->addChild(w.get());
    take();
    sized->controls->send("tap", "right");
    EXPECT_EQ(take(), (std::vector<std::string>{"item hover 0", "second hover 1"}));

    auto old = w->clickables;
    auto returned = w->swapClickables(sized);
    EXPECT_EQ(returned, old);
    EXPECT_EQ(old->priority, 2) << "still active";
    EXPECT_EQ(second->parent, nullptr);
    EXPECT_EQ(w->numChildren(), 0);
    EXPECT_EQ(w->clickables->clickables->list->length(), 0);
    EXPECT_NE(w->clickables, old);
}

// What a script may spoil on an open window: emptied controls leave it nothing to lower
// as it leaves, and it still lets go of the pointer and its player's actions; its focus
// handler cannot be emptied at all, since leaving is the only way the handler lets go.
TEST_F(ClickableWindowTest, AWindowWhoseControlsAScriptEmptiedStillLetsGoAsItLeaves) {
    auto w = clickable(false, false);
    app->root->addChild(w.get());
    // Makes sure the pointer listener was there at all; otherwise its absence after remove() would
    // mean nothing.
    ASSERT_TRUE(press(10, 10));
    rt::writeMember(rt::Dynamic(w), "controls", rt::Dynamic(), true);
    // Leaving lowers the modal counter through controls, which is null now. The window must skip
    // that step and still reach the rest of its clean-up.
    EXPECT_NO_THROW(w->remove());
    EXPECT_FALSE(press(10, 10)) << "the pointer listeners went";
    EXPECT_FALSE(sized->controls->send("tap", "right")) << "so did the handler's";
    EXPECT_EQ(ClickableHandler::active()->length(), 0);

    // Null and a value of the wrong type are refused alike, with the same message.
    for (const rt::Dynamic& spoiled : {rt::Dynamic(), rt::Dynamic(rt::String("x"))}) {
        try {
            rt::writeMember(rt::Dynamic(w), "clickables", spoiled, true);
            ADD_FAILURE() << "written";
        } catch (const rt::ScriptException& e) {
            EXPECT_EQ(rt::toText(e.value()).str(), "ClickableWindow.clickables cannot be null");
        }
    }
    // The refused writes left the old handler in place.
    EXPECT_TRUE(w->clickables);
}

}  // namespace
}  // namespace quonda::ui::test
