/*
 * Gives each test a fresh script world and takes it down again in an order that lets the collector
 * free it. Handlers made here share one variable map, and scripts, completion callbacks and trace
 * output write into vectors of the fixture, which the tests then compare. Anything static that
 * points at the fixture is set in SetUp and must be cleared in TearDown, before the fixture itself
 * goes.
 */
#pragma once

// The game's script side without screens or data files: every class registered, the
// recording platform, an application that makes the game's event handlers, console lines
// and a script "log" captured, and a game screen whose windows close when the test says so.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MyEventHandler.h"
#include "game/Registration.h"
#include "platform/System.h"
#include "platform/SystemOptions.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "support/HeadlessApp.h"
#include "ui/GameScreen.h"
#include "world/info/BaseInfo.h"
#include "world/state/GameFlags.h"

namespace game::scripting {

using Log = std::vector<std::string>;

class ScriptApp : public quonda::adv::AdvApp {
public:
    using AdvApp::AdvApp;
    int32_t getUILayer() override { return 2; }
    int32_t getTransitionLayer() override { return 3; }
    rt::Dynamic getRootContainer() override { return rt::Dynamic(); }
    void reload(const rt::Dynamic&) override {}
    // Returns whatever the test has put into the field, which is null until then, so a test
    // without a game needs no setup.
    rt::Dynamic getLocalState() override { return localState; }
    rt::Ref<quonda::eventscript::EventHandler> createHandler(const rt::Dynamic& container, const rt::Dynamic& nodes,
                                                             const rt::Dynamic& thisValue,
                                                             const rt::Dynamic& onComplete,
                                                             const rt::Ref<rt::StringMap>& vars) override {
        // Handlers the engine requests through the application thus know the game's nodes too, not
        // only the engine's.
        return rt::make<MyEventHandler>(container, nodes, thisValue, onComplete, vars);
    }
    rt::Dynamic localState;
};

// A player's screen whose windows close only when letClose() is called.
class HeldScreen : public ui::GameScreen {
public:
    HeldScreen() : GameScreen(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), 0) {}
    // Keeps the callback instead of calling it, so the chain that asked stays suspended.
    void closeWindows(const rt::Dynamic& callback, bool) override { held.push_back(callback); }
    void letClose() {
        std::vector<rt::Dynamic> now;
        // A callback may resume a chain that calls closeWindows again, which would grow the vector
        // during the loop. Swapping first keeps the iteration valid and leaves such new requests
        // for the next letClose().
        now.swap(held);
        for (const rt::Dynamic& f : now) rt::call(f, {});
    }
    // The waiting chains hold the screen back: the collector must see both ways.
    void traverse(rt::Tracer& t) override {
        for (rt::Dynamic& f : held) t(f);
        GameScreen::traverse(t);
    }
    void clearReferences() override {
        held.clear();
        GameScreen::clearReferences();
    }
    std::vector<rt::Dynamic> held;
};

class ScriptingTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        testsupport::HeadlessApp::start();
        // The function captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        app = rt::make<ScriptApp>();
        vars = quonda::eventscript::EventHandler::createVariables();
        // Entries go into the same vector as the completions from logger(), so their relative
        // order can be tested.
        vars->set(rt::String("log"), rt::makeFunction([this](rt::Args a) {
                      log.push_back(rt::toText(rt::argOr(a, 0)).str());
                      return rt::Dynamic();
                  }));
        quonda::data::ModHandler::vars = vars;
        world::BaseInfo::reset();
        world::GameFlags::error = false;
    }
    void TearDown() override {
        world::BaseInfo::reset();
        world::GameFlags::error = false;
        quonda::data::ModHandler::vars = nullptr;
        vars = nullptr;
        // The application may be missing if SetUp stopped early. It is cleared before the last
        // reference here is dropped.
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        quonda::common::TraceOutput::set(rt::Dynamic());
        // Comes last, when the fixture's own references and the trace function are gone, so that
        // cycles between screens, handlers and callbacks can be collected.
        rt::Collector::collect();
    }

    static rt::Ref<platform::Xml> root(const std::string& text) { return platform::Xml::parse(text)->firstElement(); }
    // A game handler over the root's children on the container, completion logged.
    rt::Ref<MyEventHandler> handler(const std::string& text, const rt::Dynamic& container) {
        auto view = rt::make<quonda::eventscript::XmlPath>(root(text), rt::String("data/"));
        return rt::make<MyEventHandler>(container, view->elements(), rt::Dynamic(), logger("complete"), vars);
    }
    // Captures the text by value, because the callback usually runs long after the argument is
    // gone.
    rt::Dynamic logger(const std::string& text) {
        return rt::makeFunction([this, text](rt::Args) {
            log.push_back(text);
            return rt::Dynamic();
        });
    }
    // Matches any part of any line captured since the traces were last cleared, so an absence
    // check needs a clear() before the step it is about.
    bool traced(const std::string& part) const {
        for (const std::string& t : traces)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    rt::Ref<ScriptApp> app;
    rt::Ref<rt::StringMap> vars;
    Log log;
    std::vector<std::string> traces;
};

}  // namespace game::scripting
