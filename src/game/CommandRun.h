#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/CommandLine.h"
#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace game {

class LoadHandler;

// The game steps of the command line, run one frame at a time once the title shows: start
// a game (a new game, a saved slot or an imported file), play a number of frames, save,
// export, quit. Each step that succeeds prints one line; the first that fails ends the run
// with its reason. A step that has not come about within MAX_WAIT_FRAMES fails.
class CommandRun {
public:
    static constexpr int32_t MAX_WAIT_FRAMES = 10000;

    explicit CommandRun(const CommandLine& options);

    // Whether the title shows, the data loaded and no game running.
    static bool titleShows();
    // Whether files are still being read: frames spent so do not count against a wait,
    // since without a window they can be far shorter than a file read.
    static bool loadingFiles();

    // One frame of the run; false once it is over (done or failed). While an input script
    // still plays, the played frames do not end the game: on a loaded machine the world may
    // take most of them to load, and the script's own waits bound the run instead.
    bool frame(bool scriptPlays = false);
    bool finished() const { return step_ == Step::Done; }
    // Whether the run still waits for its game: the data loads, the title shows or the game
    // is being started (its area generated), and no game frame has come yet.
    bool beforeGame() const { return step_ == Step::Title || step_ == Step::Starting; }
    // Whether the started game is the player's: the command line gave no count of played
    // frames and nothing to do after them (no save, export, picture or input script), so it
    // runs until the player quits, and leaving it for the title is play, not a failure.
    bool handedToPlayer() const;
    bool failed() const { return !reason_.empty(); }
    // Why the run failed, or empty.
    const std::string& reason() const { return reason_; }

private:
    enum class Step { Title, Starting, Playing, Done };

    void startGame();
    void startNewGame();
    void startSavedGame();
    void startImport();
    bool modArchive() const;
    bool modImported();
    // Save, export and the end, once the frames are played.
    void finish();
    void fail(const std::string& why);
    void enter(Step step);
    // The load handler of the run: one local player on the root container, so no window
    // asks for players or characters; a cancelled load marks cancelled_.
    rt::Ref<LoadHandler> loadHandler(const rt::Dynamic& container);

    CommandLine options_;
    Step step_ = Step::Title;
    int32_t framesInStep_ = 0;
    std::string reason_;
    int32_t noticesAtStart_ = 0;
    // The title shown when the game step began (a mod import shows a new one).
    rt::Dynamic titleAtStart_;
    // Set by the load handler when the load or new game is cancelled; shared, since the
    // handler may outlive the run.
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

}  // namespace game
