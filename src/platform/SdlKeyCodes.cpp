/*
 * Turns SDL's letter symbols and physical key positions into the game's key codes. Letters are
 * settled from the symbol alone; other keys go through a table indexed by scancode, which is built
 * on the first lookup and only read afterwards. The reverse question, what the layout types at a
 * letter's position, goes to SDL itself.
 */
#include "platform/SdlKeyCodes.h"

#include <SDL2/SDL.h>

#include <array>

namespace platform {

namespace {

using ScancodeTable = std::array<int16_t, SDL_NUM_SCANCODES>;

// Relies on SDL numbering the keys of a run consecutively: with first A, count 26 and code 65, B
// gets 66 and Z gets 90.
void fillRun(ScancodeTable& t, SDL_Scancode first, int count, int firstCode) {
    for (int i = 0; i < count; ++i) t[size_t(first + i)] = int16_t(firstCode + i);
}

ScancodeTable makeScancodeTable() {
    ScancodeTable t{};
    fillRun(t, SDL_SCANCODE_A, 26, 65);
    fillRun(t, SDL_SCANCODE_1, 9, 49);
    // SDL puts 0 after 9, so extending the run above to ten keys would give 0 the code 58 instead
    // of 48. The keypad's 0 is set apart for the same reason.
    t[SDL_SCANCODE_0] = 48;
    fillRun(t, SDL_SCANCODE_F1, 12, 112);
    // F13 does not follow F12 in SDL's numbering, so these keys need a run of their own, 124 to
    // 135.
    fillRun(t, SDL_SCANCODE_F13, 12, 124);
    fillRun(t, SDL_SCANCODE_KP_1, 9, 97);
    t[SDL_SCANCODE_KP_0] = 96;
    const std::pair<SDL_Scancode, int16_t> named[] = {
        {SDL_SCANCODE_BACKSPACE, 8},     {SDL_SCANCODE_TAB, 9},           {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13},     {SDL_SCANCODE_LSHIFT, 16},       {SDL_SCANCODE_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, 17},        {SDL_SCANCODE_RCTRL, 17},        {SDL_SCANCODE_LALT, 18},
        {SDL_SCANCODE_RALT, 18},         {SDL_SCANCODE_PAUSE, 19},        {SDL_SCANCODE_CAPSLOCK, 20},
        {SDL_SCANCODE_ESCAPE, 27},       {SDL_SCANCODE_SPACE, 32},        {SDL_SCANCODE_PAGEUP, 33},
        {SDL_SCANCODE_PAGEDOWN, 34},     {SDL_SCANCODE_END, 35},          {SDL_SCANCODE_HOME, 36},
        {SDL_SCANCODE_LEFT, 37},         {SDL_SCANCODE_UP, 38},           {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_DOWN, 40},         {SDL_SCANCODE_PRINTSCREEN, 44},  {SDL_SCANCODE_INSERT, 45},
        {SDL_SCANCODE_DELETE, 46},       {SDL_SCANCODE_SEMICOLON, 59},    {SDL_SCANCODE_EQUALS, 61},
        {SDL_SCANCODE_LGUI, 91},         {SDL_SCANCODE_RGUI, 92},         {SDL_SCANCODE_APPLICATION, 93},
        {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},     {SDL_SCANCODE_KP_MINUS, 109},
        {SDL_SCANCODE_KP_PERIOD, 110},   {SDL_SCANCODE_KP_DIVIDE, 111},   {SDL_SCANCODE_NUMLOCKCLEAR, 144},
        {SDL_SCANCODE_SCROLLLOCK, 145},  {SDL_SCANCODE_MINUS, 173},       {SDL_SCANCODE_COMMA, 188},
        {SDL_SCANCODE_PERIOD, 190},      {SDL_SCANCODE_SLASH, 191},       {SDL_SCANCODE_GRAVE, 192},
        {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},   {SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDL_SCANCODE_APOSTROPHE, 222},
        // ISO keyboards: the key beside Enter reports this instead of the backslash, and the
        // extra key beside the left Shift has a code of its own.
        {SDL_SCANCODE_NONUSHASH, 220},   {SDL_SCANCODE_NONUSBACKSLASH, 226},
    };
    for (const auto& [scancode, code] : named) t[scancode] = code;
    return t;
}

// A zero entry means the table has no name for the key, which then gets 256 plus its scancode: the
// mute key, scancode 127, gives 383. The range check comes first because it guards the array
// index.
int codeOfScancode(int32_t scancode) {
    static const ScancodeTable table = makeScancodeTable();
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return 0;
    const int code = table[size_t(scancode)];
    return code != 0 ? code : SdlKeyCodes::kFirstUnnamedCode + scancode;
}

}  // namespace

// On an AZERTY layout the key at the US Q position types 'a' and gives 65. A symbol outside a to
// z, such as a Cyrillic letter, falls back to the position, so shortcuts still get a letter code.
int SdlKeyCodes::toKeyCode(int32_t sdlKey, int32_t scancode) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return 'A' + (sdlKey - SDLK_a);
    return codeOfScancode(scancode);
}

// The offset works because SDL's letter scancodes run in alphabetical order. Capitals are refused
// like any other character outside a to z.
int32_t SdlKeyCodes::typedAtLetterPosition(char usLetter) {
    if (usLetter < 'a' || usLetter > 'z' || SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    return SDL_GetKeyFromScancode(SDL_Scancode(SDL_SCANCODE_A + (usLetter - 'a')));
}

}  // namespace platform
