#include "game/Launcher.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "game/Main.h"
#include "game/RunFrames.h"
#include "game/RunOutput.h"
#include "platform/Audio1.h"
#include "platform/Framebuffer.h"
#include "platform/Pixels.h"
#include "platform/PngFile.h"
#include "platform/Storage.h"
#include "platform/System.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/app/Application.h"
#include "quonda/common/RunSeed.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/adv/ModList.h"
#include "quonda/data/ModHandler.h"
#include "quonda/text/TextFormat.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/ScriptBudget.h"

#ifndef QUONDA_SOURCE_DIR
#define QUONDA_SOURCE_DIR "."
#endif

namespace game {

namespace fs = std::filesystem;

namespace {

bool holdsData(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "data" / "core" / "mod.xml", ec);
}

platform::SystemOptions launchOptions(const CommandLine& options, platform::BackendKind backend) {
    platform::SystemOptions so = Main::startOptions(!options.noVsync, options.headless);
    so.width = options.width > 0 ? options.width : Launcher::kWidth;
    so.height = options.height > 0 ? options.height : Launcher::kHeight;
    so.backend = backend;
    // A played script repeats exactly only on the fixed clock.
    if (options.headless || backend == platform::BackendKind::Fake || !options.playInput.empty())
        so.fixedFrameSeconds = Launcher::kHeadlessFrameSeconds;
    return so;
}

// Until the game root exists nothing draws; the window shows the clear colour meanwhile,
// and the root keeps it.
void clearWithoutRoot(platform::Framebuffer* frame) {
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (app) {
        app->backgroundColor = static_cast<int32_t>(Launcher::kClearColor);
        return;
    }
    if (!frame) return;
    auto& g4 = frame->g4();
    g4.begin();
    g4.clear(Launcher::kClearColor, 1.0, std::nullopt);
    g4.end();
}

// The trace output and the critical-error hook the game's console replaces for its run,
// and the folder the run leaves for the root.
struct OutputHooks {
    rt::Dynamic trace = quonda::common::TraceOutput::get();
    rt::Dynamic criticalError = quonda::app::Application::getCriticalError();
    fs::path folder = currentFolder();

    static fs::path currentFolder() {
        std::error_code ec;
        return fs::current_path(ec);
    }
};

// Every trace line goes to the run's lines, which an input script waits on, as the default
// output writes it; the terminal gets the warnings and errors among them, and all of them
// with --verbose. The console, once it starts, passes its lines on to this.
void watchOutput(bool verbose) {
    RunOutput::setPrinting(true);
    RunOutput::setVerbose(verbose);
    quonda::common::TraceOutput::set(rt::makeFunction(
        [](rt::Args a) {
            const std::string line = quonda::common::TraceOutput::defaultLine(rt::argOr(a, 0), rt::argOr(a, 1));
            if (RunOutput::forPlayer(line))
                RunOutput::print(line);
            else
                RunOutput::detail(line);
            return rt::Dynamic();
        },
        2));
}

// A script's function that fails when the engine calls it between frames (a sound's start,
// a load's completion) has no script around it to report the error: it is reported as a
// failing frame listener's is, with its stack, and the game goes on. Called inside the
// catch block.
void reportLateScriptError() {
    const std::string text = rt::toText(rt::currentErrorValue()).str();
    quonda::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: " + text)));
}

// --seed: every random source of the run starts from it, so a scripted run repeats.
void seedRandomSources(const CommandLine& options) {
    if (!options.seeded) return;
    quonda::common::RunSeed::set(options.seed);
    quonda::text::TextFormat::setChooseRandom(int32_t(options.seed % 1024u));
}

// --script-budget and --script-memory, for this run; the defaults come back after it.
void setScriptBudget(const CommandLine& options) {
    using script::ScriptBudget;
    const double synchronous = options.scriptBudget > 0 ? options.scriptBudget : ScriptBudget::kSynchronousSeconds;
    const double sliced = options.slicedScriptBudget > 0 ? options.slicedScriptBudget
                          : options.scriptBudget > 0     ? options.scriptBudget * 6
                                                         : ScriptBudget::kSlicedSeconds;
    ScriptBudget::setLimits(synchronous, sliced);
    ScriptBudget::setMemoryLimit(options.scriptMemory > 0 ? size_t(options.scriptMemory) * rt::ScriptMemory::kMegabyte
                                                          : rt::ScriptMemory::kDefaultBytes);
}

// The game and the screens go before the platform does; the output goes back to what the
// process had, so a later run in the same process starts from it.
void endLauncherRun(const OutputHooks& hooks) {
    if (rt::Ref<Main> root = Main::getInstance()) root->endGame();
    platform::System::shutdown();
    quonda::app::Application::setInstance(nullptr);
    quonda::controls::ControlsHandler::instance() = nullptr;
    quonda::common::TraceOutput::set(hooks.trace);
    RunOutput::setPrinting(false);
    RunOutput::setVerbose(false);
    quonda::common::RunSeed::set(std::nullopt);
    setScriptBudget(CommandLine());
    quonda::app::Application::setCriticalError(hooks.criticalError);
    std::error_code ec;
    if (!hooks.folder.empty()) fs::current_path(hooks.folder, ec);
}

}  // namespace

namespace {

// The installed data beside the program (../share/quonda), whether or not it is there.
fs::path installedData() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : (program.parent_path() / ".." / "share" / "quonda").lexically_normal();
}

}  // namespace

