#include "FocusFixture.h"
#include "platform/Mouse.h"
#include "quonda/ui/TouchAdapter.h"

namespace quonda::ui::test {
namespace {

class TouchAdapterTest : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        adapter = rt::make<TouchAdapter>();
        for (const char* type : {TouchAdapter::DOWN, TouchAdapter::UP, TouchAdapter::MOVE, TouchAdapter::WHEEL}) {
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
        TouchAdapter::instance() = nullptr;
        FocusFixture::TearDown();
    }
    platform::Mouse& mouse() { return *platform::Mouse::get(); }

    rt::Ref<TouchAdapter> adapter;
};

TEST_F(TouchAdapterTest, PlatformMouseBecomesPointerEvents) {
    EXPECT_EQ(TouchAdapter::instance(), adapter);
    Application::shiftDown = Application::ctrlDown = true;
    mouse().sendDownEvent(1, 10, 20);
    Application::shiftDown = Application::ctrlDown = false;
    mouse().sendUpEvent(0, 11, 21);
    mouse().sendMoveEvent(30, 40, 3, -2);
    mouse().sendWheelEvent(-3);
    EXPECT_EQ(take(), (std::vector<std::string>{"touch_down -1 10,20 m3 d0,0", "touch_up 0 11,21 m0 d0,0",
                                                "touch_move 0 30,40 m0 d3,-2", "mouse_wheel -3 30,40 m0 d0,0"}));
}

TEST_F(TouchAdapterTest, WithoutFocusOnlyMovesAndTheWheelGetThrough) {
    Application::hasFocus = false;
    mouse().sendDownEvent(0, 50, 60);
    EXPECT_TRUE(take().empty());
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
    mouse().sendMoveEvent(1, 1, 1, 1);
    EXPECT_TRUE(adapter->mouse_shown);
    adapter->lock();
    adapter->hideMouse();
    adapter->unlock();
    EXPECT_FALSE(adapter->mouse_shown);
    EXPECT_FALSE(adapter->mouse_locked);
}

}  // namespace
}  // namespace quonda::ui::test
