/*
 * Runs the transitions, from the plain modal to the fade, on a layered application whose clocks
 * the tests turn by hand. frames() dispatches clock events on the application, the region's
 * controls deliver skip actions, and callbacks made by logged() record what ran and in what order.
 * The controls' counter is the shared state to watch: opening a modal step usually raises it by 2
 * and closing it restores the old value, and a step made while it is 0 behaves differently from
 * one made above an open window.
 */
#include "FocusFixture.h"
#include "LayeredApp.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "quonda/transition/Block.h"
#include "quonda/transition/FadeOut.h"
#include "quonda/transition/InvisibleTransition.h"
#include "quonda/transition/LerpModal.h"
#include "quonda/transition/Register.h"
#include "quonda/transition/Transition.h"
#include "quonda/transition/Wait.h"
#include "quonda/ui/ContainerSprite.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui::test {

using app::Application;

namespace {

using transition::Block;
using transition::FadeOut;
using transition::InvisibleTransition;
using transition::LerpModal;
using transition::Transition;
using transition::Wait;

class TransitionTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        transition::registerClasses();
        rt::registerClass<LayeredApp>();
        app = rt::make<LayeredApp>();
        // The instance is replaced before anything is added, because transitions find their layer
        // through the current application.
        Application::setInstance(app);
        touch = rt::make<TouchAdapter>();
        screen = rt::make<ContainerSprite>(region->controls, 800, 600);
        app->root->addChild(screen.get());
    }
    void TearDown() override {
        touch = nullptr;
        TouchAdapter::instance() = nullptr;
        screen = nullptr;
        FocusFixture::TearDown();
    }
    // The returned function keeps the bare pointer, so the text must outlive it; the tests pass
    // string literals.
    rt::Dynamic logged(const char* what) {
        return rt::makeFunction(
            [this, what](rt::Args) {
                calls.emplace_back(what);
                return rt::Dynamic();
            },
            0);
    }
    // No real time passes: each event carries the amount to advance. "enterFrame" is the frame
    // clock and "update" is game time, so 14 updates of amount 2 advance game time by 28.
    void frames(int n, const char* type = "enterFrame", double amount = 1.0) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String(type), amount);
            app->dispatchEvent(e.get());
        }
    }
    display::DisplayObjectContainer* layer(int32_t n) {
        return dynamic_cast<display::DisplayObjectContainer*>(screen->getChildAt(n).get());
    }
    // The result tells whether a listener cancelled the press, which is how a blocking step shows
    // that it swallowed it.
    bool press(double x, double y) {
        auto e = pointer(TouchAdapter::DOWN, x, y);
        touch->dispatchEvent(e.get());
        return e->cancelled;
    }
    // Frames its horizontal tween has run.
    static double elapsed(lerp::LerpSprite& s) {
        return s.getFrame(rt::registerClass<lerp::keyframe::XKeyframe>()->classValue());
    }

    rt::Ref<ContainerSprite> screen;
    rt::Ref<TouchAdapter> touch;
};

TEST_F(TransitionTest, APlainTransitionCoversTheRegionAndAnySkipClosesIt) {
    for (const char* action : {"select", "cancel", "pause"}) {
        auto t = rt::make<Transition>(screen);
        t->onClose = logged("closed");
        EXPECT_EQ(t->size->x, 800);
        EXPECT_EQ(t->size->y, 600);
        EXPECT_EQ(t->parent, nullptr) << "not shown until added";
        t->add();
        ASSERT_EQ(t->parent.get(), layer(3));
        EXPECT_EQ(region->controls->counter, 2);
        EXPECT_TRUE(region->controls->send("tap", action)) << action;
        EXPECT_EQ(t->parent, nullptr) << action;
        EXPECT_EQ(take(), std::vector<std::string>{"closed"}) << action;
        // Back at 0, so the next action starts from the same state.
        EXPECT_EQ(region->controls->counter, 0);
    }
}

TEST_F(TransitionTest, ABlockHoldsEverythingUntilItsOwnerClearsIt) {
    auto b = rt::make<Block>(screen);
    b->onClose = logged("closed");
    ASSERT_NE(b->stage, nullptr);
    // The flag takes effect when the block arrives on the stage. The block put itself there when
    // made, so its screen has to be taken off and added again.
    b->mouse = true;
    app->root->removeChild(screen.get());
    app->root->addChild(screen.get());  // on stage again, now hearing the pointer
    for (const char* action : {"select", "cancel", "pause"}) EXPECT_TRUE(region->controls->send("tap", action));
    EXPECT_TRUE(press(5, 5));
    EXPECT_NE(b->stage, nullptr);
    EXPECT_TRUE(take().empty());
    b->clear();
    EXPECT_EQ(take(), std::vector<std::string>{"closed"});
    b->clear();  // off the stage: nothing
    EXPECT_TRUE(take().empty());
}

