/*
 * Drives the pointer adapter through the platform mouse and checks both ends of it. Input sent by
 * the mouse comes out as adapter events, which the fixture's listeners format into the inherited
 * calls log that take() reads. Cursor and lock operations go the other way and are read from the
 * fake platform's own log through cursorCalls(). The adapter also registers itself in a static
 * instance slot, so each test builds a new one and clears the slot afterwards.
 */
#include "FocusFixture.h"
#include "platform/Mouse.h"
#include "quonda/ui/TouchAdapter.h"

namespace quonda::ui::test {

using app::Application;

namespace {

class TouchAdapterTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        adapter = rt::make<TouchAdapter>();
        for (const char* type : {TouchAdapter::DOWN, TouchAdapter::UP, TouchAdapter::MOVE, TouchAdapter::WHEEL}) {
            // One formatter serves all four types, so an expected string reads as type, id, stage
            // position, modifiers after m, and movement after d.
            adapter->addEventListener(rt::String(type), rt::makeFunction(
                                                            [this](rt::Args a) {
                                                                auto* e = a[0].as<event::TEvent>();
                                                                char text[96];
                                                                std::snprintf(text, sizeof text,
                                                                              "%s %d %g,%g m%d d%g,%g",
                                                                              e->type.str().c_str(), e->id, e->stageX,
                                                                              e->stageY, e->modifiers, e->dx, e->dy);
                                                                calls.emplace_back(text);
                                                                return rt::Dynamic();
                                                            },
                                                            1));
        }
    }
    void TearDown() override {
        adapter = nullptr;
        // The slot is static and outlives the test, so dropping the member alone would leave the
        // old adapter registered for the next test.
        TouchAdapter::instance() = nullptr;
        FocusFixture::TearDown();
    }
    platform::Mouse& mouse() { return *platform::Mouse::get(); }
    // The cursor and lock requests the platform received since the last call.
    std::vector<std::string> cursorCalls() {
        std::vector<std::string> out;
        for (const std::string& c : fake->calls)
            if (c.rfind("cursor ", 0) == 0 || c == "lock" || c == "unlock") out.push_back(c);
        // Empties the whole platform log, including entries the filter passed over, so each call
        // reports only what came after the previous one.
        fake->calls.clear();
        return out;
    }

    rt::Ref<TouchAdapter> adapter;
};

TEST_F(TouchAdapterTest, PlatformMouseBecomesPointerEvents) {
    EXPECT_EQ(TouchAdapter::instance(), adapter);
    Application::shiftDown = Application::ctrlDown = true;
    mouse().sendDownEvent(1, 10, 20);
    // Modifiers are taken when the event is sent: the press with both flags set logs m3, the
    // release after clearing them logs m0.
    Application::shiftDown = Application::ctrlDown = false;
    mouse().sendUpEvent(0, 11, 21);
    mouse().sendMoveEvent(30, 40, 3, -2);
    // A wheel event brings no position of its own. It reports the last one, 30,40 from the move,
    // and carries its delta of -3 in the id.
    mouse().sendWheelEvent(-3);
    EXPECT_EQ(take(), (std::vector<std::string>{"touch_down -1 10,20 m3 d0,0", "touch_up 0 11,21 m0 d0,0",
                                                "touch_move 0 30,40 m0 d3,-2", "mouse_wheel -3 30,40 m0 d0,0"}));
}

TEST_F(TouchAdapterTest, WithoutFocusOnlyMovesAndTheWheelGetThrough) {
    Application::hasFocus = false;
    mouse().sendDownEvent(0, 50, 60);
    EXPECT_TRUE(take().empty());
    // The press is withheld from listeners, yet its position is still recorded.
    EXPECT_EQ(adapter->mouseX, 50);
    EXPECT_EQ(adapter->mouseY, 60);
    mouse().sendMoveEvent(70, 80, 0, 0);
    mouse().sendWheelEvent(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"touch_move 0 70,80 m0 d0,0", "mouse_wheel 1 70,80 m0 d0,0"}));
}

TEST_F(TouchAdapterTest, PointerActivityShowsTheCursorButTheWheelDoesNot) {
    adapter->hideMouse();
    mouse().sendWheelEvent(1);
    EXPECT_FALSE(adapter->mouse_shown);
    EXPECT_FALSE(fake->cursorVisible());
    mouse().sendMoveEvent(1, 1, 1, 1);
    EXPECT_TRUE(adapter->mouse_shown);
    EXPECT_TRUE(fake->cursorVisible());
    mouse().sendDownEvent(0, 1, 1);  // already shown: the platform is not asked again
    EXPECT_EQ(cursorCalls(), (std::vector<std::string>{"cursor hide", "cursor show"}));
}

// What the platform is asked for each sequence of cursor operations, from a shown and free
// pointer: it follows the flags only on a change, and a locked pointer stays hidden.
TEST_F(TouchAdapterTest, CursorAndLockReachThePlatformOnlyOnChange) {
    using Ops = std::vector<void (TouchAdapter::*)()>;
    using Log = std::vector<std::string>;
    const auto lock = &TouchAdapter::lock, unlock = &TouchAdapter::unlock, show = &TouchAdapter::showMouse,
               hide = &TouchAdapter::hideMouse;
    // Traced for the third case: lock hides the cursor and locks, hide then changes just the flag,
    // and unlock frees the pointer and applies that flag, giving "unlock" and "cursor hide". In
    // the fourth, show during the lock is likewise held back until unlock.
    const struct {
        Ops ops;
        Log platform;
        bool visible, locked;
    } cases[] = {
        {{lock, lock}, {"cursor hide", "lock"}, false, true},
        {{unlock}, {}, true, false},
        {{lock, hide, unlock}, {"cursor hide", "lock", "unlock", "cursor hide"}, false, false},
        {{hide, lock, show, unlock}, {"cursor hide", "lock", "unlock", "cursor show"}, true, false},
        {{lock, unlock, unlock}, {"cursor hide", "lock", "unlock", "cursor show"}, true, false},
        {{show, hide, hide, show}, {"cursor hide", "cursor show"}, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Cases share one adapter, and some end locked or hidden. Unlocking comes first because
        // showing a locked pointer would not reach the platform; the log of this reset is then
        // thrown away.
        adapter->unlock();
        adapter->showMouse();
        cursorCalls();
        for (auto op : cases[i].ops) ((*adapter).*op)();
        EXPECT_EQ(cursorCalls(), cases[i].platform) << "case " << i;
        EXPECT_EQ(fake->cursorVisible(), cases[i].visible) << "case " << i;
        EXPECT_EQ(fake->mouseLocked(), cases[i].locked) << "case " << i;
        EXPECT_EQ(adapter->mouse_locked, cases[i].locked) << "case " << i;
    }
}

// Without a platform mouse the operations keep only the flags.
TEST_F(TouchAdapterTest, WithoutAPlatformMouseOnlyTheFlagsChange) {
    // The adapter outlives the platform here, so each operation has to cope with the mouse being
    // gone.
    platform::System::shutdown();
    adapter->lock();
    adapter->hideMouse();
    EXPECT_TRUE(adapter->mouse_locked);
    EXPECT_FALSE(adapter->mouse_shown);
    adapter->unlock();
    EXPECT_FALSE(adapter->mouse_locked);
}

}  // namespace
}  // namespace quonda::ui::test
