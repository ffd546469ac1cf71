#pragma once

#include <cstdint>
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
    // The options, one line each, for --help.
    static const char* optionLines();

    bool ok() const { return error_.empty(); }
    // What is wrong with the command line, or empty.
    const std::string& error() const { return error_; }
    // Whether a game is started from the command line (and the run ends after its steps).
    bool startsGame() const { return newGame || !load.empty() || !importFile.empty(); }

    bool headless = false;    // --headless: no window on screen, even with a display
    int frames = 0;           // --frames N: quit after N frames (with a game: N played frames)
    std::string screenshot;   // --screenshot FILE.png: the last frame drawn, as a PNG
    bool noTextures = false;  // -notex: start without textures
    bool noVsync = false;     // -novsync: no vertical sync
    std::string root;         // --root DIR: the folder that holds data/
    bool newGame = false;     // --new-game: a new game with one local player
    std::string campaign;     // --campaign ID: the new game's campaign
    std::string load;         // --load SLOT: the game saved in that slot (a slot id, "slot0")
    std::string importFile;   // --import FILE: an exported save or a mod archive
    std::string save;         // --save SLOT: after the frames, save into that slot
    std::string exportSlot;   // --export SLOT: then export that slot
    bool help = false;        // --help: print the usage and end
    bool verbose = false;     // --verbose: every console line on the standard output
    std::string recordInput;  // --record-input FILE: write every input event to FILE
    std::string playInput;    // --play-input FILE: feed the input script of FILE in, one line at a time
    bool seeded = false;      // whether --seed was given
    uint32_t seed = 0;        // --seed N: the random sources start from N
    int drawEvery = 1;        // --draw-every N: draw only every Nth frame (and at every shot)
    int width = 0;            // --size WxH: the window's size; 0 for the default
    int height = 0;
    // --script-budget S[,T]: seconds a script run from data may take, synchronous and
    // spread over frames; 0 for the defaults.
    double scriptBudget = 0;
    double slicedScriptBudget = 0;
    // --script-memory MB: what the memory of a script run from data may grow by, in
    // megabytes; 0 for the default.
    int scriptMemory = 0;

private:
    void check();

    std::string error_;
};

}  // namespace game