TEST_F(TransitionTest, AnInvisibleStepMadeWithNoWindowOpenKeepsTheCounterAtZeroAndRunsOnGameTime) {
    auto t = rt::make<InvisibleTransition>(screen);
    EXPECT_EQ(t->_st_priority, 0);
    EXPECT_FALSE(t->isStatic());
    t->add();
    EXPECT_EQ(region->controls->counter, 0);
    EXPECT_EQ(t->clickables->priority, 0);
    t->clear();
    EXPECT_EQ(region->controls->counter, 0);

    // Stands in for windows already open. A step made now is static and takes level 6, two above
    // the current 4, where the one made at 0 left the counter alone.
    region->controls->counter = 4;
    auto over = rt::make<InvisibleTransition>(screen);
    EXPECT_TRUE(over->isStatic());
    over->add();
    EXPECT_EQ(region->controls->counter, 6);
    EXPECT_EQ(over->clickables->priority, 6);
    over->remove();
    EXPECT_EQ(region->controls->counter, 4);
}

TEST_F(TransitionTest, AWaitEndsWhenTheFramesAddUpAndCarriesItsSpritesAlong) {
    auto w = rt::make<Wait>(screen, 30, logged("done"));
    EXPECT_FALSE(w->visible);
    // 14 updates of 2 make 28 of the 30 needed. The 28 sent on the frame clock do not count, so
    // one more update ends the wait.
    frames(14, "update", 2);
    EXPECT_NE(w->stage, nullptr);
    frames(14, "enterFrame", 2);
    EXPECT_NE(w->stage, nullptr) << "made with no window open: counts game time only";
    frames(1, "update", 2);
    EXPECT_EQ(w->stage, nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"done"});

    // A length of 0 means no time limit: updates do not end it, and a skip still runs the
    // function.
    auto never = rt::make<Wait>(screen, 0, logged("skipped"));
    frames(100, "update");
    EXPECT_NE(never->stage, nullptr);
    region->controls->send("tap", "select");
    EXPECT_EQ(take(), std::vector<std::string>{"skipped"});

    // The sprite runs on the frame clock; on game time only the wait moves it.
    auto sprite = rt::make<lerp::LerpSprite>();
    app->root->addChild(sprite.get());
    sprite->lerp(rt::make<lerp::keyframe::XKeyframe>(100), 10);
    auto carrying = rt::make<Wait>(screen, 5, rt::Dynamic(), rt::makeArray({rt::Dynamic(sprite)}));
    frames(3, "update");
    EXPECT_EQ(elapsed(*sprite), 3);
    // The list is read again on each update. This is the fourth of five, so the wait is still
    // running when it meets an element that is not a sprite.
    carrying->sprites = rt::makeArray({rt::Dynamic(7)});
    EXPECT_THROW(frames(1, "update"), rt::ScriptException);
}

