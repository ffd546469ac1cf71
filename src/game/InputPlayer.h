#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/InputScript.h"

namespace platform {
class Framebuffer;
}

namespace game {

// Plays an input script into the platform, one frame at a time: the events of a line go
// in once its frames have passed, a sync line holds the script until an output line holds
// its text, and a shot line asks for a drawn frame and writes it. Frames spent while files
// load do not count against a sync.
class InputPlayer {
public:
    // Shots are written in the folder given (the one the command was given in).
    InputPlayer(InputScript script, std::string shotFolder);

    // Called once at the end of every frame, after the game's; drawn tells whether this
    // frame was drawn into frame, which a waiting shot reads. False once the script is over
    // (done or failed).
    bool frame(bool drawn, platform::Framebuffer* frame);
    // An output line of the run (see RunOutput).
    void heard(const std::string& line);

    // Whether the next frame must be drawn: a shot waits for it.
    bool wantsDrawnFrame() const { return !shot_.empty(); }
    bool finished() const { return next_ >= script_.lines().size(); }
    bool failed() const { return !reason_.empty(); }
    const std::string& reason() const { return reason_; }

private:
    void writeShot(platform::Framebuffer* frame);
    bool advance();
    // Runs the line; false while it holds the script.
    bool play(const InputScript::Line& line);
    bool sync(const InputScript::Line& line);
    void feedPad(const InputScript::Line& line);
    void fail(const InputScript::Line& line, const std::string& why);

    InputScript script_;
    std::string shotFolder_;
    size_t next_ = 0;
    int32_t waited_ = 0;
    int32_t syncFrames_ = 0;
    // The output lines since the last sync matched.
    std::vector<std::string> heard_;
    // The file the next drawn frame goes to.
    std::string shot_;
    std::string reason_;
};

}  // namespace game
