#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Storage.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/Register.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/Registered.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/Register.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "support/HeadlessApp.h"

namespace advtest {

// A region that records what is shown on it, by layer.
class RecordingContainer : public rt::RefObj, public quonda::ui::Container {
public:
    struct Shown {
        rt::Dynamic display;
        int32_t layer;
    };
    std::vector<Shown> shown;
    int closeCalls = 0;

    void getRootBounds(quonda::display::Rectangle2D*) override {}
    double getWidth() override { return 1280; }
    double getHeight() override { return 720; }
    void addDisplay(const rt::Dynamic& display, int32_t layer, bool) override { shown.push_back({display, layer}); }
    rt::Dynamic getControls() override { return rt::Dynamic(); }
    void closeWindows(const rt::Dynamic& callback, bool) override {
        ++closeCalls;
        if (!callback.isNull()) rt::call(callback, rt::Args());
    }
    // What it shows holds it back (a window's container): the collector must see both ways.
    void traverse(rt::Tracer& t) override {
        for (Shown& s : shown) t(s.display);
        RefObj::traverse(t);
    }
    void clearReferences() override {
        shown.clear();
        RefObj::clearReferences();
    }
    // The last window of that class shown, or null.
    template <class T>
    rt::Ref<T> last() const {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (auto* w = it->display.as<T>()) return rt::Ref<T>(w);
        return nullptr;
    }
};

// The game root's part for these tests: layers, a root container and a reload that logs.
class TestApp : public quonda::adv::AdvApp {
public:
    using AdvApp::AdvApp;
    rt::Ref<RecordingContainer> screen = rt::make<RecordingContainer>();
    std::vector<std::string> reloads;
    int32_t getUILayer() override { return 4; }
    int32_t getTransitionLayer() override { return 5; }
    rt::Dynamic getRootContainer() override { return rt::Dynamic(screen); }
    void reload(const rt::Dynamic& state) override { reloads.push_back(rt::toText(state).str()); }
};

// A press of one of a prompt's buttons (0 yes or OK, 1 no) on the running application's
// stage, with the slide-out that runs the button's function.
inline void press(const rt::Ref<quonda::ui::Prompt>& p, int32_t button) {
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    app->root->addChild(p.get());
    p->clickables->clickables->list->get(button).as<quonda::ui::Button>()->onClick();
    p->finishMove();
}

// The classes the views, the runner and the application base reach by name.
inline void registerAll() {
    eventstest::registerAll();
    quonda::display::registerClasses();
    quonda::ui::registerClasses();
    quonda::adv::registerClasses();
}

// The application base over the fake platform, with fresh "settings" and "saves" files
// (QUONDA_HOME is the test binary's own folder) and the trace output captured.
class AdvFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        testsupport::HeadlessApp::start(1280, 720, 10);
        forgetStores();
        std::filesystem::remove_all(platform::Storage::folder());
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
    }
    void TearDown() override {
        quonda::adv::AdvApp::clearInvokes();
        // The tree goes with its application, children first.
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        quonda::app::Application::shiftDown = quonda::app::Application::ctrlDown = quonda::app::Application::altDown =
            false;
        quonda::app::Application::hasFocus = true;
        quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
        quonda::common::TraceOutput::set(rt::Dynamic());
        forgetStores();
        rt::Collector::collect();
    }
    // The stores are read once per run; a test starts from what is on disk.
    static void forgetStores() {
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        quonda::adv::AdvApp::_saves = nullptr;
        quonda::adv::AdvApp::saves = rt::make<rt::StringMap>();
    }
    rt::Ref<TestApp> makeApp() {
        app = rt::make<TestApp>();
        return app;
    }
    void dispatch(const char* type, double amount) {
        auto e = rt::make<quonda::event::FloatEvent>(rt::String(type), amount);
        app->dispatchEvent(e.get());
    }
    // A function of no arguments that logs the text.
    rt::Dynamic logger(const std::string& text) {
        return rt::makeFunction([this, text](rt::Args) {
            log.push_back(text);
            return rt::Dynamic();
        });
    }
    static std::string storageFile(const std::string& name) { return platform::Storage::folder() + "/" + name; }

    rt::Ref<TestApp> app;
    std::vector<std::string> log;
    std::vector<std::string> traces;
};

}  // namespace advtest
