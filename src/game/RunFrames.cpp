#include "game/RunFrames.h"

#include <filesystem>

#include "game/CommandRun.h"
#include "game/InputPlayer.h"
#include "game/InputRecorder.h"
#include "game/RunOutput.h"
#include "platform/Framebuffer.h"
#include "platform/System.h"
#include "quonda/app/Application.h"

namespace game {

namespace {

std::string fromFolder(const std::string& folder, const std::string& file) {
    return (std::filesystem::path(folder) / file).lexically_normal().string();
}

}  // namespace

RunFrames::RunFrames(const CommandLine& options, std::string commandFolder, bool countFromTitle)
    : options_(options), commandFolder_(std::move(commandFolder)), titleShown_(!countFromTitle) {
    if (options_.startsGame()) steps_ = std::make_unique<CommandRun>(options_);
}

RunFrames::~RunFrames() {
    RunOutput::listen({});
}

std::string RunFrames::prepare() {
    if (!options_.playInput.empty()) {
        InputScript script = InputScript::readFile(fromFolder(commandFolder_, options_.playInput));
        if (!script.ok()) return script.error();
        player_ = std::make_unique<InputPlayer>(std::move(script), commandFolder_);
        RunOutput::listen([player = player_.get()](const std::string& line) { player->heard(line); });
    }
    if (!options_.recordInput.empty()) {
        recordPath_ = fromFolder(commandFolder_, options_.recordInput);
        recorder_ = std::make_unique<InputRecorder>(recordPath_);
        if (!recorder_->ok()) return "cannot write the input recording " + recordPath_;
    }
    return {};
}

void RunFrames::start() {
    if (recorder_) recorder_->start();
}

void RunFrames::frame(std::span<platform::Framebuffer* const> framebuffers) {
    platform::Framebuffer* framebuffer = framebuffers.empty() ? nullptr : framebuffers[0];
    const bool drawn = drawing_;
    // A drawn loading frame is slow itself: the wait for the next one starts after it.
    if (drawn) lastDrawn_ = std::chrono::steady_clock::now();
    titleSeen_ = titleSeen_ || CommandRun::titleShows();
    ++frame_;
    if (recorder_) recorder_->frameEnded();
    // A recording that lost a line is no recording of the run.
    if (recorder_ && !recorder_->ok()) return fail("cannot write the input recording " + recordPath_);
    if (ending_) {
        // The frame drawn for the picture the run keeps.
        if (framebuffer) lastFrame_ = framebuffer->readPixels();
        end();
        return;
    }
    if (player_ && !player_->frame(drawn, framebuffer) && player_->failed()) return fail(player_->reason());
    const bool ends = runEnds();
    if (!ended_ && ends) {
        if (options_.screenshot.empty() || drawn) {
            if (framebuffer && !options_.screenshot.empty()) lastFrame_ = framebuffer->readPixels();
            end();
        } else {
            ending_ = true;
        }
    } else if (!ended_ && drawn && framebuffer && !options_.screenshot.empty() && options_.frames == 0 && !steps_ &&
               !player_) {
        // Without an end in view the last frame is unknown in advance, so each one is kept
        // until the next replaces it. The frame is drawn but not yet shown.
        lastFrame_ = framebuffer->readPixels();
    }
    if (steps_ && titleSince_ == std::chrono::steady_clock::time_point{} && CommandRun::titleShows())
        titleSince_ = std::chrono::steady_clock::now();
    drawing_ = drawsNextFrame();
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance()) app->drawsFrames = drawing_;
}

bool RunFrames::handedToPlayer() const {
    return steps_ && steps_->handedToPlayer();
}

bool RunFrames::runEnds() {
    const bool scriptPlays = player_ && !player_->finished();
    if (steps_) {
        if (steps_->frame(scriptPlays)) return false;
        if (steps_->failed()) fail(steps_->reason());
        return true;
    }
    if (options_.frames > 0) return framesPlayed() && !scriptPlays;
    return player_ && player_->finished();
}

// Frames count from the first that shows the title: before it the data still loads.
bool RunFrames::framesPlayed() {
    titleShown_ = titleShown_ || CommandRun::titleShows();
    if (titleShown_) return ++played_ >= options_.frames;
    if (!CommandRun::loadingFiles() && ++waitedForTitle_ > CommandRun::MAX_WAIT_FRAMES)
        fail("the title screen did not show");
    return failed();
}

bool RunFrames::drawsNextFrame() const {
    if (ending_ || (player_ && player_->wantsDrawnFrame())) return true;
    if ((frame_ + 1) % options_.drawEvery != 0) return false;
    if (!loading()) return true;
    const auto now = std::chrono::steady_clock::now();
    // The game the command line starts replaces the title within a few frames: a title frame,
    // as dear to draw as a game frame, would be gone before the player could see it.
    if (steps_ && CommandRun::titleShows() && now - titleSince_ < TITLE_UNDRAWN_TIME) return false;
    // Frames still count on the run's own clock; only their drawing waits for wall time.
    return now - lastDrawn_ >= LOADING_DRAW_INTERVAL;
}

bool RunFrames::loading() const {
    if (steps_) return steps_->beforeGame();
    return !titleShown_ && !titleSeen_;
}

void RunFrames::end() {
    ending_ = false;
    ended_ = true;
    platform::System::stop();
}

void RunFrames::fail(const std::string& why) {
    if (reason_.empty()) reason_ = why;
    end();
}

}  // namespace game
