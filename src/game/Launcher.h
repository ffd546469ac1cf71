#pragma once

#include <cstdint>

#include "game/CommandLine.h"
#include "platform/SystemOptions.h"

namespace game {

// Opens the game's window and runs the application object's frames. The game root does
// not exist yet, so a frame draws the empty display tree over the background colour.
class Launcher {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr uint32_t kClearColor = 0xFF24425Cu;

    // Returns the process exit status: 0 on success, 1 when the platform cannot start,
    // a frame fails or the screenshot cannot be written (each reported on stderr).
    static int run(const CommandLine& options, platform::BackendKind backend = platform::BackendKind::Sdl);
};

}  // namespace game
