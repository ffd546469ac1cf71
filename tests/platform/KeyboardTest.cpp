#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/SdlKeyCodes.h"
#include "platform/System.h"

namespace {

// Letters count by what the layout types, every other key by where it sits.
TEST(SdlKeyCodesTest, LettersBySymbolAndTheRestByPosition) {
    struct Case {
        int32_t sym;
        SDL_Scancode scancode;
        int code;
    };
    const Case cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
        {SDLK_RALT, SDL_SCANCODE_RALT, 18},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 59},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 61},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 173},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_F13, SDL_SCANCODE_F13, 124},
        // A German layout types "z" at the US Y position; a French one "&" on the 1 key,
        // "a" at the Q position and "m" beside L.
        {SDLK_z, SDL_SCANCODE_Y, 90},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
        {SDLK_a, SDL_SCANCODE_Q, 65},
        {SDLK_m, SDL_SCANCODE_SEMICOLON, 77},
        // A letter the table does not know (a Cyrillic one) counts by its position.
        {0x0444, SDL_SCANCODE_A, 65},
        // Keys without a classic code keep one of their own, above the classic range.
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 256 + SDL_SCANCODE_MUTE},
        {0, SDL_SCANCODE_INTERNATIONAL1, 256 + SDL_SCANCODE_INTERNATIONAL1},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
        {SDLK_UNKNOWN, SDL_Scancode(SDL_NUM_SCANCODES), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SdlKeyCodes::toKeyCode(c.sym, c.scancode), c.code) << c.sym << " at " << c.scancode;
    // Without a video system nothing tells the layout.
    EXPECT_EQ(platform::SdlKeyCodes::typedAtLetterPosition('q'), 0);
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
