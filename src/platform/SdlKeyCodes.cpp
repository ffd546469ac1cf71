#include "platform/SdlKeyCodes.h"

#include <SDL2/SDL.h>

#include <unordered_map>

namespace platform {

namespace {

const std::unordered_map<int32_t, int>& sdlKeyTable() {
    static const std::unordered_map<int32_t, int> table = [] {
        std::unordered_map<int32_t, int> t = {
            {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},           {SDLK_RETURN, 13},
            {SDLK_KP_ENTER, 13},      {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},
            {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},        {SDLK_LALT, 18},
            {SDLK_RALT, 18},          {SDLK_PAUSE, 19},        {SDLK_CAPSLOCK, 20},
            {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},
            {SDLK_PAGEDOWN, 34},      {SDLK_END, 35},          {SDLK_HOME, 36},
            {SDLK_LEFT, 37},          {SDLK_UP, 38},           {SDLK_RIGHT, 39},
            {SDLK_DOWN, 40},          {SDLK_PRINTSCREEN, 44},  {SDLK_INSERT, 45},
            {SDLK_DELETE, 46},        {SDLK_LGUI, 91},         {SDLK_RGUI, 92},
            {SDLK_APPLICATION, 93},   {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
            {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},
            {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186},
            {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},       {SDLK_MINUS, 189},
            {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},       {SDLK_BACKQUOTE, 192},
            {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221},
            {SDLK_QUOTE, 222},
        };
        for (int i = 0; i < 26; ++i) t[SDLK_a + i] = 65 + i;
        for (int i = 0; i < 10; ++i) t[SDLK_0 + i] = 48 + i;
        const int32_t keypad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                  SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
        for (int i = 0; i < 10; ++i) t[keypad[i]] = 96 + i;
        for (int i = 0; i < 12; ++i) t[SDLK_F1 + i] = 112 + i;
        return t;
    }();
    return table;
}

}  // namespace

int SdlKeyCodes::toKeyCode(int32_t sdlKey) {
    const auto& table = sdlKeyTable();
    auto it = table.find(sdlKey);
    return it == table.end() ? 0 : it->second;
}

}  // namespace platform
