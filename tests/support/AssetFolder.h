#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/Assets.h"
#include "platform/MainThread.h"
#include "platform/Pixels.h"
#include "platform/PngFile.h"
#include "support/TempPath.h"

namespace testsupport {

// A game folder in the temporary folder with "data" and "mods" beside a file outside both,
// made the asset loader's roots while it lives.
class AssetFolder {
public:
    explicit AssetFolder(const std::string& name) : base_(tempPath(name)) {
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_ / "data");
        std::filesystem::create_directories(base_ / "mods");
        write("secret.txt", "outside the roots");
        platform::Assets::setRoots(base_, {"data", "mods"});
    }
    ~AssetFolder() {
        platform::Assets::setRoots({}, {"data", "mods"});
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    const std::filesystem::path& base() const { return base_; }

    void write(const std::string& rel, const std::string& bytes) {
        const auto file = base_ / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A w x h PNG filled with one ARGB colour.
    void writePng(const std::string& rel, int w, int h, uint32_t argb) {
        platform::Pixels p(w, h);
        p.fill(argb);
        std::filesystem::create_directories((base_ / rel).parent_path());
        platform::PngFile::write((base_ / rel).string(), p);
    }

private:
    std::filesystem::path base_;
};

// Pumps the main-thread queue, as frames do, until done() holds or 60 s have passed: a
// load under the sanitizers on a busy machine can take more than a few seconds, and the
// bound only ends a test that would fail anyway.
inline bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::MainThread::pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pumps until every load asked for has delivered.
inline bool pumpLoads() {
    return pumpUntil([] { return platform::Assets::inFlight() == 0 && platform::MainThread::pending() == 0; });
}

}  // namespace testsupport
