#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "game/CommandLine.h"
#include "platform/Pixels.h"

namespace platform {
class Framebuffer;
}

namespace game {

class CommandRun;
class InputPlayer;
class InputRecorder;

// What a run of the program does at the end of each frame besides the game's own work: the
// command line's game steps, the input script played and the one recorded, when the run
// ends, which frames are drawn (--draw-every, shots) and which picture is kept for
// --screenshot. Without a game step, --frames counts from the first frame the title shows,
// so a short run does not end while the data still loads. An input script is played to its
// end: the frames asked for are the least a run plays, never a cut through the script.
class RunFrames {
public:
    // Script shots and recordings are named from the folder the command was given in.
    // Without a GPU (the fake back end of unit tests) no title can show, so frames count
    // from launch there: countFromTitle false.
    RunFrames(const CommandLine& options, std::string commandFolder, bool countFromTitle);
    ~RunFrames();

    // Reads the input script and opens the recording; why they cannot be, or empty.
    std::string prepare();
    // Once the system runs: the recorder starts listening.
    void start();
    // Once per frame, after the game's frame.
    void frame(std::span<platform::Framebuffer* const> framebuffers);

    bool failed() const { return !reason_.empty(); }
    const std::string& reason() const { return reason_; }
    // Whether the steps the run was given are done (a run may also end by its window).
    bool finished() const { return ended_; }
    // The game the command line started runs on until the player quits.
    bool handedToPlayer() const;
    const platform::Pixels& lastFrame() const { return lastFrame_; }

private:
    // Whether the run ends after this frame.
    bool runEnds();
    bool framesPlayed();
    // Whether the next frame is drawn.
    bool drawsNextFrame() const;
    // Whether the run still loads: its data, or the game the command line starts.
    bool loading() const;
    void end();
    void fail(const std::string& why);

    CommandLine options_;
    std::string commandFolder_;
    std::unique_ptr<CommandRun> steps_;
    std::unique_ptr<InputPlayer> player_;
    std::unique_ptr<InputRecorder> recorder_;
    std::string recordPath_;
    int64_t frame_ = 0;
    int32_t played_ = 0;
    int32_t waitedForTitle_ = 0;
    bool titleShown_;
    bool drawing_ = true;
    // The run's end is decided; with a picture to keep, one more frame is drawn for it.
    bool ending_ = false;
    bool ended_ = false;
    std::string reason_;
    platform::Pixels lastFrame_;
    // While the run loads, frames are drawn at most this often: a loading frame costs as
    // much to draw as the loading work of many frames, and it changes little between them.
    static constexpr std::chrono::milliseconds LOADING_DRAW_INTERVAL{100};
    std::chrono::steady_clock::time_point lastDrawn_{};
    // The title has shown once: a run without game steps has loaded its data.
    bool titleSeen_ = false;
    // A game the command line starts replaces the title at once, so the title is not drawn;
    // a start that keeps it longer than this (a campaign's own question, a long generation)
    // shows it at the loading rate, so the player sees what the game waits for.
    static constexpr std::chrono::milliseconds TITLE_UNDRAWN_TIME{1000};
    // When a run with game steps first showed the title.
    std::chrono::steady_clock::time_point titleSince_{};
};

}  // namespace game
