#pragma once

#include <cstdint>
#include <string>

#include "game/CommandLine.h"
#include "platform/SystemOptions.h"

namespace game {

// Runs the program: finds the folder that holds the data, starts the platform and the game
// root, runs frames, and with a game on the command line runs its steps (CommandRun).
class Launcher {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr uint32_t kClearColor = 0xFF24425Cu;
    // Without a window each frame is this long on the clock: one update tick.
    static constexpr double kHeadlessFrameSeconds = 1.0 / 50.0;

    // Returns the process exit status: 0 on success; 1 when the platform cannot start, a
    // frame fails, a game step fails or the screenshot cannot be written (each reported
    // on stderr).
    static int run(const CommandLine& options, platform::BackendKind backend = platform::BackendKind::Sdl);

    // The folder that holds data/: the given one; else the current folder when it holds
    // data/core/mod.xml; else the installed data beside the program (../share/quonda);
    // else the source tree the program was built from. Empty, with why set, when the
    // given folder has no data/.
    static std::string findRoot(const std::string& given, std::string& why);

    // The folder a run works in: "game" in the home folder, whose data/ is a link to the
    // root's, so that what the game writes beside data/ (imported mods) lands in the home
    // folder, never in an installed, read-only data folder or a source tree. The root
    // itself when that folder cannot be made (a home folder that cannot be written, or a
    // real data/ folder in its place), and when it is a symbolic link (said in one line).
    static std::string workFolder(const std::string& root, const std::string& home);

    // The folder the Mods page names for a mod's folder: data/mods of the root, unless the
    // root is the installed data beside the program, which is the program's own (read-only
    // for a system install, and replaced by the next one): then the import folder of the
    // work folder, which the game reads mods from too.
    static std::string modsFolder(const std::string& root, const std::string& work);
};

}  // namespace game
