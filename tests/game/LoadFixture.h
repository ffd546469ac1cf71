/*
 * Brings the engine's static state to a known start before each test and releases it afterwards,
 * because settings, materials, definitions and mod entries live in statics that outlast one test.
 * A test deriving from LoadTest registers what it needs with define, then builds a load handler
 * whose callbacks write into the fixture's members. What happened is read from those members and
 * from the captured console lines.
 */
#pragma once

// Saves and new games without screens or data files: every class registered, the
// recording platform, an application that runs definition events, definitions read from
// texts, a solid block material, console lines captured and a stand-in screen region.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/DefaultLoadHandler.h"
#include "game/Registration.h"
#include "platform/System.h"
#include "platform/SystemOptions.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/ui/Container.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Values.h"
#include "support/HeadlessApp.h"
#include "world/info/BaseInfo.h"
#include "world/state/GameFlags.h"
#include "world/state/GameState.h"

namespace game::loadtest {

// Runs definition events; draws nothing.
class LoadTestApp : public quonda::adv::AdvApp {
public:
    using AdvApp::AdvApp;
    // Two different numbers, so a layer noted by a TestRegion shows which of the two it was.
    int32_t getUILayer() override { return 2; }
    int32_t getTransitionLayer() override { return 3; }
    rt::Dynamic getRootContainer() override { return rt::Dynamic(); }
    void reload(const rt::Dynamic&) override {}
};

// A screen region: its controls are a text naming it; it notes the layers of what is added.
class TestRegion : public rt::RefObj, public quonda::ui::Container {
public:
    explicit TestRegion(std::string name) : name_(std::move(name)) {}
    // Leaves the rectangle as the caller passed it.
    void getRootBounds(quonda::display::Rectangle2D*) override {}
    double getWidth() override { return 200; }
    double getHeight() override { return 100; }
    // Only the layer is kept; the region holds no reference to the display and so does not keep it
    // alive.
    void addDisplay(const rt::Dynamic&, int32_t layer, bool) override { layers.push_back(layer); }
    rt::Dynamic getControls() override { return rt::Dynamic(rt::String("controls of " + name_)); }
    // The callback runs at once, before closeWindows returns, and gets no arguments; a null one is
    // skipped.
    void closeWindows(const rt::Dynamic& callback, bool) override {
        if (!callback.isNull()) rt::call(callback, {});
    }
    std::vector<int32_t> layers;

private:
    std::string name_;
};

class LoadTest : public ::testing::Test {
protected:
    using Material = quonda::voxels::world::Material;
    using Materials = quonda::voxels::world::Materials;

    void SetUp() override {
        registerAllClasses();
        testsupport::HeadlessApp::start();
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        // The function captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        quonda::data::ModHandler::vars = quonda::eventscript::EventHandler::createVariables();
        world::BaseInfo::reset();
        world::GameFlags::error = false;
        Materials::reset();
        // The materials were reset just before, so solid is the id given in a fresh table. The
        // temporary reference lives until the end of the statement, which keeps the pointer valid
        // during the call.
        solid = Materials::get_materials()->addMaterial(
            rt::make<Material>(rt::makeArray({1, 1, 1, 1, 1, 1}),
                               Material::FLAG_BLOCK | Material::FLAG_VISIBLE | Material::FLAG_OPAQUE, 0)
                .get());
        app = rt::make<LoadTestApp>();
        quonda::adv::AdvApp::saves = rt::make<rt::StringMap>();
        // The entries found here are put aside for TearDown to restore, and the test sees an empty
        // list instead.
        savedEntries = quonda::data::ModHandler::entries;
        quonda::data::ModHandler::entries = rt::make<rt::ArrayObj>();
    }
    void TearDown() override {
        // The fixture's own references go first, since a finished state still held here would
        // survive the collection at the end.
        finished = nullptr;
        controls = nullptr;
        quonda::data::ModHandler::entries = savedEntries;
        savedEntries = nullptr;
        quonda::adv::AdvApp::saves = nullptr;
        // GoogleTest runs TearDown even after a SetUp that failed, when app may still be null.
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        quonda::common::Settings::settings = nullptr;
        quonda::adv::AdvApp::settings = nullptr;
        Materials::reset();
        world::BaseInfo::reset();
        world::GameFlags::error = false;
        quonda::data::ModHandler::vars = nullptr;
        quonda::common::TraceOutput::set(rt::Dynamic());
        // Comes last, once the statics and members above have let go of their objects; run
        // earlier, it would find them still referenced.
        rt::Collector::collect();
    }

    static rt::Ref<quonda::eventscript::IXml> view(const std::string& text) {
        // The view starts at the text's root element, not at the document around it.
        return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(text)->firstElement(),
                                                      rt::String("data/core/"));
    }
    // A definition of class T read from the text and registered under its kind and id.
    template <class T>
    static rt::Ref<T> define(const std::string& text) {
        rt::Ref<T> info = world::BaseInfo::create<T>(view(text));
        world::BaseInfo::loadInfo(info);
        return info;
    }
    // A load handler whose outcome lands in steps ("generate", "complete", "cancel"),
    // finished and controls.
    rt::Ref<DefaultLoadHandler> handler(rt::Ref<rt::ArrayObj> containers = nullptr) {
        // Argument 0 is kept as the game state and argument 1 as the controls, both before
        // "complete" is noted. The function captures this, so the handler must not call it after
        // the test has ended.
        const rt::Dynamic onComplete = rt::makeFunction([this](rt::Args a) {
            finished = rt::Ref<world::GameState>(rt::argOr(a, 0).as<world::GameState>());
            controls = rt::Ref<rt::ArrayObj>(rt::argOr(a, 1).as<rt::ArrayObj>());
            steps.push_back("complete");
            return rt::Dynamic();
        });
        // The cancel callback comes before the containers and the generate callback after them;
        // both only add their name to steps.
        return rt::make<DefaultLoadHandler>(onComplete, step("cancel"), containers, step("generate"));
    }
    rt::Dynamic step(const std::string& name) {
        // name is captured by value because the parameter is a reference that may be gone when the
        // function is called.
        return rt::makeFunction([this, name](rt::Args) {
            steps.push_back(name);
            return rt::Dynamic();
        });
    }
    // Matches a part of any console line captured since SetUp, so a test need not know the whole
    // line.
    bool traced(const std::string& part) const {
        for (const std::string& t : traces)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    int32_t solid = 0;
    rt::Ref<LoadTestApp> app;
    rt::Ref<rt::ArrayObj> savedEntries;
    std::vector<std::string> traces;
    std::vector<std::string> steps;
    rt::Ref<world::GameState> finished;
    rt::Ref<rt::ArrayObj> controls;
};

}  // namespace game::loadtest
