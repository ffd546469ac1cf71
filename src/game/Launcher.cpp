#include "game/Launcher.h"

#include <cstdio>
#include <exception>
#include <span>

#include "platform/Framebuffer.h"
#include "platform/Pixels.h"
#include "platform/PngFile.h"
#include "platform/System.h"
#include "quonda/common/TraceOutput.h"

namespace game {

namespace {

platform::SystemOptions systemOptions(const CommandLine& options, platform::BackendKind backend) {
    platform::SystemOptions so;
    so.title = "quonda";
    so.width = Launcher::kWidth;
    so.height = Launcher::kHeight;
    so.framebuffer.verticalSync = !options.noVsync;
    so.headless = options.headless;
    so.backend = backend;
    return so;
}

}  // namespace

int Launcher::run(const CommandLine& options, platform::BackendKind backend) {
    platform::Pixels lastFrame;
    try {
        platform::System::start(systemOptions(options, backend));
        int frame = 0;
        platform::System::notifyOnFrames([&](std::span<platform::Framebuffer* const> framebuffers) {
            // Traces that worker threads queued reach the installed output here, once per frame.
            quonda::common::TraceOutput::pump();
            if (framebuffers.empty()) return;
            platform::Framebuffer& fb = *framebuffers[0];
            fb.g4().begin();
            fb.g4().clear(kClearColor, 1.0, 0);
            ++frame;
            // Without a frame limit the last frame is unknown in advance, so each one is
            // kept until the next replaces it.
            bool last = options.frames == 0 || frame == options.frames;
            if (!options.screenshot.empty() && last) lastFrame = fb.readPixels();
            fb.g4().end();
        });
        platform::System::run(options.frames);
        platform::System::shutdown();
        if (!options.screenshot.empty()) {
            platform::PngFile::write(options.screenshot, lastFrame);
            std::printf("Wrote %s (%dx%d)\n", options.screenshot.c_str(), lastFrame.width(), lastFrame.height());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quonda: %s\n", e.what());
        try {
            platform::System::shutdown();
        } catch (...) {
        }
        return 1;
    }
    return 0;
}

}  // namespace game
