#pragma once

namespace platform {

// The process's answer to SIGTERM and SIGINT while a window runs. The window system turns
// the first into a quit request, which the frame loop reads between frames; a main thread
// stuck in a script never gets there. So a second signal, or a first one while no frame has
// ended for kStuckSeconds, ends the process at once with status 128 + signal, writing no
// save and no settings.
class QuitSignals {
public:
    QuitSignals() = delete;

    static constexpr int kStuckSeconds = 5;

    // After the window system has installed its own handlers, which the first signal still
    // reaches; the clock of a stuck frame starts here.
    static void install();
    // Puts back the handlers install found.
    static void uninstall();
    // The frame loop calls this after each frame. Safe beside the handler.
    static void frameEnded();
};

}  // namespace platform
