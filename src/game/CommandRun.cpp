/*
 * Carries a command line's game request through a state machine that goes from Title to Starting,
 * Playing and Done, moved on by one call of frame() at a time. startGame() takes one of three ways
 * in, and none of them returns a result. The Starting step polls for the outcome instead: Main's
 * notice counter, the shared cancelled flag, the title on screen and Main::state. A failed step
 * goes through fail(), which keeps the first reason and ends the run, while finish() does the
 * closing work.
 */
#include "game/CommandRun.h"

#include <filesystem>

#include "game/DefaultLoadHandler.h"
#include "game/Main.h"
#include "game/RunOutput.h"
#include "platform/Assets.h"
#include "platform/MainThread.h"
#include "platform/System.h"
#include "quonda/data/ModHandler.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/MenuScreen.h"
#include "world/info/BaseInfo.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"

namespace game {

namespace {

// The notices of a load or import that did not work.
bool isFailureNotice(const std::string& id) {
    return id == "save_corrupt" || id == "import_fail" || id == "bad_mod" || id == "generate_fail";
}

// The campaign of --campaign, else the one the data's single entry names.
rt::Dynamic chooseCampaign(const std::string& id, std::string& why) {
    // An id given on the command line is looked up as it stands; the entries are read only when it
    // is empty. With two entries and no id, why becomes "the data has 2 game entries; choose one
    // with --campaign" and the result is null.
    rt::String name(id);
    if (id.empty()) {
        const rt::Ref<rt::ArrayObj>& entries = quonda::data::ModHandler::entries;
        const int32_t count = entries ? entries->length() : 0;
        if (count != 1) {
            why = "the data has " + std::to_string(count) + " game entries; choose one with --campaign";
            return rt::Dynamic();
        }
        auto* entry = entries->items[0].as<quonda::eventscript::IXml>();
        name = entry ? entry->get(rt::String("campaign")) : rt::String();
    }
    rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("campaign"), name);
    // The cast turns away a missing info as well as one of another class, so startNewGame() can
    // take a non-null result as a Campaign.
    if (!dynamic_cast<world::Campaign*>(found.get())) {
        why = "no campaign " + (name.isNull() ? std::string("(none named)") : name.str());
        return rt::Dynamic();
    }
    return rt::Dynamic(found);
}

}  // namespace

CommandRun::CommandRun(const CommandLine& options) : options_(options) {}

bool CommandRun::titleShows() {
    rt::Ref<Main> app = Main::getInstance();
    // The app is tested first, because loading is read through it.
    return app && !app->loading && Main::screen.as<ui::MenuScreen>() && Main::state.isNull();
}

bool CommandRun::loadingFiles() {
    return platform::Assets::inFlight() != 0 || platform::MainThread::pending() != 0;
}

// Restarting the count gives each step its own wait. frame() adds one before it looks at the step,
// so a step's first counted frame sees 1.
void CommandRun::enter(Step step) {
    step_ = step;
    framesInStep_ = 0;
}

// Only the first reason is stored, so a later failure cannot hide the cause. failed() is read from
// this text.
void CommandRun::fail(const std::string& why) {
    if (reason_.empty()) reason_ = why;
    enter(Step::Done);
}

bool CommandRun::frame(bool scriptPlays) {
    if (step_ == Step::Done) return false;
    // Played frames count even while files load; the two waiting steps pause their count then. A
    // wait therefore fails on its 10001st counted frame, not after a fixed time.
    if (step_ == Step::Playing || !loadingFiles()) ++framesInStep_;
    try {
        switch (step_) {
        case Step::Title:
            if (titleShows())
                startGame();
            else if (framesInStep_ > MAX_WAIT_FRAMES)
                fail("the title screen did not show");
            break;
        // The order of these tests matters. A failure notice comes before the cancelled flag, or
        // the run would report only "the game was cancelled". The mod archive comes before
        // Main::state, since it succeeds with no game running.
        case Step::Starting:
            // A failure cancels the load as well: its notice says why, as the player reads it.
            if (Main::noticeCount != noticesAtStart_ && isFailureNotice(Main::lastNotice)) {
                fail("the game could not start: " + Main::lastNoticeText +
                     (Main::lastNoticeReason.empty() ? "" : " " + Main::lastNoticeReason));
            } else if (*cancelled_) {
                fail("the game was cancelled");
            } else if (modArchive() && modImported()) {
                // A mod archive starts no game: the data reloads and the title shows again.
                RunOutput::print("imported " + std::filesystem::path(options_.importFile).filename().string());
                finish();
            } else if (!Main::state.isNull()) {
                // A new game and a saved one print their own step lines once they run.
                if (!options_.newGame && options_.load.empty())
                    RunOutput::print("imported " + std::filesystem::path(options_.importFile).filename().string());
                enter(Step::Playing);
            } else if (framesInStep_ > MAX_WAIT_FRAMES) {
                fail("the game did not start");
            }
            break;
        // With frames at 3 the run finishes on the third played frame. With frames at 0 and a save
        // asked for, it finishes on the first, as 1 >= 0. A game handed to the player leaves
        // before the null test, so quitting to the title is no failure.
        case Step::Playing:
            // The first played frame is the one after the game started.
            if (handedToPlayer())
                break;
            else if (Main::state.isNull())
                fail("the game ended while it was played");
            else if (framesInStep_ >= options_.frames && !scriptPlays)
                finish();
            break;
        case Step::Done: break;
        }
    } catch (...) {
        // Whatever a step throws becomes the reason of the run and does not leave frame(). The
        // step is then Done, so this same call returns false.
        fail(rt::toText(rt::currentErrorValue()).str());
    }
    return step_ != Step::Done;
}

