// The real back end on SDL's offscreen driver: a GL 3.3 core context on the software
// rasteriser. GL calls here only set up state that the clear must override.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/Gamepad.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/PngFile.h"
#include "platform/System.h"
#include "platform/VirtualPad.h"
#include "platform/Window.h"
#include "support/ReadPng.h"
#include "support/TempPath.h"

using platform::Framebuffer;
using platform::Pixels;
using platform::System;
using platform::Window;

namespace {

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.title = "gl test";
        options.width = 64;
        options.height = 48;
        options.headless = true;
        options.framebuffer.verticalSync = false;
        testing::internal::CaptureStdout();
        System::start(options);
        startOutput = testing::internal::GetCapturedStdout();
    }
    void TearDown() override { System::shutdown(); }

    // Runs one frame with the given drawing and returns the frame buffer read back
    // before the frame is shown.
    Pixels drawFrame(const std::function<void(platform::graphics4::Graphics&)>& draw) {
        Pixels result;
        System::notifyOnFrames([&](std::span<Framebuffer* const> fbs) {
            auto& g4 = fbs[0]->g4();
            g4.begin();
            draw(g4);
            result = fbs[0]->readPixels();
            g4.end();
        });
        EXPECT_EQ(System::run(1), 1);
        return result;
    }

    static void expectEverywhere(const Pixels& p, uint32_t argb) {
        int wrong = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) wrong += p.argbAt(x, y) != argb;
        EXPECT_EQ(wrong, 0) << "pixels not 0x" << std::hex << argb;
    }

    platform::SystemOptions options;
    std::string startOutput;
};

TEST_F(SdlBackendTest, StartsHeadlessWithTheRequestedWindow) {
    EXPECT_NE(startOutput.find("headless"), std::string::npos) << startOutput;
    Window& w = *Window::get(0);
    EXPECT_EQ(w.get_title(), "gl test");
    EXPECT_EQ(w.get_width(), 64);
    EXPECT_EQ(w.get_height(), 48);
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_FALSE(epoxy_is_desktop_gl() == 0);
}

TEST_F(SdlBackendTest, ClearFillsTheWholeFrameWithTheArgbColour) {
    Pixels p = drawFrame([](auto& g4) { g4.clear(0xFF3366CCu); });
    ASSERT_EQ(p.width(), 64);
    ASSERT_EQ(p.height(), 48);
    expectEverywhere(p, 0xFF3366CCu);
}

