#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/KeyEvent.h"
#include "runtime/Function.h"
#include "support/HeadlessApp.h"

namespace quonda {

// An application over the fake platform (a 1280 x 720 window whose clock the test
// sets), with a log of the events it dispatches.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerClasses();
        display::registerClasses();
        startPlatform();
    }
    // A fresh platform: the applications made before no longer receive frames.
    void startPlatform() {
        fake = testsupport::HeadlessApp::start(1280, 720, 10);
    }
    void TearDown() override {
        platform::System::shutdown();
        app::Application::setInstance(nullptr);
        app::Application::setCriticalError(rt::Dynamic());
        app::Application::shiftDown = app::Application::ctrlDown = app::Application::altDown = false;
    }

    // Makes the application (with a stand-in default font when asked) and logs its
    // events: frame events as "type value", key events as "type code shift ctrl".
    rt::Ref<app::Application> makeApp(bool withFont = false) {
        app = rt::make<app::Application>(withFont ? rt::Dynamic("font") : rt::Dynamic());
        for (const char* type : {"enterFrame", "update", "resize", "key_down", "key_up"}) {
            app->addEventListener(rt::String(type), rt::makeFunction(
                                                        [this](rt::Args args) {
                                                            log.push_back(describe(args[0]));
                                                            return rt::Dynamic();
                                                        },
                                                        1));
        }
        return app;
    }

    static std::string describe(const rt::Dynamic& e) {
        if (auto* k = e.as<event::KeyEvent>()) {
            return std::string(k->type.view()) + " " + std::to_string(k->keyCode) + (k->shiftDown ? " S" : "") +
                   (k->ctrlDown ? " C" : "");
        }
        if (auto* f = e.as<event::FloatEvent>()) {
            char value[32];
            std::snprintf(value, sizeof value, "%g", f->value);
            return std::string(f->type.view()) + " " + value;
        }
        return std::string(e.as<event::Event>()->type.view());
    }

    // One frame of the platform loop at the given time.
    void frameAt(double seconds) {
        fake->setTime(seconds);
        platform::System::run(1);
    }

    platform::FakeBackend* fake = nullptr;
    rt::Ref<app::Application> app;
    std::vector<std::string> log;
};

}  // namespace quonda
