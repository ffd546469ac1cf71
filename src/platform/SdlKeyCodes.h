#pragma once

#include <cstdint>

namespace platform {

// The one table from SDL keys to the key codes the game uses (the classic virtual-key
// numbers: Enter 13, Shift 16, Control 17, Alt 18, arrows 37-40, digits 48-57, letters
// 65-90, ...).
class SdlKeyCodes {
public:
    // First code given to a key the table does not name: such a key still has a code of its
    // own (this plus its scancode), so it can be bound.
    static constexpr int kFirstUnnamedCode = 256;

    // The key code of a key from its SDL key symbol (SDL_Keycode) and scancode
    // (SDL_Scancode). A letter counts by what the layout types, so a layout's own "Z" is
    // 90 wherever it sits; every other key counts by its position, so the digit row gives
    // 48-57 whatever it types. 0 for a key with neither.
    static int toKeyCode(int32_t sdlKey, int32_t scancode);

    // The character the layout in use types on the key at a US letter position ('q' on an
    // AZERTY keyboard gives 'a'); 0 while no video system runs to tell.
    static int32_t typedAtLetterPosition(char usLetter);
};

}  // namespace platform