TEST_F(SdlBackendTest, ClearOverridesMasksAndScissorLeftByEarlierDrawing) {
    Pixels p = drawFrame([](auto& g4) {
        g4.clear(0xFF000000u, 1.0, 0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glStencilMask(0);
        g4.clear(0xFF20A040u, 0.25, 7);
        float depth = 0;
        glReadPixels(40, 30, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, 0.25f, 1e-4f);
        GLubyte stencil = 0;
        glReadPixels(40, 30, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
        EXPECT_EQ(stencil, 7);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
    expectEverywhere(p, 0xFF20A040u);
}

TEST_F(SdlBackendTest, AbsentValuesLeaveTheirBuffersAlone) {
    Pixels p = drawFrame([](auto& g4) {
        g4.clear(0xFFFF0000u, 0.5);
        g4.clear(std::nullopt, 1.0);
        float depth = 0;
        glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, 1.0f, 1e-4f);
        g4.clear(0xFF00FF00u);
        glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, 1.0f, 1e-4f);
    });
    expectEverywhere(p, 0xFF00FF00u);
}

TEST_F(SdlBackendTest, ReadBackIsTopRowFirst) {
    // Only the top rows (GL's highest y) are cleared red.
    Pixels p = drawFrame([](auto& g4) {
        g4.clear(0xFF0000FFu);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 40, 64, 8);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    EXPECT_EQ(p.argbAt(5, 0), 0xFFFF0000u);
    EXPECT_EQ(p.argbAt(5, 7), 0xFFFF0000u);
    EXPECT_EQ(p.argbAt(5, 8), 0xFF0000FFu);
    EXPECT_EQ(p.argbAt(5, 47), 0xFF0000FFu);
}

TEST_F(SdlBackendTest, ResizedWindowIsDrawnWhole) {
    Window::get(0)->resize(100, 80);
    EXPECT_EQ(Window::get(0)->get_width(), 100);
    EXPECT_EQ(Window::get(0)->get_height(), 80);
    Pixels p = drawFrame([](auto& g4) { g4.clear(0xFF102030u); });
    ASSERT_EQ(p.width(), 100);
    ASSERT_EQ(p.height(), 80);
    expectEverywhere(p, 0xFF102030u);
}

TEST_F(SdlBackendTest, WindowModeRoundTripsAndTheFrameFollowsTheNewSize) {
    Window& w = *Window::get(0);
    w.set_mode(platform::WindowMode::Fullscreen);
    EXPECT_EQ(w.get_mode(), platform::WindowMode::Fullscreen);
    Pixels p = drawFrame([](auto& g4) { g4.clear(0xFF405060u); });
    EXPECT_EQ(p.width(), w.get_width());
    EXPECT_EQ(p.height(), w.get_height());
    expectEverywhere(p, 0xFF405060u);
    w.set_mode(platform::WindowMode::Windowed);
    EXPECT_EQ(w.get_mode(), platform::WindowMode::Windowed);
    // Back in a window, the headless window, like a real one, has its windowed size again.
    EXPECT_EQ(w.get_width(), 64);
    EXPECT_EQ(w.get_height(), 48);
}

TEST_F(SdlBackendTest, TimeRunsForwardFromStart) {
    double t0 = System::get_time();
    EXPECT_GE(t0, 0.0);
    EXPECT_LT(t0, 60.0);
    System::run(2);
    EXPECT_GE(System::get_time(), t0);
}

TEST_F(SdlBackendTest, FrameWrittenAsPngReadsBackTheSame) {
    Pixels p = drawFrame([](auto& g4) { g4.clear(0xFF3366CCu); });
    auto path = testsupport::tempPath("gl-test.png");
    platform::PngFile::write(path, p);
    Pixels back = testsupport::readPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.width(), 64);
    ASSERT_EQ(back.height(), 48);
    EXPECT_EQ(back.rgba(), p.rgba());
}

// SDL hands over a dropped path as text the receiver frees; dragged text is not a file.
TEST_F(SdlBackendTest, DroppedFilesReachTheListenerAndDraggedTextDoesNot) {
    std::vector<std::string> dropped;
    System::notifyOnDropFiles([&](const std::string& path) { dropped.push_back(path); });
    for (auto [type, text] : {std::pair{SDL_DROPBEGIN, (const char*)nullptr},
                              {SDL_DROPFILE, "/home/p/Spiel ü.tvs"},
                              {SDL_DROPTEXT, "some text"},
                              {SDL_DROPCOMPLETE, nullptr}}) {
        SDL_Event e{};
        e.type = type;
        e.drop.file = text ? SDL_strdup(text) : nullptr;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    System::run(1);
    EXPECT_EQ(dropped, std::vector<std::string>{"/home/p/Spiel ü.tvs"});
}

// The window's focus changes reach the focus listeners; other window events do not.
TEST_F(SdlBackendTest, FocusChangesOfTheWindowReachTheFocusListeners) {
    std::string heard;
    System::notifyOnFocus([&] { heard += "+"; }, [&] { heard += "-"; });
    for (auto kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(kind);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    System::run(1);
    EXPECT_EQ(heard, "-+");
}

// A held key is heard once (the system's repeats are dropped), and the wheel counts a turn
// toward the player positive, the flipped direction as the user turned it.
TEST_F(SdlBackendTest, KeyRepeatsAreDroppedAndTheWheelCountsTowardThePlayer) {
    std::vector<std::string> heard;
    platform::Keyboard::get(0)->notify([&](int k) { heard.push_back("down " + std::to_string(k)); },
                                       [&](int k) { heard.push_back("up " + std::to_string(k)); });
    platform::Mouse::get(0)->notify({}, {}, {}, [&](int d) { heard.push_back("wheel " + std::to_string(d)); });
    const auto pushKey = [](Uint32 type, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_BACKSPACE;
        e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        e.key.repeat = repeat;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    const auto pushWheel = [](Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = 1;
        e.wheel.direction = direction;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    pushKey(SDL_KEYDOWN, 0);
    pushKey(SDL_KEYDOWN, 1);
    pushKey(SDL_KEYDOWN, 1);
    pushKey(SDL_KEYUP, 0);
    pushWheel(SDL_MOUSEWHEEL_NORMAL);
    pushWheel(SDL_MOUSEWHEEL_FLIPPED);
    System::run(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 8", "up 8", "wheel -1", "wheel 1"}));
}

// Without a display the pointer cannot be captured; asking is harmless and says nothing.
TEST_F(SdlBackendTest, CursorAndLockRequestsWorkHeadless) {
    platform::Mouse& mouse = *platform::Mouse::get(0);
    testing::internal::CaptureStdout();
    mouse.hideSystemCursor();
    mouse.lock();
    System::run(1);
    mouse.unlock();
    mouse.showSystemCursor();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// A virtual pad takes a plugged-in pad's way: SDL announces it, it takes the first free slot
// under its name, and its buttons, sticks and triggers arrive in the game's numbering.
TEST_F(SdlBackendTest, AVirtualPadEntersThroughSdlIntoTheFirstFreeSlot) {
    using platform::Gamepad;
    using platform::VirtualPad;
    platform::Gamepad::sendConnect(0, "the keyboard player's pad");
    std::vector<std::pair<int, double>> buttons, axes;
    std::string why;
    ASSERT_TRUE(VirtualPad::attach("v1", why)) << why;
    EXPECT_FALSE(VirtualPad::attach("v1", why));
    System::run(1);
    const rt::Ref<Gamepad> pad = Gamepad::get(1);
    ASSERT_TRUE(pad && pad->isConnected());
    EXPECT_EQ(pad->id(), "v1");
    pad->notify(
        this, [&](int axis, double v) { axes.emplace_back(axis, v); },
        [&](int button, double v) { buttons.emplace_back(button, v); });
    EXPECT_TRUE(VirtualPad::setButton("v1", 0, 1));
    EXPECT_TRUE(VirtualPad::setButton("v1", 15, 1));
    EXPECT_TRUE(VirtualPad::setAxis("v1", 1, 1));
    EXPECT_TRUE(VirtualPad::setButton("v1", 7, 1));
    EXPECT_FALSE(VirtualPad::setButton("v2", 0, 1));
    EXPECT_FALSE(VirtualPad::setAxis("v1", 6, 1));
    System::run(1);
    // SDL reports a frame's axes before its buttons.
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<std::pair<int, double>>{{0, 1.0}, {7, 1.0}, {15, 1.0}}));
    // Up on the stick is up for the game, and a pulled trigger is an axis too.
    EXPECT_EQ(axes, (std::vector<std::pair<int, double>>{{1, 1.0}, {5, 1.0}}));
    EXPECT_TRUE(VirtualPad::detach("v1"));
    System::run(1);
    EXPECT_FALSE(pad->isConnected());
    EXPECT_FALSE(VirtualPad::detach("v1"));
}

TEST(SdlBackendRestartTest, StartsAgainAfterShutdown) {
    platform::SystemOptions o;
    o.width = 32;
    o.height = 32;
    o.headless = true;
    for (int i = 0; i < 2; ++i) {
        System::start(o);
        EXPECT_EQ(System::run(1), 1);
        System::shutdown();
    }
}

}  // namespace