bool CommandRun::handedToPlayer() const {
    // A count of 0 alone is not enough: 0 frames with a save slot still means start, save and
    // quit.
    return step_ == Step::Playing && options_.frames == 0 && options_.save.empty() && options_.exportSlot.empty() &&
           options_.screenshot.empty() && options_.playInput.empty();
}

bool CommandRun::modArchive() const {
    const std::string& f = options_.importFile;
    // The size test keeps the subtraction from wrapping on names shorter than four characters. The
    // comparison is case-sensitive: "a.zip" matches from position 1, "a.ZIP" does not match.
    return f.size() >= 4 && f.compare(f.size() - 4, 4, ".zip") == 0;
}

// The import's reload has run and a new title shows.
bool CommandRun::modImported() {
    // Titles are compared by identity, because the old title may still show just after the import
    // was asked for.
    return titleShows() && Main::screen.asObject() != titleAtStart_.asObject();
}

void CommandRun::startGame() {
    // The step and the two snapshots are set before the start is tried. A start that is refused
    // calls fail() at once, and entering Starting after it would undo Done. The notice count keeps
    // an older failure notice from ending this run.
    enter(Step::Starting);
    noticesAtStart_ = Main::noticeCount;
    titleAtStart_ = Main::screen;
    // A new game wins over a saved slot, and a slot over an import, when several are given.
    if (options_.newGame)
        startNewGame();
    else if (!options_.load.empty())
        startSavedGame();
    else
        startImport();
}

rt::Ref<LoadHandler> CommandRun::loadHandler(const rt::Dynamic& container) {
    const rt::Dynamic onComplete = rt::makeFunction(
        [](rt::Args a) {
            Main::setState(rt::argOr(a, 0).asRef<world::GameState>(), rt::argOr(a, 1).asRef<rt::ArrayObj>());
            return rt::Dynamic();
        },
        2);
    // The callback captures the shared flag and not this, so it stays valid when the handler
    // outlives the run.
    const rt::Dynamic onCancel = rt::makeFunction(
        [cancelled = cancelled_](rt::Args) {
            *cancelled = true;
            return rt::Dynamic();
        },
        0);
    return rt::make<DefaultLoadHandler>(onComplete, onCancel, rt::makeArray({container}));
}

void CommandRun::startNewGame() {
    std::string why;
    const rt::Dynamic campaign = chooseCampaign(options_.campaign, why);
    if (campaign.isNull()) return fail(why);
    rt::Ref<Main> app = Main::getInstance();
    const rt::Dynamic container = app->getRootContainer();
    Main::newGame(container, campaign.asRef<world::Campaign>(), loadHandler(container));
}

void CommandRun::startSavedGame() {
    // An empty slot is refused here, so the run ends with a clear reason and does not wait for a
    // state.
    if (!Main::hasSave(rt::String(options_.load))) return fail(options_.load + " is empty");
    rt::Ref<Main> app = Main::getInstance();
    const rt::Dynamic container = app->getRootContainer();
    Main::loadSlot(container, rt::String(options_.load), loadHandler(container));
}

// An empty refusal means the file is accepted. No handler is passed here, so the import is
// followed through notices, Main::state and, for an archive, the new title.
void CommandRun::startImport() {
    if (const std::string refused = Main::importRefusal(options_.importFile); !refused.empty()) return fail(refused);
    Main::dropFile(rt::String(options_.importFile));
}

// The save comes before the export, so exporting the slot just saved takes the new game. Each
// failure returns early, which skips the steps after it; with neither option set this only ends
// the run.
void CommandRun::finish() {
    if (!options_.save.empty()) {
        rt::Ref<Main> app = Main::getInstance();
        if (!app->saveGame(rt::String(options_.save))) return fail("the game could not be saved in " + options_.save);
    }
    if (!options_.exportSlot.empty()) {
        const rt::String file = Main::exportFile(Main::idToSlot(rt::String(options_.exportSlot)));
        if (file.isNull()) return fail(options_.exportSlot + " could not be exported");
        RunOutput::print("exported " + file.str());
    }
    enter(Step::Done);
}

}  // namespace game
