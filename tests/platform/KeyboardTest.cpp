#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/SdlKeyCodes.h"
#include "platform/System.h"

namespace {

TEST(SdlKeyCodesTest, SdlKeysMapToTheGamesKeyCodes) {
    struct Case {
        int32_t sdl;
        int code;
    };
    const Case cases[] = {
        {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},   {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16}, {SDLK_LCTRL, 17},
        {SDLK_RALT, 18},   {SDLK_ESCAPE, 27},     {SDLK_SPACE, 32},  {SDLK_LEFT, 37},   {SDLK_UP, 38},
        {SDLK_RIGHT, 39},  {SDLK_DOWN, 40},       {SDLK_DELETE, 46}, {SDLK_0, 48},      {SDLK_9, 57},
        {SDLK_a, 65},      {SDLK_z, 90},          {SDLK_KP_0, 96},   {SDLK_KP_9, 105},  {SDLK_F1, 112},
        {SDLK_F12, 123},   {SDLK_BACKQUOTE, 192}, {SDLK_SLASH, 191}, {SDLK_UNKNOWN, 0}, {SDLK_MUTE, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SdlKeyCodes::toKeyCode(c.sdl), c.code) << c.sdl;
}

TEST(KeyboardTest, ListenersHearKeysAndTextUntilShutdown) {
    EXPECT_EQ(platform::Keyboard::get(0), nullptr);
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    EXPECT_EQ(platform::Keyboard::get(1), nullptr);
    std::vector<std::string> heard;
    platform::Keyboard* keyboard = platform::Keyboard::get(0);
    keyboard->notify([&](int k) { heard.push_back("down " + std::to_string(k)); },
                     [&](int k) { heard.push_back("up " + std::to_string(k)); },
                     [&](const std::string& t) { heard.push_back("text " + t); });
    keyboard->sendDownEvent(65);
    keyboard->sendDownEvent(0);  // a key without a code
    keyboard->sendTextEvent("a");
    keyboard->sendTextEvent("");
    keyboard->sendUpEvent(65);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 65", "text a", "up 65"}));
    platform::System::shutdown();
    platform::System::start(options);
    platform::Keyboard::get(0)->sendDownEvent(66);
    EXPECT_EQ(heard.size(), 3u);
    platform::System::shutdown();
}

}  // namespace
