#include "platform/Mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/System.h"

namespace {

TEST(MouseTest, ListenersHearButtonsMovesAndWheelWhileTheSystemRuns) {
    EXPECT_EQ(platform::Mouse::get(0), nullptr);
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    std::vector<std::string> heard;
    auto pos = [](int a, int b) { return std::to_string(a) + "," + std::to_string(b); };
    platform::Mouse::get(0)->notify(
        [&](int b, int x, int y) { heard.push_back("down " + std::to_string(b) + " " + pos(x, y)); },
        [&](int b, int x, int y) { heard.push_back("up " + std::to_string(b) + " " + pos(x, y)); },
        [&](int x, int y, int dx, int dy) { heard.push_back("move " + pos(x, y) + " " + pos(dx, dy)); },
        [&](int d) { heard.push_back("wheel " + std::to_string(d)); });
    platform::Mouse* mouse = platform::Mouse::get(0);
    mouse->sendDownEvent(0, 10, 20);
    mouse->sendMoveEvent(12, 25, 2, 5);
    mouse->sendUpEvent(0, 12, 25);
    mouse->sendWheelEvent(0);
    mouse->sendWheelEvent(-1);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 0 10,20", "move 12,25 2,5", "up 0 12,25", "wheel -1"}));
    platform::System::shutdown();
    platform::System::start(options);
    platform::Mouse::get(0)->sendDownEvent(1, 0, 0);
    EXPECT_EQ(heard.size(), 4u);
    platform::System::shutdown();
}

TEST(MouseTest, CursorAndLockRequestsReachTheBackEnd) {
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    platform::FakeBackend& fake = *platform::FakeBackend::current();
    platform::Mouse& mouse = *platform::Mouse::get(0);
    EXPECT_TRUE(fake.cursorVisible());
    EXPECT_FALSE(fake.mouseLocked());
    mouse.hideSystemCursor();
    mouse.lock();
    EXPECT_FALSE(fake.cursorVisible());
    EXPECT_TRUE(fake.mouseLocked());
    mouse.unlock();
    mouse.showSystemCursor();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"start", "cursor hide", "lock", "unlock", "cursor show"}));
    // A new run starts with a free, visible pointer.
    mouse.lock();
    platform::System::shutdown();
    platform::System::start(options);
    EXPECT_FALSE(platform::FakeBackend::current()->mouseLocked());
    platform::System::shutdown();
}

}  // namespace
