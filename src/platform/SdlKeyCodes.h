#pragma once

#include <cstdint>

namespace platform {

// The one table from SDL key symbols to the key codes the game uses (the classic
// virtual-key numbers: Enter 13, Shift 16, Control 17, Alt 18, arrows 37-40, ...).
class SdlKeyCodes {
public:
    // The key code of an SDL key symbol (SDL_Keycode); 0 for a key without one.
    static int toKeyCode(int32_t sdlKey);
};

}  // namespace platform
