#pragma once

#include <span>
#include <string>
#include <string_view>

namespace game {

// The program's options, as typed after its name.
class CommandLine {
public:
    // Reads the arguments that follow the program name. Repeated options: the last wins.
    static CommandLine parse(std::span<const std::string_view> args);
    static CommandLine parse(int argc, char** argv);
    static const char* usage();

    bool ok() const { return error_.empty(); }
    // What is wrong with the command line, or empty.
    const std::string& error() const { return error_; }

    bool headless = false;    // --headless: no window on screen, even with a display
    int frames = 0;           // --frames N: quit after N frames; 0 runs until the window closes
    std::string screenshot;   // --screenshot FILE.png: the last frame drawn, as a PNG
    bool noTextures = false;  // -notex: start without textures
    bool noVsync = false;     // -novsync: no vertical sync

private:
    std::string error_;
};

}  // namespace game
