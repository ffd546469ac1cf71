// A whole data folder through the data loader: the core mod.xml, the interface file and two
// more mods, each file one NUL-separated piece of the input. Whatever they hold, the load
// completes, a reload over the same files completes too, and nothing crashes.
//
// Data may hold scripts, and scripts may loop for ever by design; inputs that name a loop
// construct are passed over so that a time-out always means a fault of the loader.

#include <chrono>
#include <fstream>
#include <thread>

#include "FuzzTarget.h"
#include "platform/Assets.h"
#include "platform/MainThread.h"
#include "platform/StorageFile.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"

namespace {

const char* const kModFiles[] = {"data/core/mod.xml", "data/ui/ui.xml", "data/mods/first/mod.xml",
                                 "data/mods/second/mod.xml", "data/core/more.xml"};

bool namesALoop(std::string_view text) {
    for (const char* word : {"while", "for", "repeat", "function", "procedure", "->", "callXML", "include"})
        if (text.find(word) != std::string_view::npos) return true;
    return false;
}

void resetLoaderState() {
    quonda::data::ModHandler::resetStatics();
    quonda::common::Lang::reset();
    quonda::common::Assets::reset();
    quonda::eventscript::EventHandler::getResource = rt::Dynamic();
}

// Runs one load to its completion, pumping the main-thread queue as frames do; false when
// it has not completed within the time a fuzz input is given.
bool runModLoad(const rt::Ref<quonda::common::Settings>& settings) {
    bool done = false;
    quonda::data::ModHandler::loadData(settings, rt::makeFunction([&done](rt::Args) {
                                           done = true;
                                           return rt::Dynamic();
                                       }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (platform::MainThread::pump() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return done;
}

}  // namespace

QUONDA_FUZZ_TARGET(mod) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (namesALoop(input)) return;
    quonda::fuzz::setUpEngine();
    static const std::filesystem::path base = quonda::fuzz::scratchFolder("mod");
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    size_t at = 0;
    for (const char* file : kModFiles) {
        if (at > input.size()) break;
        size_t end = input.find('\0', at);
        if (end == std::string_view::npos) end = input.size();
        std::filesystem::create_directories((base / file).parent_path(), ec);
        std::ofstream(base / file, std::ios::binary) << input.substr(at, end - at);
        at = end + 1;
    }
    platform::Assets::setRoots(base, {"data", "import", ".modio"});
    quonda::data::ModHandler::folderBase = base;
    resetLoaderState();
    {
        auto settings = rt::make<quonda::common::Settings>(
            std::make_shared<platform::StorageFile>((base / "home").string(), "settings"));
        if (!runModLoad(settings)) quonda::fuzz::invariantBroken("mod", "the load did not complete");
        if (!runModLoad(settings)) quonda::fuzz::invariantBroken("mod", "the reload did not complete");
    }
    resetLoaderState();
    rt::Collector::collect();
}