std::string Launcher::findRoot(const std::string& given, std::string& why) {
    std::error_code ec;
    if (!given.empty()) {
        if (!holdsData(given)) {
            why = "--root " + given + " holds no data/core/mod.xml";
            return {};
        }
        return fs::absolute(given, ec).lexically_normal().string();
    }
    const fs::path here = fs::current_path(ec);
    if (!ec && holdsData(here)) return here.string();
    if (const fs::path installed = installedData(); !installed.empty() && holdsData(installed))
        return installed.string();
    return QUONDA_SOURCE_DIR;
}

std::string Launcher::modsFolder(const std::string& root, const std::string& work) {
    std::error_code ec;
    const fs::path installed = installedData();
    const bool own = !installed.empty() && fs::weakly_canonical(root, ec) == fs::weakly_canonical(installed, ec);
    if (!own || ec || work == root) return "data/mods";
    return (fs::path(work) / "import").string();
}

std::string Launcher::workFolder(const std::string& root, const std::string& home) {
    std::error_code ec;
    const fs::path data = fs::absolute(fs::path(root) / "data", ec).lexically_normal();
    if (ec || home.empty()) return root;
    const fs::path work = fs::absolute(fs::path(home) / "game", ec).lexically_normal();
    if (ec || work == fs::path(root)) return root;
    // A link would take the data link and every imported mod to wherever it points,
    // outside the home folder: it is not followed, as no folder the game empties is.
    if (fs::is_symlink(fs::symlink_status(work, ec))) {
        std::fprintf(stderr, "WARNING: %s is a symbolic link; the game does not follow it and works in %s\n",
                     work.c_str(), root.c_str());
        return root;
    }
    fs::create_directories(work, ec);
    const fs::path link = work / "data";
    const fs::file_status status = fs::symlink_status(link, ec);
    if (fs::is_symlink(status) && fs::read_symlink(link, ec) == data && !ec) return work.string();
    if (fs::exists(status) && !fs::is_symlink(status)) return root;
    // Made beside and renamed over the old link, so a run never sees the link missing.
    const fs::path fresh = work / ("data.link-" + std::to_string(::getpid()));
    fs::remove(fresh, ec);
    fs::create_directory_symlink(data, fresh, ec);
    if (ec) return root;
    fs::rename(fresh, link, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return root;
    }
    return work.string();
}

int Launcher::run(const CommandLine& options, platform::BackendKind backend) {
    std::string why;
    const std::string root = findRoot(options.root, why);
    if (root.empty()) {
        std::fprintf(stderr, "quonda: %s\n", why.c_str());
        return 1;
    }
    const OutputHooks hooks;
    // The run works in the root folder; a file named on the command line is found where
    // the command was given.
    CommandLine run = options;
    std::error_code ec;
    if (!run.importFile.empty()) run.importFile = fs::absolute(run.importFile, ec).string();
    // Refused before anything starts; the import step checks again when it opens it.
    if (const std::string refused = run.importFile.empty() ? std::string() : Main::importRefusal(run.importFile);
        !refused.empty()) {
        std::fprintf(stderr, "quonda: %s\n", refused.c_str());
        return 1;
    }
    RunFrames frames(run, hooks.folder.string(), backend == platform::BackendKind::Sdl);
    if (const std::string refused = frames.prepare(); !refused.empty()) {
        std::fprintf(stderr, "quonda: %s\n", refused.c_str());
        return 1;
    }
    try {
        const std::string work = workFolder(root, platform::Storage::folder());
        fs::current_path(work, ec);
        if (ec) throw std::runtime_error("cannot enter " + work + ": " + ec.message());
        quonda::data::ModHandler::folderBase = fs::path(work);
        quonda::adv::ModList::MODS_FOLDER = rt::String(modsFolder(root, work));
        watchOutput(options.verbose);
        platform::System::onScriptError(&reportLateScriptError);
        platform::Audio1::showDriverMessages(options.verbose);
        seedRandomSources(options);
        setScriptBudget(options);
        Main::main(launchOptions(options, backend), options.noTextures);
        // Traces that worker threads queued reach the installed output here, once per
        // frame, before the game root's frame.
        platform::System::notifyOnFrames([](std::span<platform::Framebuffer* const> framebuffers) {
            quonda::common::TraceOutput::pump();
            clearWithoutRoot(framebuffers.empty() ? nullptr : framebuffers[0]);
        });
        frames.start();
        platform::System::notifyOnFrames(
            [&frames](std::span<platform::Framebuffer* const> framebuffers) { frames.frame(framebuffers); });
        platform::System::run();
        endLauncherRun(hooks);
        if (frames.failed()) {
            std::fprintf(stderr, "quonda: %s\n", frames.reason().c_str());
            return 1;
        }
        if (options.startsGame() && !frames.finished() && !frames.handedToPlayer()) {
            std::fprintf(stderr, "quonda: the window closed before the game steps were done\n");
            return 1;
        }
        if (!options.screenshot.empty()) {
            const platform::Pixels& lastFrame = frames.lastFrame();
            platform::PngFile::write(options.screenshot, lastFrame);
            std::printf("Wrote %s (%dx%d)\n", options.screenshot.c_str(), lastFrame.width(), lastFrame.height());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quonda: %s\n", e.what());
        try {
            endLauncherRun(hooks);
        } catch (...) {
        }
        return 1;
    }
    return 0;
}

}  // namespace game
