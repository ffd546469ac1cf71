#pragma once

#include <functional>
#include <string>

namespace game {

// The lines a run of the program prints for whoever drives it: the game root's steps
// ("started main", "saved slot1 2345", "loaded slot1"), whether the command line or the
// player's menus took them, each screen change ("screen title") and every trace line. An
// input script waits on them, so they all pass through here, on the main thread.
class RunOutput {
public:
    using Listener = std::function<void(const std::string& line)>;

    // Prints the line on the standard output while the lines are on, and hands it to the
    // listener.
    static void print(const std::string& line);
    // A line the player has no use for (a trace line, a screen change): printed only in a
    // verbose run, handed to the listener always.
    static void detail(const std::string& line);
    // Hands a line printed elsewhere (a trace line) to the listener only.
    static void heard(const std::string& line);
    // The one listener; an empty one removes it.
    static void listen(Listener listener);
    // The program turns the lines on for its run; elsewhere (unit tests of the game root)
    // they stay off the standard output.
    static void setPrinting(bool on);
    // --verbose: the detail lines go out too.
    static void setVerbose(bool on);
    // Whether a console line is one a player needs to see without --verbose: a warning or
    // an error.
    static bool forPlayer(const std::string& text);

    // The step line the game being started prints once it runs: a new game and a saved
    // one take the same path into play, so the step that began it names it here.
    static void expectStart(std::string line);
    // Prints the step line; the game's first drawn frame is due from then on.
    static void printStart();
    // Whether a game has started since the last call that answered yes, so that the frame
    // drawn now is its first; the caller prints the first frame's line once it is shown.
    static bool takeFirstFrame();
    // The line a verbose run prints once a started game's first frame is on the screen.
    static void printFirstFrame();
};

}  // namespace game
