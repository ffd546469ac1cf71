#include "game/Launcher.h"

#include <cstdio>
#include <exception>
#include <span>

#include "platform/Framebuffer.h"
#include "platform/Pixels.h"
#include "platform/PngFile.h"
#include "platform/System.h"
#include "quonda/Application.h"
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
        // Traces that worker threads queued reach the installed output here, once per
        // frame, before the application's frame.
        platform::System::notifyOnFrames(
            [](std::span<platform::Framebuffer* const>) { quonda::common::TraceOutput::pump(); });
        // The application registers its own frame callback and draws every frame.
        auto app = rt::make<quonda::Application>();
        app->backgroundColor = static_cast<int32_t>(kClearColor);
        app->backgroundDepth = rt::Dynamic(1.0);
        int frame = 0;
        platform::System::notifyOnFrames([&](std::span<platform::Framebuffer* const> framebuffers) {
            ++frame;
            // Without a frame limit the last frame is unknown in advance, so each one is
            // kept until the next replaces it. The frame is drawn but not yet shown.
            bool last = options.frames == 0 || frame == options.frames;
            if (!options.screenshot.empty() && last && !framebuffers.empty()) {
                lastFrame = framebuffers[0]->readPixels();
            }
        });
        platform::System::run(options.frames);
        platform::System::shutdown();
        quonda::Application::setInstance(nullptr);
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
        quonda::Application::setInstance(nullptr);
        return 1;
    }
    return 0;
}

}  // namespace game
