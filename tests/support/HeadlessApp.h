#pragma once

// The fake platform that a test's application runs on, without a window on screen.

#include <cstdint>

#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/app/Application.h"

namespace testsupport {

class HeadlessApp {
public:
    HeadlessApp() = delete;

    // A fresh fake platform (the applications made before it no longer receive frames),
    // width x height when given, else the platform's own size; its clock at `time` seconds
    // when given (>= 0); and no application instance until the test makes one.
    static platform::FakeBackend* start(int32_t width = 0, int32_t height = 0, double time = -1) {
        platform::System::shutdown();
        platform::SystemOptions options;
        if (width > 0 && height > 0) options.width = width, options.height = height;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        platform::FakeBackend* fake = platform::FakeBackend::current();
        if (time >= 0) fake->setTime(time);
        quonda::app::Application::setInstance(nullptr);
        return fake;
    }

    // Forgets the application instance, then shuts the platform down.
    static void stop() {
        quonda::app::Application::setInstance(nullptr);
        platform::System::shutdown();
    }
};

}  // namespace testsupport
