// A picture file through the whole of the asset loader, as a mod's image element loads it:
// the file read on a loader thread, the refusal of its header's claims, the decode and the
// image made of it. Whatever the file holds, exactly one continuation runs on the main
// thread, nothing is left in flight, a picture arrives only within the pixel cap, and a
// refusal names the file.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "FuzzTarget.h"
#include "platform/AssetDecoder.h"
#include "platform/Assets.h"
#include "platform/Image.h"
#include "platform/MainThread.h"
#include "runtime/Collector.h"
#include "runtime/Values.h"

QUONDA_FUZZ_TARGET(imageload) {
    quonda::fuzz::setUpEngine();
    static const std::filesystem::path base = [] {
        const std::filesystem::path folder = quonda::fuzz::scratchFolder("imageload");
        std::filesystem::create_directories(folder / "data");
        platform::Assets::setRoots(folder, {"data"});
        return folder;
    }();
    std::ofstream(base / "data" / "picture.png", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int calls = 0;
    rt::Ref<platform::Image> image;
    std::string failure;
    platform::Assets::loadImageFromPath(
        "data/picture.png", false,
        [&](rt::Ref<platform::Image> got) {
            ++calls;
            image = std::move(got);
        },
        [&](const rt::Dynamic& error) {
            ++calls;
            failure = rt::toText(error).str();
        });
    // The loader thread answers through the main thread's queue, as between two frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (platform::Assets::inFlight() != 0 || platform::MainThread::pending() != 0) {
        if (std::chrono::steady_clock::now() > deadline) quonda::fuzz::invariantBroken("imageload", "no answer");
        if (platform::MainThread::pump() == 0) std::this_thread::yield();
    }
    if (calls != 1) quonda::fuzz::invariantBroken("imageload", "not exactly one continuation ran");
    if (image) {
        const int64_t pixels = int64_t{image->get_realWidth()} * image->get_realHeight();
        if (image->get_realWidth() <= 0 || image->get_realHeight() <= 0 ||
            pixels > platform::AssetDecoder::kMaxImagePixels)
            quonda::fuzz::invariantBroken("imageload", "a picture past the pixel cap arrived");
    } else if (failure.find("data/picture.png") == std::string::npos) {
        quonda::fuzz::invariantBroken("imageload", "a failure that does not name the file");
    }
    image = nullptr;
    rt::Collector::collect();
}