TEST_F(TransitionTest, ALerpModalFollowsItsSpriteAndEndsOnce) {
    auto sprite = rt::make<lerp::LerpSprite>();
    // Off the frame clock, the sprite would not move on "enterFrame" by itself, so any progress
    // below comes from the modal.
    sprite->static_ = false;
    sprite->lerp(rt::make<lerp::keyframe::XKeyframe>(100), 10);
    auto m = rt::make<LerpModal>(screen, sprite, logged("ended"));
    EXPECT_EQ(region->controls->counter, 0);
    EXPECT_EQ(m->clickables->priority, -1) << "nothing until the sprite arrives";
    app->root->addChild(sprite.get());
    EXPECT_GE(m->clickables->priority, 0);
    frames(9);
    EXPECT_EQ(elapsed(*sprite), 9) << "a game-time sprite moved on the frame clock by its modal";
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_EQ(sprite->get_x(), 100);
    EXPECT_EQ(take(), std::vector<std::string>{"ended"});
    EXPECT_EQ(m->clickables->priority, -1);
    // The modal has already ended, so neither losing its sprite nor further frames may run the
    // function again.
    sprite->remove();
    frames(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(TransitionTest, SelectingFinishesTheSpriteWhileCancelPassesThrough) {
    region->controls->counter = 2;
    auto sprite = rt::make<lerp::LerpSprite>();
    app->root->addChild(sprite.get());
    sprite->lerp(rt::make<lerp::keyframe::XKeyframe>(100), 50);
    auto m = rt::make<LerpModal>(screen, sprite, logged("ended"));
    // With the sprite already on stage, the modal takes its level as soon as it is made, going
    // from 2 to 4.
    EXPECT_EQ(region->controls->counter, 4);
    EXPECT_FALSE(region->controls->send("tap", "cancel"));
    EXPECT_TRUE(take().empty());
    region->controls->send("tap", "select");
    // No frame has run of the 50, so reaching 100 is the work of the skip alone.
    EXPECT_EQ(sprite->get_x(), 100);
    EXPECT_EQ(take(), std::vector<std::string>{"ended"});
    EXPECT_EQ(region->controls->counter, 2);
    m->kill(nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(TransitionTest, AGameTimeSpriteWaitsWhileAWindowIsOpenAboveItsModal) {
    auto sprite = rt::make<lerp::LerpSprite>();
    sprite->static_ = false;
    region->controls->counter = 2;
    app->root->addChild(sprite.get());
    sprite->lerp(rt::make<lerp::keyframe::XKeyframe>(100), 10);
    auto m = rt::make<LerpModal>(screen, sprite, logged("ended"));
    frames(2);
    EXPECT_EQ(elapsed(*sprite), 2);
    // The counter now stands above the modal's own level, which holds the sprite at 2 frames until
    // it drops back.
    region->controls->counter += 2;  // a window opens above
    frames(2);
    EXPECT_EQ(elapsed(*sprite), 2);
    region->controls->counter -= 2;
    frames(1);
    EXPECT_EQ(elapsed(*sprite), 3);
}

class FadeTest : public TransitionTest {
protected:
    // The length applies to each half: 20 frames to cover the screen, then 20 more to fade away.
    // The fade puts itself on the stage when made.
    rt::Ref<FadeOut> fade(int32_t color = 0, double frames = 20) {
        return rt::make<FadeOut>(screen, logged("covered"), frames, color);
    }
    static int32_t colorOf(FadeOut& f) {
        return dynamic_cast<display::RectangleDisplayable*>(f.displayable.get())->color;
    }
};

TEST_F(FadeTest, TheOverlayIsAlwaysOpaqueAndKeepsTheRegionSizeOfItsMaking) {
    // The top byte of the given colour is replaced by FF, so 0x80112233 is drawn as 0xFF112233 and
    // a plain 0 as opaque black.
    struct Case {
        int32_t given;
        uint32_t drawn;
    } cases[] = {{0, 0xFF000000u}, {0x336699, 0xFF336699u}, {static_cast<int32_t>(0x80112233u), 0xFF112233u}};
    for (const Case& c : cases) {
        auto f = fade(c.given);
        EXPECT_EQ(static_cast<uint32_t>(colorOf(*f)), c.drawn);
        f->doClose();
    }
    auto f = fade();
    screen->setSize(1000, 1000);
    auto b = f->displayable->getBounds();
    EXPECT_EQ(rt::toNumber(b->width), 800);
    EXPECT_EQ(rt::toNumber(b->height), 600);
}

TEST_F(FadeTest, ItCoversCallsTheFunctionAndFadesAwayOnTheFrameClock) {
    region->controls->counter = 6;
    auto f = fade();
    f->onClose = logged("closed");
    // The fade sits at a fixed priority of 100 and leaves the counter at 6, unlike the modals that
    // raise it.
    EXPECT_EQ(f->clickables->priority, 100);
    EXPECT_EQ(region->controls->counter, 6);
    frames(19);
    EXPECT_TRUE(take().empty());
    frames(1);
    EXPECT_EQ(f->get_alpha(), 1);
    EXPECT_EQ(take(), std::vector<std::string>{"covered"});
    frames(19);
    EXPECT_NE(f->stage, nullptr);
    frames(1);
    EXPECT_EQ(f->stage, nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"closed"});
    EXPECT_EQ(region->controls->counter, 6);
}

TEST_F(FadeTest, ASkipRunsTheFunctionOnlyIfTheScreenWasNotYetCovered) {
    auto early = fade();
    frames(5);
    region->controls->send("tap", "select");
    EXPECT_EQ(early->stage, nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"covered"});

    auto late = fade();
    // 20 frames cover the screen and 5 go into fading away, so the function has already run. Its
    // entry is dropped by take() before the skip.
    frames(25);
    take();
    region->controls->send("tap", "cancel");
    EXPECT_EQ(late->stage, nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(FadeTest, AFunctionThatTakesTheFadeOffPutsItBackToFadeAway) {
    rt::Ref<FadeOut> f;
    // The function captures f by reference because f is still null while the fade is being made; a
    // copy would stay null when the function runs on the fourth frame.
    f = rt::make<FadeOut>(screen,
                          rt::makeFunction(
                              [&f](rt::Args) {
                                  f->remove();
                                  return rt::Dynamic();
                              },
                              0),
                          4.0, 0);
    frames(4);
    // The removal is undone once the function returns. Otherwise the fade would get no more frames
    // and its second half would not run.
    EXPECT_NE(f->stage, nullptr);
    EXPECT_EQ(f->parent.get(), layer(3));
    frames(4);
    EXPECT_EQ(f->stage, nullptr);
}

TEST_F(TransitionTest, AddingNeedsTheGameApplicationBase) {
    // The plain application has no layers to add to, so making the transition works and add()
    // throws. The layered one is put back afterwards for the teardown.
    Application::setInstance(rt::make<Application>());
    auto t = rt::make<Transition>(screen);
    EXPECT_THROW(t->add(), rt::ScriptException);
    Application::setInstance(app);
}

}  // namespace
}  // namespace quonda::ui::test
