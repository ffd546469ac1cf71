#include "CheckDataCommand.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "game/Main.h"
#include "game/Registration.h"
#include "platform/Assets.h"
#include "platform/MainThread.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// How long the load may go without any delivery before it counts as stuck.
constexpr auto kStallLimit = std::chrono::seconds(10);

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A settings record of the run's own, in a temporary folder: the player's real choices and
// request counts are neither read nor changed, so every mod counts as enabled.
class ScratchSettings {
public:
    ScratchSettings() : folder_(fs::temp_directory_path() / ("quonda-check-data-" + std::to_string(getpid()))) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        settings =
            rt::make<quonda::common::Settings>(std::make_shared<platform::StorageFile>(folder_.string(), "settings"));
    }
    ~ScratchSettings() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    rt::Ref<quonda::common::Settings> settings;

private:
    fs::path folder_;
};

}  // namespace

int runCheckDataCommand(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quonda-tool check-data DIR\n";
        return 2;
    }
    // The game's element kinds, as the game root installs them, so that their overwrites and
    // misses show too (after the classes, whose start values the hooks replace).
    game::registerAllClasses();
    game::Main::makeImages();
    game::Main::installDataHooks();
    return checkData(argv[1], std::cout, std::cerr);
}

int checkData(const fs::path& given, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The game's root folder (holding data/) or the data folder itself (holding core/).
    fs::path dir = fs::absolute(given, ec).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();
    if (!fs::is_directory(dir / "data", ec) && fs::is_regular_file(dir / "core" / "mod.xml", ec))
        dir = dir.parent_path();
    if (!fs::is_directory(dir / "data", ec)) {
        err << "quonda-tool check-data: " << given.string() << " is neither a data folder nor a folder holding data/\n";
        return 2;
    }
    game::registerAllClasses();
    const fs::path base = fs::absolute(dir, ec);
    quonda::data::ModHandler::folderBase = base;
    platform::Assets::setRoots(base, {"data", "import", ".modio"});

    bool failed = false;
    quonda::common::TraceOutput::set(rt::makeFunction([&failed, &out](rt::Args a) {
        const std::string line = rt::toText(rt::argOr(a, 0)).str();
        // The request counts only tune the loading screen's progress for the next start.
        if (startsWith(line, "Mod ") && line.find(" Changed: ") != std::string::npos) return rt::Dynamic();
        // A mod that failed, and a file of a mod that was left out (missing, or not XML: the
        // line names the file, the line and the reader's error), are faults of the data.
        if (startsWith(line, "Failed to load mod: ") || startsWith(line, "Warning: cannot include ")) failed = true;
        out << line << "\n";
        return rt::Dynamic();
    }));

    // Scripts see the names the game's scripts see: the data loader's, the application
    // base's and the game's own (definitions reach items, icons and the like by them).
    const rt::Dynamic savedVars = quonda::eventscript::EventHandler::additionalVars;
    if (savedVars.isNull())
        quonda::eventscript::EventHandler::additionalVars = rt::makeFunction(
            [](rt::Args a) {
                const rt::Ref<rt::StringMap> vars = rt::argOr(a, 0).asRef<rt::StringMap>();
                quonda::adv::AdvApp::addBaseVars(vars);
                game::Main::addGameVars(vars);
                return rt::Dynamic();
            },
            1);
    ScratchSettings scratch;
    bool done = false;
    quonda::data::ModHandler::loadData(scratch.settings, rt::makeFunction([&done](rt::Args) {
                                           done = true;
                                           return rt::Dynamic();
                                       }));
    auto lastWork = std::chrono::steady_clock::now();
    while (!done) {
        const bool worked = platform::MainThread::pump() > 0;
        quonda::common::TraceOutput::pump();
        if (worked || platform::Assets::inFlight() > 0) {
            lastWork = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastWork > kStallLimit) {
            err << "quonda-tool check-data: the load stopped before it completed\n";
            failed = true;
            break;
        }
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    quonda::common::TraceOutput::pump();
    quonda::common::TraceOutput::set(rt::Dynamic());
    quonda::eventscript::EventHandler::additionalVars = savedVars;
    return failed ? 1 : 0;
}

}  // namespace tool
